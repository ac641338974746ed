/*
 * Tests TssControlSizer in two ways. First, its static geometry functions (moveRect, resizeRect,
 * startsMove) are checked against data tables. Then a real parent and control are driven with
 * synthetic mouse events to check handle placement, the rubber band shown during a drag, the order
 * of the start and end signals, and the effect of the settings. Before each test, init builds a
 * fresh, shown 200x100 parent with a 50x30 control at (20,10), and cleanup deletes it, so every
 * test starts from the same geometry. record turns the four signals into names in events_, so a
 * test can compare the exact sequence.
 */
#include "reports/designer/ssControlSizer.h"
#include "reports/designer/ssGrabHandle.h"
#include "tests/support/EventoMouse.h"

#include <QMouseEvent>
#include <QPointer>
#include <QRubberBand>
#include <QSignalSpy>
#include <QtTest>

// The control sizer: where a move or a resize puts the control, and the mouse on a real control and its
// handles.
class TestssControlSizer : public QObject {
    Q_OBJECT

private:
    // Owns control_ as a Qt child, so deleting it in cleanup takes the control with it.
    QWidget* parent_ = nullptr;
    QWidget* control_ = nullptr;
    // Names of the sizer's signals in the order they arrived; init clears it.
    QStringList events_;

    // Each signal appends its own name, so one QCOMPARE on events_ checks both which signals fired
    // and their order.
    void record(TssControlSizer& sizer) {
        connect(&sizer, &TssControlSizer::OnStartMove, this,
                [this] { events_ << QStringLiteral("startMove"); });
        connect(&sizer, &TssControlSizer::OnEndMove, this, [this] { events_ << QStringLiteral("endMove"); });
        connect(&sizer, &TssControlSizer::OnStartSize, this,
                [this] { events_ << QStringLiteral("startSize"); });
        connect(&sizer, &TssControlSizer::OnEndSize, this, [this] { events_ << QStringLiteral("endSize"); });
    }
    // True only when all eight handles are visible; one hidden handle makes it false.
    bool handlesShown(const TssControlSizer& sizer) {
        for (int i = 0; i < 8; ++i) {
            if (!sizer.handle(i)->isVisible())
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void init() {
        parent_ = new QWidget;
        parent_->resize(200, 100);
        control_ = new QWidget(parent_);
        control_->setGeometry(20, 10, 50, 30);
        // The parent must be shown, because a child's isVisible is only true when its ancestors
        // are visible too.
        parent_->show();
        events_.clear();
    }
    void cleanup() { delete parent_; }

    // The mouse is in control coordinates, and the offset from the press point moves the rect:
    // "free" gives (15,25)-(5,5) = (10,20), taking (20,10) to (30,30). With the limit, a rect past
    // the right edge stops at 200-50-1 = 149 and one past the bottom at 100-30-1 = 69, while left
    // and top stop at 0.
    void moveRect_data() {
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<bool>("limit");
        QTest::addColumn<QRect>("expected");
        // Control 50x30 at (20,10) pressed at (5,5) in a 200x100 parent.
        QTest::newRow("free") << QPoint(15, 25) << true << QRect(30, 30, 50, 30);
        QTest::newRow("past the left edge") << QPoint(-40, 5) << true << QRect(0, 10, 50, 30);
        // Without the limit the same drag goes on to 20-45 = -25.
        QTest::newRow("past the left edge, free") << QPoint(-40, 5) << false << QRect(-25, 10, 50, 30);
        QTest::newRow("past the right edge: one pixel inside")
            << QPoint(300, 5) << true << QRect(149, 10, 50, 30);
        QTest::newRow("past the top edge") << QPoint(5, -50) << true << QRect(20, 0, 50, 30);
        QTest::newRow("past the bottom edge: one pixel inside")
            << QPoint(5, 300) << true << QRect(20, 69, 50, 30);
    }
    void moveRect() {
        QFETCH(QPoint, mouse);
        QFETCH(bool, limit);
        QFETCH(QRect, expected);
        QCOMPARE(TssControlSizer::moveRect(QRect(20, 10, 50, 30), QPoint(5, 5), mouse, QRect(0, 0, 200, 100),
                                           limit),
                 expected);
    }

    // Positions run clockwise from the top-left corner (0) through the top (1) to the left side
    // (7). A side handle changes one coordinate only, so the other mouse coordinate (99) has no
    // effect. Here the mouse is in parent coordinates.
    void resizeRect_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<bool>("limit");
        QTest::addColumn<QRect>("expected");
        // Control (20,10)-(70,40) in a 200x100 parent.
        QTest::newRow("0 left and top") << 0 << QPoint(10, 5) << false << QRect(10, 5, 60, 35);
        QTest::newRow("1 top") << 1 << QPoint(99, 5) << false << QRect(20, 5, 50, 35);
        QTest::newRow("2 right and top") << 2 << QPoint(80, 5) << false << QRect(20, 5, 60, 35);
        QTest::newRow("3 right") << 3 << QPoint(80, 99) << false << QRect(20, 10, 60, 30);
        QTest::newRow("4 right and bottom") << 4 << QPoint(80, 50) << false << QRect(20, 10, 60, 40);
        QTest::newRow("5 bottom") << 5 << QPoint(99, 50) << false << QRect(20, 10, 50, 40);
        QTest::newRow("6 left and bottom") << 6 << QPoint(10, 50) << false << QRect(10, 10, 60, 40);
        QTest::newRow("7 left") << 7 << QPoint(10, 99) << false << QRect(10, 10, 60, 30);
        // Dragging the top-left corner to (90,60), past the fixed corner (70,40), gives the rect
        // from (70,40) to (90,60), normalized to 20x20.
        QTest::newRow("0 past the opposite corner flips")
            << 0 << QPoint(90, 60) << false << QRect(70, 40, 20, 20);
        // With the limit the far corner stops at (199,99), giving a width of 199-20 = 179 and a
        // height of 99-10 = 89.
        QTest::newRow("4 clamped inside") << 4 << QPoint(500, 500) << true << QRect(20, 10, 179, 89);
        QTest::newRow("0 clamped inside") << 0 << QPoint(-30, -30) << true << QRect(0, 0, 70, 40);
    }
    void resizeRect() {
        QFETCH(int, position);
        QFETCH(QPoint, mouse);
        QFETCH(bool, limit);
        QFETCH(QRect, expected);
        QCOMPARE(
            TssControlSizer::resizeRect(QRect(20, 10, 50, 30), position, mouse, QRect(0, 0, 200, 100), limit),
            expected);
    }

    // A drag starts once either axis has moved at least minimumMove from the press at (10,10).
    // (12,12) is 2 on each axis and does not start one, while (13,10) is 3 across and does. With
    // 0, even no movement counts.
    void threshold_data() {
        QTest::addColumn<int>("minimumMove");
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<bool>("moves");
        QTest::newRow("2 both ways") << 3 << QPoint(12, 12) << false;
        QTest::newRow("3 across") << 3 << QPoint(13, 10) << true;
        QTest::newRow("3 up") << 3 << QPoint(10, 7) << true;
        QTest::newRow("0, not moved at all") << 0 << QPoint(10, 10) << true;
    }
    void threshold() {
        QFETCH(int, minimumMove);
        QFETCH(QPoint, mouse);
        QFETCH(bool, moves);
        QCOMPARE(TssControlSizer::startsMove(QPoint(10, 10), mouse, minimumMove), moves);
    }

    // The handles sit on the corners and the middles of the sides, on the control's parent.
    void handlesFollowTheControl() {
        TssControlSizer sizer;
        sizer.setControl(control_);
        QVERIFY(handlesShown(sizer));
        QCOMPARE(sizer.handle(0)->parentWidget(), parent_);
        QCOMPARE(sizer.handle(0)->geometry(), QRect(18, 8, 5, 5));
        QCOMPARE(sizer.handle(4)->geometry(), QRect(68, 38, 5, 5));
        control_->move(40, 20);
        QCOMPARE(sizer.handle(3)->geometry().topLeft(), QPoint(88, 33));
        QCOMPARE(sizer.handle(1)->cursor().shape(), Qt::SizeVerCursor);
    }

    // The control moves once, at release, and the events come in order; the control never sees the mouse.
    void dragMovesOnceAtRelease() {
        TssControlSizer sizer;
        sizer.LimitToParentRect = true;
        record(sizer);
        sizer.setControl(control_);
        // The press alone hides the handles, before any drag has started.
        EventoMouse::envia(control_, QEvent::MouseButtonPress, QPoint(5, 5));
        QVERIFY(!sizer.handle(0)->isVisible());
        EventoMouse::envia(control_, QEvent::MouseMove, QPoint(10, 8));
        // The delta from the press is (-105,10). x = 20-105 is clamped to 0 by LimitToParentRect
        // and y becomes 20. Only the rubber band shows this; the control stays put until release.
        EventoMouse::envia(control_, QEvent::MouseMove, QPoint(-100, 15));
        QCOMPARE(control_->pos(), QPoint(20, 10));
        auto* band = parent_->findChild<QRubberBand*>();
        QVERIFY(band != nullptr && band->isVisible());
        QCOMPARE(band->geometry(), QRect(0, 20, 50, 30));
        QCOMPARE(events_, QStringList{QStringLiteral("startMove")});
        EventoMouse::envia(control_, QEvent::MouseButtonRelease, QPoint(-100, 15));
        QCOMPARE(control_->pos(), QPoint(0, 20));
        QCOMPARE(events_, (QStringList{QStringLiteral("startMove"), QStringLiteral("endMove")}));
        // At release the band is deleted, not just hidden.
        QVERIFY(parent_->findChild<QRubberBand*>() == nullptr);
        QVERIFY(handlesShown(sizer));
        // The handles are placed again around the new position: (0,20) minus 2.
        QCOMPARE(sizer.handle(0)->geometry().topLeft(), QPoint(-2, 18));
    }

    void belowTheThresholdNothingHappens() {
        TssControlSizer sizer;
        record(sizer);
        sizer.setControl(control_);
        EventoMouse::envia(control_, QEvent::MouseButtonPress, QPoint(5, 5));
        // A two-pixel move stays under the default threshold, so the release neither moves the
        // control nor signals, yet the handles come back.
        EventoMouse::envia(control_, QEvent::MouseMove, QPoint(7, 7));
        EventoMouse::envia(control_, QEvent::MouseButtonRelease, QPoint(7, 7));
        QCOMPARE(control_->pos(), QPoint(20, 10));
        QVERIFY(events_.isEmpty());
        QVERIFY(handlesShown(sizer));
    }

    // A handle dragged past the opposite corner flips the control; the size events frame it.
    void handleResizes() {
        TssControlSizer sizer;
        record(sizer);
        sizer.setControl(control_);
        TssGrabHandle* handle = sizer.handle(0);
        // (2,2) on handle 0 is the control's corner (20,10) in parent coordinates; the press hides
        // the other handles too.
        EventoMouse::envia(handle, QEvent::MouseButtonPress, QPoint(2, 2));
        QVERIFY(!sizer.handle(4)->isVisible());
        EventoMouse::envia(handle, QEvent::MouseMove, QPoint(30, 30));
        // Moving a handle changes nothing until it is released.
        QCOMPARE(control_->geometry(), QRect(20, 10, 50, 30));
        EventoMouse::envia(handle, QEvent::MouseButtonRelease, QPoint(72, 42));
        // The handle sits at (18,8): the release is at (90,50) on the parent.
        QCOMPARE(control_->geometry(), QRect(70, 40, 20, 10));
        QCOMPARE(events_, (QStringList{QStringLiteral("startSize"), QStringLiteral("endSize")}));
        QVERIFY(handlesShown(sizer));
    }

    // Without a control, or without AllowMove, the mouse passes; without AllowResize there are no handles
    // and the control still moves.
    void settings() {
        TssControlSizer sizer;
        record(sizer);
        sizer.setControl(control_);
        // Clearing the control unparents and hides the handles, and the control's mouse events no
        // longer move it.
        sizer.setControl(nullptr);
        QVERIFY(sizer.handle(0)->parentWidget() == nullptr && !sizer.handle(0)->isVisible());
        EventoMouse::envia(control_, QEvent::MouseButtonPress, QPoint(5, 5));
        EventoMouse::envia(control_, QEvent::MouseMove, QPoint(50, 50));
        EventoMouse::envia(control_, QEvent::MouseButtonRelease, QPoint(50, 50));
        QCOMPARE(control_->pos(), QPoint(20, 10));

        sizer.setControl(control_);
        sizer.setAllowResize(false);
        for (int i = 0; i < 8; ++i)
            QVERIFY(!sizer.handle(i)->isVisible());
        // With threshold 0, a one-pixel drag moves the control by one pixel. The handles stay
        // hidden afterwards because resizing is off.
        sizer.setMinimumMove(0);
        EventoMouse::envia(control_, QEvent::MouseButtonPress, QPoint(5, 5));
        EventoMouse::envia(control_, QEvent::MouseMove, QPoint(6, 5));
        EventoMouse::envia(control_, QEvent::MouseButtonRelease, QPoint(6, 5));
        QCOMPARE(control_->pos(), QPoint(21, 10));
        QVERIFY(!sizer.handle(0)->isVisible());

        // With AllowMove off the drag is ignored and adds no signals, so events_ holds only the
        // one-pixel move's pair.
        sizer.setAllowMove(false);
        EventoMouse::envia(control_, QEvent::MouseButtonPress, QPoint(5, 5));
        EventoMouse::envia(control_, QEvent::MouseMove, QPoint(50, 50));
        EventoMouse::envia(control_, QEvent::MouseButtonRelease, QPoint(50, 50));
        QCOMPARE(control_->pos(), QPoint(21, 10));
        QCOMPARE(events_, (QStringList{QStringLiteral("startMove"), QStringLiteral("endMove")}));
    }

    void destroyedControlLeavesTheSizer() {
        TssControlSizer sizer;
        sizer.setControl(control_);
        // Deleting the control clears the sizer's pointer and unparents the handles, so the later
        // delete of parent_ leaves them alone.
        delete control_;
        QVERIFY(sizer.Control() == nullptr);
        QVERIFY(sizer.handle(0)->parentWidget() == nullptr);
        // Its parent going takes nothing of the sizer with it.
        delete parent_;
        // Nulled so that cleanup's delete does nothing.
        parent_ = nullptr;
        // Reading the handle after parent_ is gone shows it is still alive and has kept its
        // position number.
        QCOMPARE(sizer.handle(7)->position(), 7);
    }
};

QTEST_MAIN(TestssControlSizer)
#include "tst_ssControlSizer.moc"
