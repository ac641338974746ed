/*
 * Drives the progress window from WindowRegistry, when there is one, and shows the wait cursor
 * when running under a QApplication; the destructor undoes both. externo and interno set the bars
 * and repaint through mostra. mostra restarts the timer that interno and passo use to repaint no
 * more often than every 100 ms.
 */
#include "transfer/ProgressoExportacao.h"

#include "core/dialogs/FrmEvolucao.h"
#include "core/ui/WindowRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

ProgressoExportacao::ProgressoExportacao() {
    if (WindowRegistry::instance().existe(QStringLiteral("FrmEvolucao")))
        janela_ = &WindowRegistry::instance().get<TFrmEvolucao>(QStringLiteral("FrmEvolucao"));
    // A plain QCoreApplication has no cursor; cursor_ records whether there is one to restore.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursor_ = true;
    }
    desdePintura_.start();
}

ProgressoExportacao::~ProgressoExportacao() {
    if (janela_)
        janela_->hide();
    if (cursor_)
        QApplication::restoreOverrideCursor();
}

void ProgressoExportacao::externo(int valor, int maximo, const QString& texto) {
    if (!janela_)
        return;
    janela_->Barra1->setRange(0, maximo);
    janela_->Barra1->setValue(valor);
    // A range of 0 to 0 makes the inner bar a busy indicator, with no maximum.
    janela_->Barra2->setRange(0, 0);
    if (!texto.isEmpty())
        janela_->Label1->setText(texto);
    mostra();
}

void ProgressoExportacao::interno(int linha) {
    if (!janela_ || desdePintura_.elapsed() < 100)
        return;
    janela_->Barra2->setValue(linha);
    mostra();
}

void ProgressoExportacao::passo(int valor, int maximo, const QString& texto) {
    // The first step (1 or less) and the last are always shown; the steps between them only once
    // 100 ms have passed.
    if (janela_ && (valor <= 1 || valor >= maximo || desdePintura_.elapsed() >= 100))
        externo(valor, maximo, texto);
}

void ProgressoExportacao::mostra() {
    janela_->show();
    // Processing events lets the window paint while the export loop holds the thread.
    QCoreApplication::processEvents();
    desdePintura_.restart();
}
