/*
 * A progress window whose label text is shortened by a 1 ms timer while the window is shown: the
 * timer starts in showEvent and stops in hideEvent. encurta holds the cutting rule and
 * encurtaLabel applies it to the panel's width. permiteCancelar switches between a non-modal
 * window and an application-modal one with "Cancelar", resizing it. mostraAgora forces the window
 * on screen for callers that then keep the event queue busy.
 */
#include "core/dialogs/FrmEvolucao.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Characters kept before the ellipsis.
const int inicio = 30;
const QString reticencias = QStringLiteral("...");

// A bar shows no text and starts empty on 0..100. Callers change the range as needed.
QProgressBar* barra(QWidget* pai, const QString& nome) {
    auto* b = new QProgressBar(pai);
    b->setObjectName(nome);
    b->setFixedWidth(337);
    b->setTextVisible(false);
    b->setRange(0, 100);
    b->setValue(0);
    return b;
}

} // namespace

TFrmEvolucao::TFrmEvolucao(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FrmEvolucao"));
    setWindowTitle(QStringLiteral("Executando..."));
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Label1 = new QLabel(QStringLiteral("Aguardando..."), Panel3);
    Label1->setObjectName(QStringLiteral("Label1"));
    // A long text must not widen the window: the timer shortens it instead.
    Label1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Barra1 = barra(Panel3, QStringLiteral("Barra1"));
    Barra2 = barra(Panel3, QStringLiteral("Barra2"));
    // Barra2 starts with a maximum of 4 instead of 100.
    Barra2->setMaximum(4);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);

    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), Panel3);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->hide();
    connect(BtnCancelar, &QPushButton::clicked, this, &TFrmEvolucao::Cancelado);

    auto* painel = new QVBoxLayout(Panel3);
    painel->setContentsMargins(8, 4, 8, 4);
    painel->setSpacing(2);
    painel->addWidget(Label1);
    painel->addWidget(Barra1);
    painel->addWidget(Barra2);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnCancelar);
    painel->addLayout(botoes);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel3);
    setFixedSize(353, 81);

    connect(Timer1, &QTimer::timeout, this, &TFrmEvolucao::encurtaLabel);
    posiciona();
}

QString TFrmEvolucao::encurta(const QString& texto, int largura,
                              const std::function<int(const QString&)>& mede) {
    if (mede(texto) <= largura)
        return texto;
    // Once cut, the text is not cut again: its ellipsis stays where it is.
    QString curto = texto.mid(inicio, reticencias.size()) == reticencias
                        ? texto
                        : texto.left(inicio) + reticencias + texto.mid(inicio);
    // Characters after the ellipsis are removed one at a time. For example, a 50-character text
    // becomes 30 + "..." + 20 = 53 characters, then loses characters at index 33 until it fits. It
    // never goes below 33 characters, even if it still does not fit.
    const qsizetype corte = inicio + reticencias.size();
    while (mede(curto) > largura && curto.size() > corte)
        curto.remove(corte, 1);
    return curto;
}

void TFrmEvolucao::encurtaLabel() {
    const QFontMetrics medidas(Label1->font());
    // The panel's width minus its 8-pixel margins on each side.
    const QString texto = encurta(Label1->text(), Panel3->width() - 16,
                                  [&medidas](const QString& t) { return medidas.horizontalAdvance(t); });
    // The label is touched only when something was cut, so the timer does not reset an unchanged
    // text every millisecond.
    if (texto != Label1->text())
        Label1->setText(texto);
}

void TFrmEvolucao::permiteCancelar(bool permite) {
    const bool visivel = isVisible();
    // Modality takes effect when the window is shown.
    if (visivel)
        hide();
    setWindowModality(permite ? Qt::ApplicationModal : Qt::NonModal);
    BtnCancelar->setVisible(permite);
    // With the button, the window grows by the button's height plus 4 pixels. Without it, the
    // height is 81 again.
    setFixedSize(353, permite ? 81 + BtnCancelar->sizeHint().height() + 4 : 81);
    if (visivel)
        show();
}

void TFrmEvolucao::reject() {
    // While a task can stop, the window stays open: the task ends it once it has stopped.
    if (BtnCancelar->isVisible()) {
        Q_EMIT Cancelado();
        return;
    }
    QDialog::reject();
}

void TFrmEvolucao::posiciona() {
    // Over the window whose work it shows: its parent, else the window the user is in, else the screen.
    const QWidget* dono = parentWidget() != nullptr ? parentWidget()->window() : QApplication::activeWindow();
    QRect area;
    if (dono != nullptr && dono != this && dono->isVisible())
        area = dono->frameGeometry();
    else if (screen() != nullptr)
        area = screen()->availableGeometry();
    else
        return;
    QRect moldura = frameGeometry();
    // Centred on the chosen area. This runs at construction and again on every show, since the
    // owner may have moved.
    moldura.moveCenter(area.center());
    move(moldura.topLeft());
}

void TFrmEvolucao::mostraAgora() {
    show();
    raise();
    // The window system maps and exposes a new window in its own time.
    QElapsedTimer espera;
    espera.start();
    // Waits at most 1000 ms in 50 ms passes, without user input, until the window system has
    // exposed the window.
    while (!(windowHandle() != nullptr && windowHandle()->isExposed()) && espera.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    encurtaLabel();
    // Paints now, before the caller's task takes the event queue.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmEvolucao::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    posiciona();
    Timer1->start();
}

void TFrmEvolucao::hideEvent(QHideEvent* event) {
    Timer1->stop();
    QDialog::hideEvent(event);
}
