/*
 * Holds Qt's wait override cursor while the object lives: the constructor pushes it and the
 * destructor pops it, so nested guards unwind in order.
 */
#include "core/ui/CursorEspera.h"

#include <QApplication>

CursorEspera::CursorEspera() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

CursorEspera::~CursorEspera() {
    QApplication::restoreOverrideCursor();
}
