#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// One of the eight black squares around the control of a sizer. It lives on the control's parent,
// centred on its corner or the middle of its side, and passes the mouse on to the sizer with the point in
// the parent's coordinates.
class TssGrabHandle : public QWidget {
    Q_OBJECT

public:
    using Callback = std::function<void(TssGrabHandle&, QPoint)>;

    // Corners and sides, clockwise from the top-left corner.
    explicit TssGrabHandle(int position);

    int position() const { return position_; }
    QWidget* control() const { return control_; }
    bool captured() const { return captured_; }
    void setCaptured(bool captured) { captured_ = captured; }

    // Onto the control's parent, or (none) off any parent.
    void attach(QWidget* control);
    // Shown only while it has a control.
    void setShown(bool shown);
    // Back onto its point of the control.
    void place();

    Callback onDown;
    Callback onMove;
    Callback onUp;

    // The point of the control's rectangle (in its parent) that a handle at this position sits on.
    static QPoint anchor(const QRect& control, int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint inParent(const QMouseEvent& event) const;
    void updateVisibility();

    int position_;
    QPointer<QWidget> control_;
    bool shown_ = false;
    bool captured_ = false;
};
