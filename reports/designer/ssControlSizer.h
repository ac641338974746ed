#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <array>

class QMouseEvent;
class QRubberBand;
class QWidget;
class TssGrabHandle;

// Lets the user move one control of a window with the mouse and resize it through eight grab handles.
// While the button is held a rubber band shows where the control will land; the control itself changes
// once, when the button is released.
class TssControlSizer : public QObject {
    Q_OBJECT

public:
    explicit TssControlSizer(QObject* parent = nullptr);
    ~TssControlSizer() override;

    QWidget* Control() const { return control_; }
    void setControl(QWidget* control);
    bool AllowMove() const { return allowMove_; }
    void setAllowMove(bool allow);
    bool AllowResize() const { return allowResize_; }
    void setAllowResize(bool allow);
    bool LimitToParentRect = false;
    // Pixels the mouse travels, across or down, before a drag becomes a move (0 or more).
    int MinimumMove() const { return minimumMove_; }
    void setMinimumMove(int pixels);

    TssGrabHandle* handle(int position) const { return handles_[std::size_t(position)]; }

    // Starts a drag with a press the control's window did not pass through the sizer (the press that made
    // it the sizer's control).
    void press(const QMouseEvent& event);

    // Where a move puts the control (in its parent's coordinates) for the mouse at `mouse`, pressed at
    // `down` (both in the control's coordinates). bounds: the parent's client rectangle. Limited, the
    // control stops at the left and top edges and one pixel inside the right and bottom ones.
    static QRect moveRect(const QRect& control, QPoint down, QPoint mouse, const QRect& bounds, bool limit);
    // The control's rectangle after the handle at `position` is dragged to `mouse` (in the parent's
    // coordinates): the handle's edges follow the mouse, an edge dragged past the opposite one flips the
    // rectangle, and limited, each corner stays inside the bounds.
    static QRect resizeRect(const QRect& control, int position, QPoint mouse, const QRect& bounds,
                            bool limit);
    // Whether the mouse went far enough from the press for a move.
    static bool startsMove(QPoint down, QPoint mouse, int minimumMove);

Q_SIGNALS:
    void OnStartMove();
    void OnEndMove();
    void OnStartSize();
    void OnEndSize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mouseDown(QPoint point);
    void mouseMove(QPoint point);
    void mouseUp(QPoint point);
    void sizeDown(TssGrabHandle& handle, QPoint point);
    void sizeMove(TssGrabHandle& handle, QPoint point);
    void sizeUp(TssGrabHandle& handle, QPoint point);
    void controlDestroyed();
    void showHandles(bool shown, const TssGrabHandle* except = nullptr);
    void placeHandles();
    QRect parentBounds() const;
    void drawBand(const QRect& rect);
    void removeBand();

    QPointer<QWidget> control_;
    bool allowMove_ = true;
    bool allowResize_ = true;
    int minimumMove_ = 3;
    std::array<TssGrabHandle*, 8> handles_{};
    QPoint down_{-1, -1};
    bool pressed_ = false;
    bool moving_ = false;
    QRect bounds_;
    QRubberBand* band_ = nullptr;
    bool destroying_ = false;
};
