/*
 * Shows a chain of prepared reports as one run of pages in a modal dialog. The constructor
 * flattens every report's pages into pages_ as (report, page index) pairs, builds the tool bar,
 * and wires the buttons and the page and zoom boxes to showPage and setZoom. Both clamp their
 * input and call refresh. refresh works out the current page's scale from the zoom choice and the
 * scroll area's room, hands it to the PageView, and writes the page and zoom back into the boxes.
 * Print, save and send pass the whole chain to ReportPainter or ReportExport and show any AppError
 * as a message.
 */
#include "reports/preview/ReportPreview.h"

#include "core/base/AppError.h"
#include "core/ui/CursorEspera.h"
#include "core/ui/UiService.h"
#include "reports/builder/RelatorioPreparado.h"
#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportPainter.h"
#include "reports/export/PreparedReportFile.h"
#include "reports/export/ReportExport.h"
#include "reports/preview/PageView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

ReportPreview::ReportPreview(const QList<const PreparedReport*>& reports, int buttons, QWidget* parent)
    : QDialog(parent), reports_(reports) {
    setObjectName(QStringLiteral("FrmPreview"));
    setWindowTitle(QStringLiteral("Visualização do relatório"));
    // Page numbers count from 1 across the whole chain: with reports of 3 and 2 pages, page 4 is
    // the pair (second report, index 0).
    for (const PreparedReport* report : reports_) {
        for (std::size_t page = 0; page < report->pages.size(); ++page)
            pages_.emplace_back(report, int(page));
    }

    auto* bar = new QHBoxLayout;
    bar->addWidget(
        button(QStringLiteral("primeira"), QStringLiteral("|<"), QStringLiteral("Primeira página")));
    bar->addWidget(
        button(QStringLiteral("anterior"), QStringLiteral("<"), QStringLiteral("Página anterior")));
    pageBox_ = new QSpinBox;
    pageBox_->setObjectName(QStringLiteral("numeroPagina"));
    // The range never drops below 1, so the box stays valid when the chain has no pages.
    pageBox_->setRange(1, qMax(1, pageCount()));
    bar->addWidget(pageBox_);
    pageTotal_ = new QLabel(QStringLiteral("de %1").arg(pageCount()));
    bar->addWidget(pageTotal_);
    bar->addWidget(button(QStringLiteral("proxima"), QStringLiteral(">"), QStringLiteral("Próxima página")));
    bar->addWidget(button(QStringLiteral("ultima"), QStringLiteral(">|"), QStringLiteral("Última página")));
    zoomBox_ = new QComboBox;
    zoomBox_->setObjectName(QStringLiteral("zoom"));
    zoomBox_->addItems({QStringLiteral("Página inteira"), QStringLiteral("Largura da página")});
    // Combo indexes 0 and 1 are the two fitted zooms and index i + 2 is percentages()[i], so 100%
    // sits at index 5; setZoom and refresh rely on this layout.
    for (int percent : percentages())
        zoomBox_->addItem(QStringLiteral("%1%").arg(percent));
    bar->addWidget(zoomBox_);
    bar->addStretch();
    QToolButton* printButton = button(QStringLiteral("imprimir"), QStringLiteral("Imprimir"), QString());
    QToolButton* saveButton = button(QStringLiteral("salvar"), QStringLiteral("Salvar"), QString());
    QToolButton* sendButton = button(QStringLiteral("enviar"), QStringLiteral("Enviar"), QString());
    // The flags are a bit mask: buttons = Print | Save (3) shows two of the three buttons, and 0
    // shows only "Fechar", which has no flag.
    printButton->setVisible(buttons & Print);
    saveButton->setVisible(buttons & Save);
    sendButton->setVisible(buttons & Send);
    bar->addWidget(printButton);
    bar->addWidget(saveButton);
    bar->addWidget(sendButton);
    bar->addWidget(button(QStringLiteral("fechar"), QStringLiteral("Fechar"), QString()));

    view_ = new PageView;
    area_ = new QScrollArea;
    area_->setObjectName(QStringLiteral("area"));
    area_->setAlignment(Qt::AlignCenter);
    area_->setBackgroundRole(QPalette::Dark);
    area_->setWidget(view_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(area_, 1);
    resize(900, 700);

    // Key presses on any of these widgets, the viewport included, go through eventFilter, so the
    // page keys act wherever the focus is.
    for (QWidget* widget : std::initializer_list<QWidget*>{pageBox_, zoomBox_, area_, area_->viewport()})
        widget->installEventFilter(this);
    // findChild finds the buttons by object name because the layout on the dialog has already
    // reparented the bar's widgets to it.
    connect(findChild<QToolButton*>(QStringLiteral("primeira")), &QToolButton::clicked, this,
            [this] { showPage(1); });
    connect(findChild<QToolButton*>(QStringLiteral("anterior")), &QToolButton::clicked, this,
            [this] { showPage(current_ - 1); });
    connect(findChild<QToolButton*>(QStringLiteral("proxima")), &QToolButton::clicked, this,
            [this] { showPage(current_ + 1); });
    connect(findChild<QToolButton*>(QStringLiteral("ultima")), &QToolButton::clicked, this,
            [this] { showPage(pageCount()); });
    connect(findChild<QToolButton*>(QStringLiteral("fechar")), &QToolButton::clicked, this, &QDialog::reject);
    // The box's value goes through showPage, which clamps it. refresh blocks the box's signals
    // while writing the value back, so this connection does not fire again.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) { showPage(page); });
    connect(zoomBox_, &QComboBox::currentIndexChanged, this, [this](int choice) { setZoom(choice); });
    connect(printButton, &QToolButton::clicked, this, &ReportPreview::print);
    connect(saveButton, &QToolButton::clicked, this, &ReportPreview::save);
    connect(sendButton, &QToolButton::clicked, this, &ReportPreview::send);
    // This first refresh runs before the dialog is shown; resizeEvent refreshes again for the
    // fitted zooms once the viewport has its real size.
    refresh();
}

const QList<int>& ReportPreview::percentages() {
    // zoomIn and zoomOut search this list assuming it is ascending.
    static const QList<int> list{25, 50, 75, 100, 150, 200, 300};
    return list;
}

QToolButton* ReportPreview::button(const QString& name, const QString& text, const QString& tip) {
    auto* result = new QToolButton;
    result->setObjectName(name);
    result->setText(text);
    result->setToolTip(tip);
    // The buttons never take focus, so clicking one leaves the keyboard focus where it was.
    result->setFocusPolicy(Qt::NoFocus);
    return result;
}

// This is the scale last given to the view, so under a fitted zoom it is the computed fit, not a
// percentage.
double ReportPreview::scale() const {
    return view_->scale();
}

void ReportPreview::showPage(int page) {
    // For example, "Próxima" on the last page stays on it, and with no pages the current page
    // stays 1.
    current_ = qBound(1, page, qMax(1, pageCount()));
    refresh();
}

void ReportPreview::setZoom(int choice) {
    // The upper bound, size + 1 (8 here), is the last combo index, which is 300%.
    zoom_ = qBound(0, choice, int(percentages().size()) + 1);
    refresh();
}

void ReportPreview::zoomIn() {
    // From a fitted zoom, to the first percentage above the scale shown.
    if (zoom_ < 2) {
        for (int i = 0; i < percentages().size(); ++i) {
            // The 0.5 tolerance matches the scale as a whole percentage: a fit of 0.996 reads as
            // 100%, so the next step is 150% rather than 100%.
            if (percentages()[i] > scale() * 100 + 0.5)
                return setZoom(i + 2);
        }
        // A fit already above every percentage goes to the largest one.
        return setZoom(int(percentages().size()) + 1);
    }
    setZoom(zoom_ + 1);
}

void ReportPreview::zoomOut() {
    if (zoom_ < 2) {
        for (qsizetype i = percentages().size() - 1; i >= 0; --i) {
            // This mirrors zoomIn: the first percentage below the shown scale, and 25% (index 2)
            // when none is below it.
            if (percentages()[i] < scale() * 100 - 0.5)
                return setZoom(int(i) + 2);
        }
        return setZoom(2);
    }
    // Stepping down from a percentage stops at 25% and never falls back to a fitted zoom.
    setZoom(qMax(2, zoom_ - 1));
}

void ReportPreview::refresh() {
    if (pages_.empty())
        return;
    const auto& [report, page] = pages_[std::size_t(current_ - 1)];
    // This is the page size in device pixels, since the view draws at 96 per inch: at 144 logical
    // dpi, a page of 794 units becomes 1191 pixels.
    const QSizeF paper = report->pages.at(std::size_t(page)).size * (logicalDpiX() / 96.0);
    // Eight pixels of the viewport are kept as margin around the page.
    const QSize room = area_->viewport()->size() - QSize(8, 8);
    double scale = 1;
    if (zoom_ == 0)
        scale = qMin(room.width() / paper.width(), room.height() / paper.height());
    else if (zoom_ == 1)
        scale = (room.width() - area_->verticalScrollBar()->sizeHint().width()) / paper.width();
    else
        scale = percentages().value(zoom_ - 2, 100) / 100.0;
    // The 0.05 floor keeps the scale positive when the viewport is smaller than its margin.
    view_->show(report, page, qMax(0.05, scale));
    // With both boxes' signals blocked, setting them here does not call showPage or setZoom back
    // into this method.
    const QSignalBlocker pageBlocker(pageBox_);
    const QSignalBlocker zoomBlocker(zoomBox_);
    pageBox_->setValue(current_);
    zoomBox_->setCurrentIndex(zoom_);
}

// Returns true when it has handled the key; keyPressEvent and eventFilter both use it, so the
// shortcuts behave the same from the dialog and from its boxes.
bool ReportPreview::navigationKey(int key) {
    switch (key) {
    case Qt::Key_PageUp:
        showPage(current_ - 1);
        return true;
    case Qt::Key_PageDown:
        showPage(current_ + 1);
        return true;
    case Qt::Key_Home:
        showPage(1);
        return true;
    case Qt::Key_End:
        showPage(pageCount());
        return true;
    case Qt::Key_Plus:
        zoomIn();
        return true;
    case Qt::Key_Minus:
        zoomOut();
        return true;
    default:
        return false;
    }
}

void ReportPreview::keyPressEvent(QKeyEvent* event) {
    if (!navigationKey(event->key()))
        QDialog::keyPressEvent(event);
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event) {
    // The page keys turn pages wherever the focus is, instead of stepping the page box or scrolling.
    if (event->type() == QEvent::KeyPress && navigationKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Percentage zooms keep their scale on resize; only the fitted ones depend on the viewport.
    if (zoom_ < 2)
        refresh();
}

void ReportPreview::print() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // The print dialog offers a page range over the whole chain, 1 to pageCount().
    dialog.setMinMax(1, qMax(1, pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (UiService::instance().executaModal(dialog) != QDialog::Accepted)
        return;
    try {
        // Every report of the chain goes to the printer.
        ReportPainter::print(reports_, printer);
    } catch (const AppError& error) {
        UiService::instance().erro(error.message());
    }
}

void ReportPreview::save() {
    const std::optional<QString> fileName = UiService::instance().salvarArquivo(
        QStringLiteral("Salvar relatório"), ReportExport::filter(), QString(), QString());
    if (!fileName)
        return;
    try {
        // The wait cursor lasts for the export and is restored when this scope ends, including
        // when write throws.
        const CursorEspera espera;
        ReportExport::write(reports_, *fileName);
    } catch (const AppError& error) {
        UiService::instance().erro(error.message());
    }
}

void ReportPreview::send() {
    try {
        // A false result means no mail program is configured, which is only a warning; failures
        // come as AppError.
        if (!ReportExport::send(reports_))
            UiService::instance().atencao(QStringLiteral(
                "Não há programa de e-mail configurado neste computador para enviar o relatório."));
    } catch (const AppError& error) {
        UiService::instance().erro(error.message());
    }
}

void ReportPreview::showFile(const QString& fileName, int buttons, QWidget* parent) {
    // The report is local, and the preview below is modal within this call, so the report outlives
    // the preview as the constructor requires.
    PreparedReport report;
    try {
        report = PreparedReportFile::read(fileName);
    } catch (const AppError& error) {
        UiService::instance().erro(QStringLiteral("Não foi possível carregar o relatório!\n\n") +
                                   error.message());
        return;
    }
    ReportPreview preview({&report}, buttons, parent);
    UiService::instance().executaModal(preview);
}

void ReportPreview::mostraRelatorio(const RelatorioPreparado& relatorio) {
    // A saved file takes the place of the chain; with neither, no dialog opens.
    if (!relatorio.arquivoSalvo.isEmpty()) {
        showFile(relatorio.arquivoSalvo);
        return;
    }
    QList<const PreparedReport*> reports;
    for (const PreparedReport& report : relatorio.relatorios)
        reports << &report;
    if (reports.isEmpty())
        return;
    ReportPreview preview(reports);
    UiService::instance().executaModal(preview);
}
