#pragma once

#include <QEvent>
#include <QPoint>

class QWidget;

// A mouse event of the left button sent straight to a widget, as the window sends it to the widget that
// holds the mouse: a move carries the held button, so a drag can go on past the widget's edges.
namespace EventoMouse {
void envia(QWidget* widget, QEvent::Type tipo, QPoint ponto);
} // namespace EventoMouse
