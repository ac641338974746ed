#pragma once

#include "core/ui/UiService.h"

class QFileDialog;

// The programs' UiService: Qt's message box, input and file dialogs with Portuguese buttons.
class QtUiService : public UiService {
public:
    Resposta mostra(const Mensagem& mensagem) override;
    std::optional<QString> inputBox(const QString& titulo, const QString& prompt,
                                    const QString& padrao = {}) override;
    std::optional<QString> inputSenha(const QString& titulo, const QString& prompt) override;
    std::optional<QString> abrirArquivo(const QString& titulo, const QString& filtro,
                                        const QString& pasta) override;
    QStringList abrirArquivos(const QString& titulo, const QString& filtro, const QString& pasta) override;
    std::optional<QString> salvarArquivo(const QString& titulo, const QString& filtro, const QString& pasta,
                                         const QString& nomePadrao) override;
    std::optional<QString> selecionarPasta(const QString& titulo, const QString& pasta) override;
    int executaModal(QDialog& dialog) override;

    // "Descrição|*.a; *.b|Outra|*.c|" becomes "Descrição (*.a *.b);;Outra (*.c)"; a filter without
    // "|" is already in Qt's form and stays as it is.
    static QString filtroQt(const QString& filtro);

private:
    std::optional<QString> pedeTexto(const QString& titulo, const QString& prompt, const QString& padrao,
                                     bool oculto);
    std::optional<QString> escolhe(QFileDialog& dialogo);
};
