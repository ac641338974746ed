#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QDialog;

// Every message box, input box, file or folder choice and modal window of the programs goes through
// the current UiService. The programs use the Qt one; tests install a scripted one, so that nothing
// blocks in exec() and the exact captions, icons and default buttons can be checked.
// Used from the GUI thread only.
class UiService {
public:
    enum class Icone { Nenhum, Informacao, Pergunta, Atencao, Erro };
    enum class Botoes { Ok, SimNao, SimNaoTodos, SimNaoCancelar };
    enum class Resposta { Ok, Sim, Nao, SimParaTodos, Cancelar };

    // What a message box shows.
    struct Mensagem {
        QString titulo;
        QString texto;
        Icone icone = Icone::Nenhum;
        Botoes botoes = Botoes::Ok;
        Resposta padrao = Resposta::Ok;
    };

    virtual ~UiService() = default;

    // The buttons of a set, in the order they are shown.
    static QList<Resposta> respostas(Botoes botoes);

    using Fabrica = std::function<std::unique_ptr<UiService>()>;

    // The current service; the default one unless another was installed.
    static UiService& instance();
    // Installs service as the current one and hands back the previous one (null when it was the
    // default that had not been created yet). A null service brings the default back.
    static std::unique_ptr<UiService> setInstance(std::unique_ptr<UiService> service);
    // What instance() creates while nothing is installed: the application sets the Qt service.
    static void setPadrao(Fabrica fabrica);

    void informacao(const QString& texto);
    void erro(const QString& texto);
    void atencao(const QString& texto);
    // Sim or Nao.
    Resposta confirmacao(const QString& texto, Resposta padrao);
    // For operations that replace several rows: Sim, Nao or SimParaTodos.
    Resposta confirmacaoTodos(const QString& texto, Resposta padrao);
    // The few questions with another caption or icon, e.g. "Conexão perdida".
    Resposta pergunta(const QString& titulo, const QString& texto, Icone icone, Resposta padrao,
                      Botoes botoes = Botoes::SimNao);
    // The few OK boxes with another caption or icon.
    void mensagem(const QString& titulo, const QString& texto, Icone icone);

    // Shows the box and returns the button chosen.
    virtual Resposta mostra(const Mensagem& mensagem) = 0;
    // nullopt when cancelled.
    virtual std::optional<QString> inputBox(const QString& titulo, const QString& prompt,
                                            const QString& padrao = {}) = 0;
    // Like inputBox, with the typed text hidden.
    virtual std::optional<QString> inputSenha(const QString& titulo, const QString& prompt) = 0;
    // Filters as "Descrição|*.ext; *.ext2|..." or in Qt's own form "Descrição (*.ext)".
    virtual std::optional<QString> abrirArquivo(const QString& titulo, const QString& filtro,
                                                const QString& pasta) = 0;
    // Several files at once; empty when cancelled. By default the one file of abrirArquivo.
    virtual QStringList abrirArquivos(const QString& titulo, const QString& filtro, const QString& pasta);
    virtual std::optional<QString> salvarArquivo(const QString& titulo, const QString& filtro,
                                                 const QString& pasta, const QString& nomePadrao) = 0;
    virtual std::optional<QString> selecionarPasta(const QString& titulo, const QString& pasta) = 0;
    // Shows dialog modally and returns its result (QDialog::Accepted or Rejected, or done()'s value).
    virtual int executaModal(QDialog& dialog) = 0;
};
