/*
 * Lets the user move and resize one report widget with the mouse, showing a rubber band of the new
 * rectangle until the button is released. The sizer filters its control's events: a left press, a
 * move past the minimum distance and a release move the control, while eight grab handles around
 * it drive a resize through their press, move and release callbacks. The bounds the rectangle is
 * kept inside are taken from the control's marks widget at each press and kept until release.
 * OnStartMove/OnEndMove and OnStartSize/OnEndSize bracket each drag, and listeners may change the
 * sizer's control while they run.
 */
#include "reports/designer/ssControlSizer.h"

#include "reports/designer/DesenhoRelatorio.h"
#include "reports/designer/ssGrabHandle.h"

#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <utility>

// Positions run clockwise from the top-left corner: 0 top-left, 1 top, 2 top-right, 3 right, 4
// bottom-right, 5 bottom, 6 bottom-left, 7 left, as resizeRect reads them.
TssControlSizer::TssControlSizer(QObject* parent) : QObject(parent) {
    for (int position = 0; position < 8; ++position) {
        auto* handle = new TssGrabHandle(position);
        handle->onDown = [this](TssGrabHandle& h, QPoint p) { sizeDown(h, p); };
        handle->onMove = [this](TssGrabHandle& h, QPoint p) { sizeMove(h, p); };
        handle->onUp = [this](TssGrabHandle& h, QPoint p) { sizeUp(h, p); };
        handles_[std::size_t(position)] = handle;
    }
}

TssControlSizer::~TssControlSizer() {
    // From here on setControl returns at once, so nothing can attach the sizer to a new control
    // while it is being torn down.
    destroying_ = true;
    if (control_ != nullptr) {
        // The control may outlive the sizer, so its filter and destroyed connection are removed to
        // stop it calling back into a deleted object.
        control_->removeEventFilter(this);
        disconnect(control_, nullptr, this, nullptr);
    }
    removeBand();
    for (TssGrabHandle* handle : handles_)
        delete handle;
}

void TssControlSizer::setControl(QWidget* control) {
    if (destroying_ || control == control_)
        return;
    if (control_ != nullptr) {
        control_->removeEventFilter(this);
        disconnect(control_, nullptr, this, nullptr);
    }
    // Any drag in progress on the old control is dropped without emitting its end signal.
    removeBand();
    pressed_ = false;
    moving_ = false;
    down_ = {-1, -1};
    showHandles(false);
    control_ = control;
    for (TssGrabHandle* handle : handles_) {
        handle->setCaptured(false);
        handle->attach(control);
    }
    if (control == nullptr)
        return;
    control->installEventFilter(this);
    connect(control, &QObject::destroyed, this, &TssControlSizer::controlDestroyed);
    // Handles are shown only when resizing is allowed; a null control leaves them hidden and
    // detached.
    showHandles(allowResize_);
}

void TssControlSizer::controlDestroyed() {
    // The widget is already gone, so its filter and connection are not removed here, only the
    // pointer cleared.
    control_ = nullptr;
    removeBand();
    pressed_ = false;
    moving_ = false;
    for (TssGrabHandle* handle : handles_) {
        handle->setCaptured(false);
        handle->attach(nullptr);
    }
}

void TssControlSizer::setAllowMove(bool allow) {
    allowMove_ = allow;
}

void TssControlSizer::setAllowResize(bool allow) {
    if (allow == allowResize_)
        return;
    allowResize_ = allow;
    // Showing handles needs a control as well as the permission.
    showHandles(allow && control_ != nullptr);
}

void TssControlSizer::setMinimumMove(int pixels) {
    minimumMove_ = std::max(0, pixels);
}

void TssControlSizer::showHandles(bool shown, const TssGrabHandle* except) {
    for (TssGrabHandle* handle : handles_) {
        if (handle != except)
            handle->setShown(shown);
    }
}

void TssControlSizer::placeHandles() {
    for (TssGrabHandle* handle : handles_)
        handle->place();
}

QRect TssControlSizer::parentBounds() const {
    // An empty rectangle results when there is no control or it has no marks widget.
    const QWidget* parent = control_ != nullptr ? DesenhoRelatorio::marcasDe(control_) : nullptr;
    return parent != nullptr ? parent->rect() : QRect();
}

bool TssControlSizer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != control_)
        return false;
    switch (event->type()) {
    // Handles follow the control's geometry; these events are never consumed.
    case QEvent::Move:
    case QEvent::Resize:
        placeHandles();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        break;
    default:
        return false;
    }
    // With moving off, every mouse event reaches the control as usual.
    if (!allowMove_)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint point = mouse->position().toPoint();
    // Mouse moves are consumed whatever button is held; mouseMove ignores them until a press.
    if (event->type() == QEvent::MouseMove) {
        mouseMove(point);
        return true;
    }
    // A double click counts as a press; other buttons' presses and releases pass through.
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (event->type() == QEvent::MouseButtonRelease)
        mouseUp(point);
    else
        mouseDown(point);
    return true;
}

void TssControlSizer::press(const QMouseEvent& event) {
    // Starts a move from a press received outside the filter, under the same checks the filter
    // applies.
    if (control_ != nullptr && allowMove_ && event.button() == Qt::LeftButton)
        mouseDown(event.position().toPoint());
}

void TssControlSizer::mouseDown(QPoint point) {
    // A second press, such as a double click, does not restart the drag or its anchor.
    if (pressed_)
        return;
    down_ = point;
    bounds_ = parentBounds();
    pressed_ = true;
    moving_ = false;
    showHandles(false);
}

void TssControlSizer::mouseMove(QPoint point) {
    if (!pressed_)
        return;
    if (!moving_) {
        // Example with a minimum of 3: a press at (10,10) and the mouse at (12,13) starts the
        // move, since the vertical distance reaches 3.
        if (!startsMove(down_, point, minimumMove_))
            return;
        moving_ = true;
        Q_EMIT OnStartMove();
        // A listener of OnStartMove may have cleared the control.
        if (control_ == nullptr)
            return;
    }
    drawBand(moveRect(control_->geometry(), down_, point, bounds_, LimitToParentRect));
}

void TssControlSizer::mouseUp(QPoint point) {
    if (!pressed_)
        return;
    const bool moved = moving_;
    pressed_ = false;
    moving_ = false;
    removeBand();
    // A press and release that never crossed the threshold leave the control where it was and emit
    // no signals.
    if (moved && control_ != nullptr) {
        control_->move(moveRect(control_->geometry(), down_, point, bounds_, LimitToParentRect).topLeft());
        placeHandles();
    }
    down_ = {-1, -1};
    showHandles(allowResize_ && control_ != nullptr);
    // Last: whoever listens may change the sizer's control.
    if (moved)
        Q_EMIT OnEndMove();
}

void TssControlSizer::sizeDown(TssGrabHandle& handle, QPoint point) {
    if (control_ == nullptr)
        return;
    // The handle keeps the mouse for the rest of the drag until sizeUp releases it.
    handle.setCaptured(true);
    Q_EMIT OnStartSize();
    // A listener of OnStartSize may have cleared the control.
    if (control_ == nullptr)
        return;
    // The captured handle stays: hidden, it would lose the mouse it holds.
    showHandles(false, &handle);
    bounds_ = parentBounds();
    drawBand(resizeRect(control_->geometry(), handle.position(), point, bounds_, LimitToParentRect));
}

void TssControlSizer::sizeMove(TssGrabHandle& handle, QPoint point) {
    if (control_ != nullptr)
        drawBand(resizeRect(control_->geometry(), handle.position(), point, bounds_, LimitToParentRect));
}

void TssControlSizer::sizeUp(TssGrabHandle& handle, QPoint point) {
    handle.setCaptured(false);
    removeBand();
    if (control_ == nullptr)
        return;
    control_->setGeometry(
        resizeRect(control_->geometry(), handle.position(), point, bounds_, LimitToParentRect));
    placeHandles();
    showHandles(allowResize_);
    // Emitted last, after the geometry and handles are set, for the same reason as OnEndMove.
    Q_EMIT OnEndSize();
}

void TssControlSizer::drawBand(const QRect& rect) {
    if (control_ == nullptr || DesenhoRelatorio::marcasDe(control_) == nullptr)
        return;
    // The band is created again whenever the control's marks widget changes, so it always lies in
    // that widget.
    if (band_ == nullptr || band_->parentWidget() != DesenhoRelatorio::marcasDe(control_)) {
        removeBand();
        band_ = new QRubberBand(QRubberBand::Rectangle, DesenhoRelatorio::marcasDe(control_));
    }
    band_->setGeometry(rect);
    band_->show();
    band_->raise();
}

void TssControlSizer::removeBand() {
    delete band_;
    band_ = nullptr;
}

bool TssControlSizer::startsMove(QPoint down, QPoint mouse, int minimumMove) {
    // Either axis is enough; a minimum of 0 starts a move on any mouse move.
    return std::abs(mouse.x() - down.x()) >= minimumMove || std::abs(mouse.y() - down.y()) >= minimumMove;
}

QRect TssControlSizer::moveRect(const QRect& control, QPoint down, QPoint mouse, const QRect& bounds,
                                bool limit) {
    const int width = control.width();
    const int height = control.height();
    // The rectangle is shifted by the mouse's travel since the press: a control at (10,10) pressed
    // at (5,5) with the mouse at (8,2) gives left 13, top 7, size unchanged.
    int left = control.x() + mouse.x() - down.x();
    int top = control.y() + mouse.y() - down.y();
    int right = left + width - 1;
    int bottom = top + height - 1;
    if (limit) {
        // Right and bottom of the bounds lie past their last pixel.
        const int boundsRight = bounds.x() + bounds.width();
        const int boundsBottom = bounds.y() + bounds.height();
        if (left < bounds.x()) {
            left = bounds.x();
            right = bounds.x() + width;
        }
        if (right > boundsRight - 1)
            left = boundsRight - width - 1;
        if (top < bounds.y()) {
            top = bounds.y();
            bottom = bounds.y() + height;
        }
        if (bottom > boundsBottom - 1)
            top = boundsBottom - height - 1;
    }
    return {left, top, width, height};
}

QRect TssControlSizer::resizeRect(const QRect& control, int position, QPoint mouse, const QRect& bounds,
                                  bool limit) {
    int left = control.x();
    int top = control.y();
    int right = left + control.width();
    int bottom = top + control.height();
    // Example: a control at (10,10) of 50 by 30 dragged by handle 4 to (30,20) gives right 30 and
    // bottom 20, so (10,10) with size 20 by 10.
    if (position == 0 || position == 6 || position == 7)
        left = mouse.x();
    if (position >= 2 && position <= 4)
        right = mouse.x();
    if (position <= 2)
        top = mouse.y();
    if (position >= 4 && position <= 6)
        bottom = mouse.y();
    // Dragging an edge past the opposite one flips the rectangle instead of giving a negative
    // size: handle 4 dragged to (5,5) on that control gives (5,5) with size 5 by 5.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (limit) {
        const int maxX = bounds.x() + bounds.width() - 1;
        const int maxY = bounds.y() + bounds.height() - 1;
        // The std::max keeps each clamp's upper limit at or above its lower one, so empty bounds
        // collapse every edge onto the bounds' corner.
        left = std::clamp(left, bounds.x(), std::max(bounds.x(), maxX));
        right = std::clamp(right, bounds.x(), std::max(bounds.x(), maxX));
        top = std::clamp(top, bounds.y(), std::max(bounds.y(), maxY));
        bottom = std::clamp(bottom, bounds.y(), std::max(bounds.y(), maxY));
    }
    return {left, top, right - left, bottom - top};
}
