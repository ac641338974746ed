/*
 * Swallows typed printable characters on a combo box and on its popup list, through one event
 * filter that the box owns.
 */
#include "core/ui/ComboSoLista.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>

// The combo box is the parent, so Qt deletes the filter with the box, and instala() keeps no
// pointer.
ComboSoLista::ComboSoLista(QComboBox* combo) : QObject(combo) {
    combo->installEventFilter(this);
    // The open list searches by the letters typed too.
    combo->view()->installEventFilter(this);
}

void ComboSoLista::instala(QComboBox* combo) {
    new ComboSoLista(combo);
}

bool ComboSoLista::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Only a single printable character is swallowed; keys with empty or non-printable text
        // pass, and so does the space.
        if (text.size() == 1 && text.at(0).isPrint() && key->key() != Qt::Key_Space)
            return true;
    }
    return QObject::eventFilter(watched, event);
}
