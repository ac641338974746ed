/*
 * Answers every UI request of the code under test from a script. Each request builds a Record and
 * appends it to records_. Unless it is an OK-only message, it then takes the front queued Answer
 * through take(), which checks the answer's kind. A missing or mismatched answer goes to fail(),
 * which marks the running QTest as failed and throws Unanswered, so the request never waits for a
 * user. Text, password, file and folder requests share textAnswer(), where a queued cancel gives
 * an empty optional. Modal dialogs are shown rather than executed and handed to the queued
 * handler.
 */
#include "tests/support/ScriptedUiService.h"

#include <QDialog>
#include <QtTest>
#include <algorithm>

namespace {
// Names the request kind in failure messages; the final fallback covers a value outside the
// enumerators.
const char* kindName(ScriptedUiService::Kind kind) {
    switch (kind) {
    case ScriptedUiService::Kind::Message:
        return "message box";
    case ScriptedUiService::Kind::Input:
        return "input box";
    case ScriptedUiService::Kind::Password:
        return "password box";
    case ScriptedUiService::Kind::OpenFile:
        return "open file dialog";
    case ScriptedUiService::Kind::SaveFile:
        return "save file dialog";
    case ScriptedUiService::Kind::Folder:
        return "folder dialog";
    case ScriptedUiService::Kind::Modal:
        return "modal window";
    }
    return "?";
}
} // namespace

// The reference is taken before the unique_ptr is moved into UiService, which owns the object from
// then on.
ScriptedUiService& ScriptedUiService::install() {
    auto service = std::make_unique<ScriptedUiService>();
    ScriptedUiService& installed = *service;
    UiService::setInstance(std::move(service));
    return installed;
}

void ScriptedUiService::answer(Resposta button) {
    answers_.push_back({AnswerKind::Button, button, {}, {}});
}

void ScriptedUiService::type(const QString& text) {
    answers_.push_back({AnswerKind::Text, Resposta::Ok, text, {}});
}

void ScriptedUiService::choose(const QString& path) {
    answers_.push_back({AnswerKind::Path, Resposta::Ok, path, {}});
}

// A cancel carries Cancelar as its button, but mostra only takes Button answers, so only
// textAnswer consumes a cancel.
void ScriptedUiService::cancel() {
    answers_.push_back({AnswerKind::Cancel, Resposta::Cancelar, {}, {}});
}

void ScriptedUiService::onModal(ModalHandler handler) {
    answers_.push_back({AnswerKind::Modal, Resposta::Ok, {}, std::move(handler)});
}

// With nothing recorded it marks the test failed but does not throw, and returns a default Record:
// a Message with empty texts.
ScriptedUiService::Record ScriptedUiService::lastMessage() const {
    if (records_.isEmpty()) {
        QTest::qFail("No box or dialog was shown", __FILE__, __LINE__);
        return {};
    }
    return records_.constLast();
}

QStringList ScriptedUiService::texts() const {
    QStringList result;
    for (const Record& r : records_)
        if (r.kind == Kind::Message)
            result << r.text;
    return result;
}

void ScriptedUiService::clear() {
    records_.clear();
    answers_.clear();
}

// The record is stored before any answer is sought, so a failing box still shows in messages().
// OK-only boxes return Ok without touching the queue. Any other box needs a Button answer whose
// value is one of the box's own buttons.
UiService::Resposta ScriptedUiService::mostra(const Mensagem& m) {
    Record record{Kind::Message, m.titulo, m.texto, m.icone, m.botoes, m.padrao, {}, {}, {}};
    records_ << record;
    if (m.botoes == Botoes::Ok)
        return Resposta::Ok;
    const Answer a = take(record, {AnswerKind::Button});
    if (!respostas(m.botoes).contains(a.button))
        fail(QStringLiteral("the scripted button is not one of this box's"), record);
    return a.button;
}

std::optional<QString> ScriptedUiService::inputBox(const QString& titulo, const QString& prompt,
                                                   const QString& padrao) {
    Record record{Kind::Input, titulo, prompt, {}, {}, {}, {}, {}, padrao};
    return textAnswer(record, AnswerKind::Text);
}

std::optional<QString> ScriptedUiService::inputSenha(const QString& titulo, const QString& prompt) {
    return textAnswer({Kind::Password, titulo, prompt, {}, {}, {}, {}, {}, {}}, AnswerKind::Text);
}

std::optional<QString> ScriptedUiService::abrirArquivo(const QString& titulo, const QString& filtro,
                                                       const QString& pasta) {
    return textAnswer({Kind::OpenFile, titulo, {}, {}, {}, {}, filtro, pasta, {}}, AnswerKind::Path);
}

std::optional<QString> ScriptedUiService::salvarArquivo(const QString& titulo, const QString& filtro,
                                                        const QString& pasta, const QString& nomePadrao) {
    return textAnswer({Kind::SaveFile, titulo, {}, {}, {}, {}, filtro, pasta, nomePadrao}, AnswerKind::Path);
}

std::optional<QString> ScriptedUiService::selecionarPasta(const QString& titulo, const QString& pasta) {
    return textAnswer({Kind::Folder, titulo, {}, {}, {}, {}, {}, pasta, {}}, AnswerKind::Path);
}

// The handler's int becomes the result only when the handler leaves the dialog visible. A handler
// that calls done() itself keeps the result it set there, and that result is returned.
int ScriptedUiService::executaModal(QDialog& dialog) {
    Record record{Kind::Modal, dialog.windowTitle(), dialog.objectName(), {}, {}, {}, {}, {}, {}};
    records_ << record;
    const Answer a = take(record, {AnswerKind::Modal});
    // Shown, not executed: the window's show handling runs as it would under exec(), and a box it
    // asks for comes back to this service.
    dialog.setResult(0);
    dialog.show();
    const int result = a.handler(dialog);
    if (dialog.isVisible())
        dialog.done(result);
    return dialog.result();
}

// Accepts either the given kind or a Cancel, and a Cancel becomes nullopt.
std::optional<QString> ScriptedUiService::textAnswer(const Record& record, AnswerKind kind) {
    records_ << record;
    const Answer a = take(record, {kind, AnswerKind::Cancel});
    if (a.kind == AnswerKind::Cancel)
        return std::nullopt;
    return a.text;
}

// Only the front answer's kind is checked. It is removed only when it fits, since fail() throws
// before the pop.
ScriptedUiService::Answer ScriptedUiService::take(const Record& record,
                                                  std::initializer_list<AnswerKind> fitting) {
    if (answers_.empty())
        fail(QStringLiteral("no scripted answer"), record);
    if (std::find(fitting.begin(), fitting.end(), answers_.front().kind) == fitting.end())
        fail(QStringLiteral("the next scripted answer is for another kind of box"), record);
    Answer a = std::move(answers_.front());
    answers_.pop_front();
    return a;
}

// The report points at this source line; the throw then unwinds through the code under test, so
// the request never returns normally.
void ScriptedUiService::fail(const QString& problem, const Record& record) {
    const QString message =
        QStringLiteral("%1 for the %2 \"%3\": \"%4\"")
            .arg(problem, QLatin1String(kindName(record.kind)), record.caption, record.text);
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    throw Unanswered(message.toStdString());
}
