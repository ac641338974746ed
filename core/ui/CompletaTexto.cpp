/*
 * Completes a QLineEdit in place. On focus-in, carrega() runs the SQL again and refills valores_.
 * On each released letter key, completa() writes the first matching value into the field with its
 * untyped tail selected, so the next key typed replaces that tail. The filter watches the field
 * only, and the query's row order decides which match is proposed.
 */
#include "core/ui/CompletaTexto.h"

#include "core/data/Database.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTimer>

CompletaTexto::CompletaTexto(QLineEdit* campo, const QString& sql, QObject* parent)
    : QObject(parent), campo_(campo), sql_(sql) {
    campo_->installEventFilter(this);
}

void CompletaTexto::carrega() {
    valores_.clear();
    // Only the first column of each row is read; an empty result leaves valores_ empty, and
    // completa() then proposes nothing.
    QSqlQuery valores = Database::principal().exec(sql_);
    while (valores.next())
        valores_ << valores.value(0).toString();
}

void CompletaTexto::completa() {
    if (valores_.isEmpty())
        return;
    // What the user typed: the text without the proposal still selected at its end.
    QString prefixo = campo_->text();
    // A selection that reaches the end is the previous proposal: "Metro" with "tro" selected gives
    // the prefix "Me".
    if (campo_->hasSelectedText() && campo_->selectionEnd() == prefixo.size())
        prefixo = prefixo.left(campo_->selectionStart());
    if (prefixo.isEmpty())
        return;
    for (const QString& valor : valores_) {
        if (!valor.startsWith(prefixo, Qt::CaseInsensitive))
            continue;
        // The stored value's letter case replaces the typed one: typing "me" shows "Metro".
        campo_->setText(valor);
        // Prefix "Me" (2) in "Metro" (5) selects the 3 characters "tro", starting after the typed
        // text.
        campo_->setSelection(int(prefixo.size()), int(valor.size() - prefixo.size()));
        return;
    }
}

bool CompletaTexto::eventFilter(QObject* watched, QEvent* event) {
    if (watched != campo_)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        carrega();
        // After the focus change has settled: a mouse click would place the cursor over the selection.
        QTimer::singleShot(0, campo_, [campo = campo_] { campo->selectAll(); });
    } else if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Either test counts as a letter: the text covers accented letters, and the key code
        // covers A to Z when the text is empty.
        const bool letra = (key->text().size() == 1 && key->text().at(0).isLetter()) ||
                           (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z);
        if (letra && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0)
            completa();
    }
    return QObject::eventFilter(watched, event);
}
