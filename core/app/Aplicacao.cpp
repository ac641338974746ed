/*
 * Application object that makes QtUiService the default UI service, turns termination signals into
 * pedeEncerramento, and passes exceptions thrown during event delivery to the error handler. It
 * tracks whether exec's main loop is running. While the loop runs, a termination request quits it;
 * before the loop starts, the request marks the program as terminating and rejects the open modal
 * dialogs. A received Quit event is remembered for encerramentoPedido.
 */
#include "core/app/Aplicacao.h"

#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/platform/SinalTermino.h"
#include "core/ui/QtUiService.h"

#include <QDialog>

namespace {

TAplicacao::TratadorErros& tratadorAtual() {
    static TAplicacao::TratadorErros tratador;
    return tratador;
}

bool& noLacoPrincipal() {
    static bool rodando = false;
    return rodando;
}

bool& pedido() {
    static bool quit = false;
    return quit;
}

} // namespace

TAplicacao::TAplicacao(int& argc, char** argv) : QApplication(argc, argv) {
    UiService::setPadrao([] { return std::make_unique<QtUiService>(); });
    SinalTermino::trata(this, [] { pedeEncerramento(); });
}

int TAplicacao::exec() {
    noLacoPrincipal() = true;
    const int resultado = QApplication::exec();
    // Cleared when exec returns, so a later request takes the start-up path again.
    noLacoPrincipal() = false;
    return resultado;
}

void TAplicacao::pedeEncerramento() {
    if (noLacoPrincipal()) {
        // Qt sends the Quit event: every window is asked to close, the main window through its exit path.
        QCoreApplication::quit();
        return;
    }
    // Still starting: the rest of the start-up runs without asking anything, and no main loop follows.
    DM1::Terminando = true;
    // Rejecting a dialog ends its exec, so the start-up code waiting on it can go on.
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (auto* dialogo = qobject_cast<QDialog*>(janela);
            dialogo && dialogo->isVisible() && dialogo->isModal())
            dialogo->reject();
}

bool TAplicacao::encerramentoPedido() {
    return pedido();
}

bool TAplicacao::event(QEvent* event) {
    // Nothing in this file clears it, so encerramentoPedido stays true after the first Quit.
    if (event->type() == QEvent::Quit)
        pedido() = true;
    return QApplication::event(event);
}

bool TAplicacao::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& erro) {
        trataErro(receiver, erro);
    } catch (...) {
        trataDesconhecido(receiver);
    }
    // The event counts as not handled after an exception.
    return false;
}

void TAplicacao::setTitulo(const QString& titulo) {
    // The title lives in DM1::Titulo, so code that reads DM1 sees the same value.
    DM1::Titulo = titulo;
}

QString TAplicacao::titulo() {
    return DM1::Titulo;
}

void TAplicacao::setTratadorErros(TratadorErros tratador) {
    tratadorAtual() = std::move(tratador);
}

void TAplicacao::trataErro(QObject* sender, const std::exception& erro) {
    if (tratadorAtual())
        tratadorAtual()(sender, erro);
    else
        qWarning("%s", erro.what());
}

void TAplicacao::trataDesconhecido(QObject* sender) {
    trataErro(sender, AppError(QStringLiteral("Erro desconhecido."), QStringLiteral("Exception")));
}

void TAplicacao::termina() {
    DM1::Terminando = true;
    QCoreApplication::quit();
}
