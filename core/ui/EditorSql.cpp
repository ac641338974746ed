/*
 * A plain-text editor for SQL with a fixed-width font, no line wrap and SQL colouring on its
 * document. Finding and replacing read the shared static TextoLocalizar and TextoSubstituir, so a
 * search typed in one editor carries over to the next. The find box is built on the first Ctrl+F
 * or Ctrl+R and reused after that. F3, Ctrl+F and Ctrl+R are caught before the text box sees them.
 */
#include "core/ui/EditorSql.h"

#include "core/ui/DialogoLocalizar.h"
#include "core/ui/RealceSql.h"
#include "core/ui/UiService.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>

EditorSql::EditorSql(QWidget* parent) : QPlainTextEdit(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
    new RealceSql(document());
}

bool EditorSql::modificado() const {
    return document()->isModified();
}

void EditorSql::setModificado(bool modificado) {
    document()->setModified(modificado);
}

bool EditorSql::acha(const QString& texto) {
    if (texto.isEmpty())
        return false;
    // find() searches forward from the cursor and selects the match. Without FindCaseSensitively
    // it ignores case, which is the same comparison substitui uses.
    if (find(texto))
        return true;
    // From the top once the end is reached.
    const QTextCursor inicio = document()->find(texto, 0);
    if (inicio.isNull())
        return false;
    setTextCursor(inicio);
    return true;
}

bool EditorSql::localizaProxima() {
    if (TextoLocalizar.isEmpty())
        return false;
    if (acha(TextoLocalizar))
        return true;
    UiService::instance().informacao(QStringLiteral("Texto não encontrado."));
    return false;
}

bool EditorSql::substitui() {
    QTextCursor cursor = textCursor();
    // The selection is replaced only when it is a match already, so the first press just finds the
    // next one.
    if (!TextoLocalizar.isEmpty() && cursor.selectedText().compare(TextoLocalizar, Qt::CaseInsensitive) == 0)
        cursor.insertText(TextoSubstituir);
    return localizaProxima();
}

int EditorSql::substituiTodos() {
    if (TextoLocalizar.isEmpty())
        return 0;
    int quantos = 0;
    // This cursor only wraps the loop in one edit block, so a single undo restores every
    // replacement.
    QTextCursor passo(document());
    passo.beginEditBlock();
    QTextCursor achado = document()->find(TextoLocalizar, 0);
    while (!achado.isNull()) {
        achado.insertText(TextoSubstituir);
        ++quantos;
        // The search goes on from the end of the text just put in. Replacing "a" with "aa"
        // therefore never finds its own "aa", and the loop ends.
        achado = document()->find(TextoLocalizar, achado.position());
    }
    passo.endEditBlock();
    return quantos;
}

void EditorSql::abre(bool substituir) {
    // The selected word is what the user looks for.
    const QString selecionado = textCursor().selectedText();
    // A selection that spans lines is not taken as the text to find.
    if (!selecionado.isEmpty() && !selecionado.contains(QChar::ParagraphSeparator))
        TextoLocalizar = selecionado;
    if (dialogo_ == nullptr)
        dialogo_ = new DialogoLocalizar(*this);
    dialogo_->abre(substituir);
}

void EditorSql::abreLocalizar() {
    abre(false);
}

void EditorSql::abreSubstituir() {
    abre(true);
}

bool EditorSql::fechaDialogos() {
    if (dialogo_ == nullptr || !dialogo_->isVisible())
        return false;
    dialogo_->reject();
    return true;
}

void EditorSql::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is dropped so these keys still match when typed on the number pad.
    const auto modificadores = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F3 && modificadores == Qt::NoModifier) {
        localizaProxima();
        return;
    }
    if (modificadores == Qt::ControlModifier && event->key() == Qt::Key_F) {
        abreLocalizar();
        return;
    }
    if (modificadores == Qt::ControlModifier && event->key() == Qt::Key_R) {
        abreSubstituir();
        return;
    }
    // Ctrl+Z and the other editing keys are the text box's own.
    QPlainTextEdit::keyPressEvent(event);
}
