#pragma once

#include "core/ui/UiService.h"

#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>
#include <stdexcept>

// The UiService of tests. It records every box and dialog the code asks for, in order, and answers
// from a queue the test fills beforehand. Boxes with only "OK" need no answer. Asking for an answer
// that was not queued, or one of the wrong kind, fails the running test and throws Unanswered, so that
// nothing waits for a user.
class ScriptedUiService : public UiService {
public:
    enum class Kind { Message, Input, Password, OpenFile, SaveFile, Folder, Modal };

    struct Record {
        Kind kind = Kind::Message;
        QString caption;
        QString text; // message text, input prompt, or the dialog's objectName for Modal
        Icone icon = Icone::Nenhum;
        Botoes buttons = Botoes::Ok;
        Resposta defaultButton = Resposta::Ok;
        QString filter;
        QString folder;
        QString defaultText; // input box default or proposed file name
    };

    // Acts on the shown dialog (widgets by objectName, see ModalDriver::child); when it leaves the
    // dialog open, the dialog is closed with the value returned.
    using ModalHandler = std::function<int(QDialog&)>;

    class Unanswered : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // A fresh scripted service, installed as the current UiService.
    static ScriptedUiService& install();

    // Queued answers, taken in order.
    void answer(Resposta button);             // the next question box
    void type(const QString& text);           // the next input or password box
    void choose(const QString& path);         // the next file or folder dialog
    void cancel();                            // the next input, file or folder dialog
    void onModal(ModalHandler handler);       // the next executaModal
    static int accept(QDialog&) { return 1; } // handlers for a dialog taken as it is
    static int reject(QDialog&) { return 0; }
    // A handler that may fail the test (QCOMPARE returns from a void function); the dialog is closed
    // with the result it has when the body ends.
    static ModalHandler checked(std::function<void(QDialog&)> body) {
        return [body = std::move(body)](QDialog& dialog) {
            body(dialog);
            return dialog.result();
        };
    }
    int pending() const { return int(answers_.size()); }

    const QList<Record>& messages() const { return records_; }
    Record lastMessage() const;
    // The texts of the message boxes, in order.
    QStringList texts() const;
    // Forgets the records and the queued answers.
    void clear();

    Resposta mostra(const Mensagem& mensagem) override;
    std::optional<QString> inputBox(const QString& titulo, const QString& prompt,
                                    const QString& padrao = {}) override;
    std::optional<QString> inputSenha(const QString& titulo, const QString& prompt) override;
    std::optional<QString> abrirArquivo(const QString& titulo, const QString& filtro,
                                        const QString& pasta) override;
    std::optional<QString> salvarArquivo(const QString& titulo, const QString& filtro, const QString& pasta,
                                         const QString& nomePadrao) override;
    std::optional<QString> selecionarPasta(const QString& titulo, const QString& pasta) override;
    int executaModal(QDialog& dialog) override;

private:
    enum class AnswerKind { Button, Text, Path, Cancel, Modal };
    struct Answer {
        AnswerKind kind;
        Resposta button = Resposta::Ok;
        QString text;
        ModalHandler handler;
    };

    Answer take(const Record& record, std::initializer_list<AnswerKind> fitting);
    std::optional<QString> textAnswer(const Record& record, AnswerKind kind);
    [[noreturn]] void fail(const QString& problem, const Record& record);

    QList<Record> records_;
    std::deque<Answer> answers_;
};
