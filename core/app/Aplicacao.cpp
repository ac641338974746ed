#include "core/app/Aplicacao.h"

#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/ui/QtUiService.h"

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
    UiService::setPadrao([] { return std::make_unique<QtUiService>(); });
}

bool TAplicacao::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& erro) {
        trataErro(receiver, erro);
    } catch (...) {
        trataDesconhecido(receiver);
    }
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

void TAplicacao::termina() {
    DM1::Terminando = true;
    QCoreApplication::quit();
}
