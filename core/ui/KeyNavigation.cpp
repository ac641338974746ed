/*
 * Moves focus through a window's controls: Return, Enter and Down go forward, Up goes back.
 * install puts one filter, owned by the window, on the window and on each of its children.
 * eventFilter takes only unmodified key presses aimed at the focused widget. It asks keepsItsKeys
 * whether that control uses the key itself, and otherwise lets moveFocus walk the focus chain to
 * the next control that can take Tab focus.
 */
#include "core/ui/KeyNavigation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

// Controls whose own use of these keys comes first.
bool keepsItsKeys(const QWidget* focus, int key) {
    if (qobject_cast<const QAbstractItemView*>(focus) != nullptr ||
        qobject_cast<const QTextEdit*>(focus) != nullptr ||
        qobject_cast<const QPlainTextEdit*>(focus) != nullptr)
        return true;
    // A combo keeps every key while its list is open. When closed it gives up only Return, so
    // keypad Enter, Down and Up stay its own.
    if (const auto* combo = qobject_cast<const QComboBox*>(focus))
        return combo->view()->isVisible() || key != Qt::Key_Return;
    // Buttons keep Return and Enter, but Down and Up still move focus away from them.
    if (qobject_cast<const QAbstractButton*>(focus) != nullptr)
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    return false;
}

void moveFocus(QWidget* from, bool forward) {
    QWidget* candidate = from;
    // Goes round the chain at most once. If no candidate qualifies, the loop ends back at from and
    // focus stays where it was.
    do {
        candidate = forward ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        // A control's own parts (the text box inside a date picker) and widgets that hand their focus
        // to another are not stops of their own.
        if (candidate->window() == from->window() && candidate->isVisible() && candidate->isEnabled() &&
            (candidate->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !from->isAncestorOf(candidate) &&
            candidate->focusProxy() == nullptr) {
            candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    } while (candidate != from);
}

} // namespace

KeyNavigation::KeyNavigation(QWidget* janela) : QObject(janela) {
}

void KeyNavigation::install(QWidget* janela) {
    auto* navegacao = new KeyNavigation(janela);
    janela->installEventFilter(navegacao);
    // Only the children that exist at this moment are filtered, so widgets added later get no
    // navigation.
    for (QWidget* child : janela->findChildren<QWidget*>())
        child->installEventFilter(navegacao);
}

bool KeyNavigation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* focus = QApplication::focusWidget();
    // The keypad modifier is ignored so that keypad Enter counts, while Shift, Ctrl or Alt leave
    // the key alone. watched != focus keeps a press that propagates up to the ancestors from being
    // handled again there.
    if (focus == nullptr || watched != focus || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const int code = key->key();
    const bool next = code == Qt::Key_Return || code == Qt::Key_Enter || code == Qt::Key_Down;
    const bool previous = code == Qt::Key_Up;
    if ((!next && !previous) || keepsItsKeys(focus, code))
        return false;
    moveFocus(focus, next);
    // Consuming the key keeps the control from also acting on it.
    return true;
}
