/*
 * Application object that keeps the window title and an error handler in function-local statics,
 * and catches exceptions thrown while Qt delivers an event. A caught exception goes to that
 * handler or, when none is set, to a warning.
 */
#include "core/Aplicacao.h"

#include "core/AppError.h"
#include "core/DM1.h"

namespace {

QString& tituloAtual() {
    static QString titulo;
    return titulo;
}

TAplicacao::TratadorErros& tratadorAtual() {
    static TAplicacao::TratadorErros tratador;
    return tratador;
}

} // namespace

TAplicacao::TAplicacao(int& argc, char** argv) : QApplication(argc, argv) {
}

bool TAplicacao::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& erro) {
        trataErro(receiver, erro);
    } catch (...) {
        trataDesconhecido(receiver);
    }
    // Reached only after an exception was caught, so the event counts as not handled.
    return false;
}

void TAplicacao::setTitulo(const QString& titulo) {
    tituloAtual() = titulo;
}

QString TAplicacao::titulo() {
    return tituloAtual();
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

// Terminando is set before quit, so code that runs as the loop ends can tell the program is
// terminating.
void TAplicacao::termina() {
    DM1::Terminando = true;
    QCoreApplication::quit();
}
