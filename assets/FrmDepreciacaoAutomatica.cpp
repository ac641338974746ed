/*
 * Shows an automatic depreciation run in a modal dialog. DepreciacaoPendente creates the run from
 * DepreciacaoAutomatica::InicioMes to today and opens the window only when the run has pending
 * work. The run must be handed over with setExecucao before the window is shown. Showing the
 * window disables OK and starts a single-shot timer whose timeout runs Deprecia. Deprecia lists
 * the run's lines as they arrive, or logs and lists its error, then frees the run and enables OK,
 * the only state in which the dialog may close.
 */
#include "assets/FrmDepreciacaoAutomatica.h"

#include "assets/DepreciacaoAutomatica.h"
#include "core/app/DM.h"
#include "core/base/AppError.h"
#include "core/data/Database.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TFrmDepreciacaoAutomatica::TFrmDepreciacaoAutomatica(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ListBox1(new QListWidget),
      Button1(new QPushButton(QStringLiteral("OK"))), Timer1(new QTimer(this)) {
    setObjectName(QStringLiteral("FrmDepreciacaoAutomatica"));
    setWindowTitle(QStringLiteral("Gerando depreciação autormática..."));
    setFixedSize(632, 328);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    // The half-second delay lets the dialog appear and paint before the run, which blocks the GUI
    // thread, begins.
    Timer1->setInterval(500);
    auto* painel = new QFrame;
    painel->setObjectName(QStringLiteral("Panel1"));
    (new QVBoxLayout(painel))->addWidget(ListBox1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(painel, 1);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    connect(Timer1, &QTimer::timeout, this, &TFrmDepreciacaoAutomatica::Deprecia);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

TFrmDepreciacaoAutomatica::~TFrmDepreciacaoAutomatica() = default;

void TFrmDepreciacaoAutomatica::DepreciacaoPendente() {
    Database& db = Database::principal();
    auto execucao = std::make_unique<DepreciacaoAutomatica>(db, DepreciacaoAutomatica::InicioMes(db),
                                                            QDate::currentDate());
    // With nothing pending, no window is fetched or shown and the run is destroyed here.
    if (!execucao->haPendentes())
        return;
    auto& janela =
        WindowRegistry::instance().get<TFrmDepreciacaoAutomatica>(QStringLiteral("FrmDepreciacaoAutomatica"));
    // This must come before executaModal, because showing the window starts the timer that
    // consumes execucao_.
    janela.setExecucao(std::move(execucao));
    UiService::instance().executaModal(janela);
}

void TFrmDepreciacaoAutomatica::setExecucao(std::unique_ptr<DepreciacaoAutomatica> execucao) {
    execucao_ = std::move(execucao);
}

void TFrmDepreciacaoAutomatica::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Button1->setEnabled(false);
    Timer1->start();
}

void TFrmDepreciacaoAutomatica::closeEvent(QCloseEvent* event) {
    // OK stays disabled while the run is going, so the window cannot be closed until it ends.
    if (!Button1->isEnabled()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFrmDepreciacaoAutomatica::done(int result) {
    // Esc and every other way out wait for the end of the run.
    if (!Button1->isEnabled())
        return;
    QDialog::done(result);
}

void TFrmDepreciacaoAutomatica::Deprecia() {
    Timer1->stop();
    ListBox1->clear();
    try {
        // execucao_ is empty after each run, so showing the window again without a new run only
        // clears the list and enables OK.
        if (execucao_)
            execucao_->executa([this](const QStringList& linhas) { acrescenta(linhas); });
    } catch (const AppError& erro) {
        if (DM != nullptr)
            DM->RegistraErro(this, erro);
        acrescenta({QStringLiteral("Erro ao gerar a depreciação automática: ") + erro.message()});
    }
    execucao_.reset();
    Button1->setEnabled(true);
}

void TFrmDepreciacaoAutomatica::acrescenta(const QStringList& linhas) {
    ListBox1->addItems(linhas);
    // The list follows its last line; it is painted once per group of entries, not once per entry.
    ListBox1->setCurrentRow(ListBox1->count() - 1);
    // User input is held back, so no click or key is handled while the run is still going.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
