/*
 * Holds the process-wide current UiService and builds it on first use from a factory the
 * application sets. The convenience methods all fill in a Mensagem and end in the virtual
 * mostra(), so a replacement service only implements the primitives. instance() throws AppError
 * while nothing is installed and no factory was set, so setPadrao or setInstance must come first.
 */
#include "core/ui/UiService.h"

#include "core/base/AppError.h"

namespace {
std::unique_ptr<UiService>& current() {
    static std::unique_ptr<UiService> service;
    return service;
}

UiService::Fabrica& padrao() {
    static UiService::Fabrica fabrica;
    return fabrica;
}
} // namespace

UiService& UiService::instance() {
    if (!current()) {
        if (!padrao())
            throw AppError(QStringLiteral("Nenhum serviço de mensagens foi instalado."));
        // The default is created once and kept, so a later setPadrao does not replace a service
        // already made.
        current() = padrao()();
    }
    return *current();
}

void UiService::setPadrao(Fabrica fabrica) {
    padrao() = std::move(fabrica);
}

std::unique_ptr<UiService> UiService::setInstance(std::unique_ptr<UiService> service) {
    // The caller gets back what was current. Passing null empties the slot, and the next
    // instance() builds a fresh default.
    std::swap(current(), service);
    return service;
}

QList<UiService::Resposta> UiService::respostas(Botoes botoes) {
    switch (botoes) {
    case Botoes::Ok:
        return {Resposta::Ok};
    case Botoes::SimNao:
        return {Resposta::Sim, Resposta::Nao};
    case Botoes::SimNaoTodos:
        return {Resposta::Sim, Resposta::Nao, Resposta::SimParaTodos};
    case Botoes::SimNaoCancelar:
        return {Resposta::Sim, Resposta::Nao, Resposta::Cancelar};
    }
    // Reached only by a value outside the enum.
    return {Resposta::Ok};
}

QStringList UiService::abrirArquivos(const QString& titulo, const QString& filtro, const QString& pasta) {
    const auto arquivo = abrirArquivo(titulo, filtro, pasta);
    // Both a cancel (nullopt) and an empty path give an empty list.
    return arquivo && !arquivo->isEmpty() ? QStringList{*arquivo} : QStringList{};
}

void UiService::informacao(const QString& texto) {
    mensagem(QStringLiteral("Informação"), texto, Icone::Informacao);
}

void UiService::erro(const QString& texto) {
    mensagem(QStringLiteral("Erro"), texto, Icone::Erro);
}

void UiService::atencao(const QString& texto) {
    mensagem(QStringLiteral("Atenção"), texto, Icone::Atencao);
}

UiService::Resposta UiService::confirmacao(const QString& texto, Resposta padrao) {
    return pergunta(QStringLiteral("Confirmação"), texto, Icone::Pergunta, padrao);
}

UiService::Resposta UiService::confirmacaoTodos(const QString& texto, Resposta padrao) {
    return pergunta(QStringLiteral("Confirmação"), texto, Icone::Pergunta, padrao, Botoes::SimNaoTodos);
}

UiService::Resposta UiService::pergunta(const QString& titulo, const QString& texto, Icone icone,
                                        Resposta padrao, Botoes botoes) {
    return mostra({titulo, texto, icone, botoes, padrao});
}

void UiService::mensagem(const QString& titulo, const QString& texto, Icone icone) {
    mostra({titulo, texto, icone, Botoes::Ok, Resposta::Ok});
}
