/*
 * Sends one synchronous left-button mouse event: a move reports no button changed but the left one
 * held, and a release reports none held.
 */
#include "tests/support/EventoMouse.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace EventoMouse {

void envia(QWidget* widget, QEvent::Type tipo, QPoint ponto) {
    const Qt::MouseButton botao = tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons seguro = tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent evento(tipo, QPointF(ponto), widget->mapToGlobal(QPointF(ponto)), botao, seguro,
                       Qt::NoModifier);
    QApplication::sendEvent(widget, &evento);
}

} // namespace EventoMouse
