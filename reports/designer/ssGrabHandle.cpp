/*
 * Gives each of the sizer's eight handles its cursor, its 5-pixel black square and its place over
 * one point of the control's rectangle. attach parents the handle on the widget that
 * DesenhoRelatorio::marcasDe returns for the control. The handle passes a left press while not
 * captured, a move while captured and a left release while captured to the owner's callbacks. Each
 * point is given in the coordinates of the handle's parent. The captured flag is only changed by
 * the owner, through setCaptured.
 */
#include "reports/designer/ssGrabHandle.h"

#include "reports/designer/DesenhoRelatorio.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int Size = 5;

Qt::CursorShape cursorOf(int position) {
    // Opposite handles share a cursor: for example, position 6 (bottom-left) gives 6 % 4 = 2, the
    // same diagonal as position 2 (top-right).
    switch (position % 4) {
    case 0:
        return Qt::SizeFDiagCursor;
    case 1:
        return Qt::SizeVerCursor;
    case 2:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::SizeHorCursor;
    }
}

} // namespace

TssGrabHandle::TssGrabHandle(int position) : position_(position) {
    setFixedSize(Size, Size);
    setCursor(cursorOf(position));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Hidden until attach gives it a control and setShown turns it on.
    QWidget::setVisible(false);
}

QPoint TssGrabHandle::anchor(const QRect& control, int position) {
    const int left = control.x();
    const int top = control.y();
    // One past the last pixel (left + width), unlike QRect::right(), so the right and bottom
    // handles sit on the outer edge.
    const int right = left + control.width();
    const int bottom = top + control.height();
    // Integer halves: a width of 11 puts the middle handles 5 pixels in from the left.
    const int middleX = left + control.width() / 2;
    const int middleY = top + control.height() / 2;
    switch (position) {
    case 0:
        return {left, top};
    case 1:
        return {middleX, top};
    case 2:
        return {right, top};
    case 3:
        return {right, middleY};
    case 4:
        return {right, bottom};
    case 5:
        return {middleX, bottom};
    case 6:
        return {left, bottom};
    default:
        return {left, middleY};
    }
}

void TssGrabHandle::attach(QWidget* control) {
    control_ = control;
    if (control == nullptr) {
        QWidget::setVisible(false);
        setParent(nullptr);
        return;
    }
    setParent(DesenhoRelatorio::marcasDe(control));
    place();
    updateVisibility();
}

void TssGrabHandle::setShown(bool shown) {
    shown_ = shown;
    updateVisibility();
}

void TssGrabHandle::updateVisibility() {
    // Visible only when shown, attached to a live control and on a parent; raised so the control
    // does not cover it.
    QWidget::setVisible(shown_ && control_ != nullptr && parentWidget() != nullptr);
    if (isVisible())
        raise();
}

void TssGrabHandle::place() {
    if (control_ == nullptr)
        return;
    const QPoint point = anchor(control_->geometry(), position_);
    // Subtracting 2 centres the 5-pixel square: an anchor at x 10 covers pixels 8 to 12.
    move(point.x() - 2, point.y() - 2);
    raise();
}

void TssGrabHandle::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::black);
}

QPoint TssGrabHandle::inParent(const QMouseEvent& event) const {
    // The event's position is local to the handle; adding the handle's own position turns it into
    // its parent's coordinates.
    return pos() + event.position().toPoint();
}

void TssGrabHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !captured_ && onDown)
        onDown(*this, inParent(*event));
}

void TssGrabHandle::mouseMoveEvent(QMouseEvent* event) {
    if (captured_ && onMove)
        onMove(*this, inParent(*event));
}

void TssGrabHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && captured_ && onUp)
        onUp(*this, inParent(*event));
}
