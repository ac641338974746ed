#include "core/ui/TeclasJanela.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QWidget>
#include <utility>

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
        if (QApplication::activePopupWidget() != nullptr ||
            static_cast<QWidget*>(watched)->window()->windowType() == Qt::Popup)
            doPopup_ = true;
        return false;
    }
    if (event->type() == QEvent::KeyRelease)
        doPopup_ = false;
    if (event->type() != QEvent::KeyPress)
        return false;
    const bool doPopup = std::exchange(doPopup_, false);
    // A menu or a list open takes its keys; a box over the window is a window of its own.
    if (QApplication::activePopupWidget() != nullptr || static_cast<QWidget*>(watched)->window() != janela_)
        return false;
    // The list closed on this key already: nothing else acts on it.
    if (doPopup)
        return true;
    return tratador_(static_cast<QKeyEvent*>(event));
}
