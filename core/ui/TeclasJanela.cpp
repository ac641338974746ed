#include "core/ui/TeclasJanela.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>
#include <utility>

namespace {

// A menu without items, popped up by a click on its title: it shows nothing.
bool menuVazio(const QWidget* popup) {
    const auto* menu = qobject_cast<const QMenu*>(popup);
    return menu != nullptr && menu->actions().isEmpty();
}

// A menu or a list that the user sees is open.
bool popupAberto() {
    const QWidget* popup = QApplication::activePopupWidget();
    return popup != nullptr && !menuVazio(popup);
}

} // namespace

TeclasJanela::TeclasJanela(QWidget* janela, Tratador tratador)
    : QObject(janela), janela_(janela), tratador_(std::move(tratador)) {
}

void TeclasJanela::instala(QWidget* janela, Tratador tratador) {
    auto* teclas = new TeclasJanela(janela, std::move(tratador));
    teclas->observa(janela);
}

void TeclasJanela::observa(QObject* objeto) {
    if (!objeto->isWidgetType() || objeto == this)
        return;
    objeto->installEventFilter(this);
    for (QObject* filho : objeto->children())
        observa(filho);
}

bool TeclasJanela::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        observa(static_cast<QChildEvent*>(event)->child());
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Asked first, before the press: a menu or a list open then owns the key, even when it closes
        // on it before the press arrives (Esc closes only the list).
        if (popupAberto() || (static_cast<QWidget*>(watched)->window()->windowType() == Qt::Popup &&
                              !menuVazio(static_cast<QWidget*>(watched)->window())))
            doPopup_ = true;
        return false;
    }
    if (event->type() == QEvent::KeyRelease)
        doPopup_ = false;
    if (event->type() != QEvent::KeyPress)
        return false;
    const bool doPopup = std::exchange(doPopup_, false);
    // A menu that opens nothing holds no keys: it goes, and the window takes the key.
    if (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr && menuVazio(popup)) {
        popup->close();
        return tratador_(static_cast<QKeyEvent*>(event));
    }
    // A menu or a list open takes its keys; a box over the window is a window of its own.
    if (popupAberto() || static_cast<QWidget*>(watched)->window() != janela_)
        return false;
    // The list closed on this key already: nothing else acts on it.
    if (doPopup)
        return true;
    return tratador_(static_cast<QKeyEvent*>(event));
}
