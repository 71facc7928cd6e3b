#include "viewer/controls/EditSpin.h"
#include "viewer/controls/ControlPaint.h"

#include "tests/viewer/controls/PixelProbe.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <climits>
#include <gtest/gtest.h>

using namespace vexa;

namespace {

// The 20 x 21 spin in a shown window: the up half around (4, 4), the down half around (15, 16).
struct SpinWindow {
    SpinWindow() {
        window.resize(120, 40);
        edit = new QLineEdit(&window);
        edit->setGeometry(0, 0, 80, 21);
        spin = new TEditSpin(&window);
        spin->move(80, 0);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void move(QPoint pos) {
        QMouseEvent e(QEvent::MouseMove, pos, spin->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(spin, &e);
    }
    QWidget window;
    QLineEdit* edit = nullptr;
    TEditSpin* spin = nullptr;
    const QPoint up{4, 4};
    const QPoint down{15, 16};
};

} // namespace

TEST(EditSpin, DiagonalSplitsTheSquare) {
    struct Case {
        int x, y;
        SpinHalf half;
    };
    const Case cases[] = {
        {0, 0, SpinHalf::Up},   {19, 20, SpinHalf::Down}, {1, 20, SpinHalf::Down}, {19, 0, SpinHalf::Up},
        {10, 10, SpinHalf::Up}, {10, 11, SpinHalf::Down}, // on the line y = 21 - 1.05 x stays up
        {4, 4, SpinHalf::Up},   {15, 16, SpinHalf::Down},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpinHalfAt(c.x, c.y, 20, 21), c.half) << c.x << "," << c.y;
    }
}

TEST(EditSpin, StepsClampAtTheBoundsAndStillReport) {
    struct Case {
        int position, increment;
        SpinHalf half;
        int min, max, expected;
    };
    const Case cases[] = {
        {100, 1, SpinHalf::Up, 0, 100, 100},
        {9997, 5, SpinHalf::Up, 0, 9999, 9999},
        {3, 5, SpinHalf::Down, 0, 9999, 0},
        {50, 5, SpinHalf::Down, 0, 9999, 45},
        {INT_MAX - 2, 1000, SpinHalf::Up, 0, INT_MAX, INT_MAX}, // no wrap-around
        {INT_MIN + 2, 1000, SpinHalf::Down, INT_MIN, 0, INT_MIN},
        {-5, 1, SpinHalf::None, 0, 10, 0}, // a tick without a step still clamps
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpinStep(c.position, c.increment, c.half, c.min, c.max), c.expected) << c.position;
    }
}

TEST(EditSpin, PressAtMaxStaysAndFiresAndMovesTheFocusToTheEdit) {
    SpinWindow f;
    f.spin->setPosition(100);
    QSignalSpy clicks(f.spin, &TEditSpin::OnClick);
    f.spin->setFocusControl(f.edit);
    QTest::mousePress(f.spin, Qt::LeftButton, {}, f.up);
    EXPECT_EQ(f.spin->Position(), 100);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(f.edit->hasFocus());
    QTest::mouseRelease(f.spin, Qt::LeftButton, {}, f.up);
    EXPECT_EQ(f.spin->PressedHalf(), SpinHalf::None);
}

TEST(EditSpin, HoldingStepsAtOnceThenAfter400ThenEvery100) {
    SpinWindow f;
    f.spin->setIncrement(5);
    f.spin->setMax(9999);
    f.spin->setPosition(9980);
    QSignalSpy clicks(f.spin, &TEditSpin::OnClick);
    QTest::mousePress(f.spin, Qt::LeftButton, {}, f.up);
    EXPECT_EQ(f.spin->Position(), 9985);
    EXPECT_EQ(f.spin->RepeatTimer().interval(), 400);
    EXPECT_TRUE(f.spin->RepeatTimer().isActive());
    f.spin->RepeatTimerTimer();
    EXPECT_EQ(f.spin->RepeatTimer().interval(), 100);
    EXPECT_EQ(f.spin->Position(), 9990);
    f.spin->RepeatTimerTimer();
    f.spin->RepeatTimerTimer();
    f.spin->RepeatTimerTimer();
    EXPECT_EQ(f.spin->Position(), 9999);
    EXPECT_EQ(clicks.count(), 5);
    QTest::mouseRelease(f.spin, Qt::LeftButton, {}, f.up);
    EXPECT_FALSE(f.spin->RepeatTimer().isActive());
}

TEST(EditSpin, SlidingIntoTheOtherHalfStopsSteppingButNotTheClicks) {
    SpinWindow f;
    f.spin->setPosition(10);
    QSignalSpy clicks(f.spin, &TEditSpin::OnClick);
    QTest::mousePress(f.spin, Qt::LeftButton, {}, f.up);
    EXPECT_EQ(f.spin->Position(), 11);
    f.move(f.down);
    EXPECT_EQ(f.spin->PressedHalf(), SpinHalf::None);
    EXPECT_EQ(f.spin->FirstHalf(), SpinHalf::Up);
    f.spin->RepeatTimerTimer();
    f.spin->RepeatTimerTimer();
    EXPECT_EQ(f.spin->Position(), 11);
    EXPECT_EQ(clicks.count(), 3);
    f.move(QPoint(40, 4)); // outside
    EXPECT_EQ(f.spin->PressedHalf(), SpinHalf::None);
    f.move(f.up);
    EXPECT_EQ(f.spin->PressedHalf(), SpinHalf::Up);
    f.spin->RepeatTimerTimer();
    EXPECT_EQ(f.spin->Position(), 12);
    QTest::mouseRelease(f.spin, Qt::LeftButton, {}, f.up);
}

TEST(EditSpin, PaintsThePressedTriangleSunken) {
    SpinWindow f;
    const BevelColors c = BevelColorsOf(*f.spin);
    const int w = 20;
    const int h = 21;
    QImage img = test::Grab(*f.spin);
    EXPECT_EQ(img.pixelColor(5, 0), c.shadow);
    EXPECT_EQ(img.pixelColor(w - 1, 10), c.highlight);
    EXPECT_EQ(img.pixelColor(10, h - 1), c.highlight);
    EXPECT_EQ(img.pixelColor(w - 2, 10), c.light3d);
    EXPECT_EQ(img.pixelColor(0, 10), QColor(Qt::black));    // outline
    EXPECT_EQ(img.pixelColor(0, h - 3), QColor(Qt::black)); // diagonal start
    EXPECT_EQ(img.pixelColor(w - 3, 1), QColor(Qt::black)); // diagonal end
    EXPECT_EQ(img.pixelColor(3, 2), c.highlight);           // up half bevel
    EXPECT_EQ(img.pixelColor(w - 4, 12), c.highlight);      // down half bevel
    const QPoint upArrow = SpinUpArrowAt(w, h, false);      // (3, 4): the arrow's point at (6, 4)
    EXPECT_EQ(upArrow, QPoint(3, 4));
    EXPECT_EQ(img.pixelColor(upArrow + QPoint(3, 0)), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(upArrow + QPoint(0, 0)), c.face);
    const QPoint downArrow = SpinDownArrowAt(w, h, false);
    EXPECT_EQ(downArrow, QPoint(9, 10));
    EXPECT_EQ(img.pixelColor(downArrow + QPoint(3, 3)), QColor(Qt::black));

    QTest::mousePress(f.spin, Qt::LeftButton, {}, f.up);
    img = test::Grab(*f.spin);
    EXPECT_EQ(img.pixelColor(3, 2), c.shadow);
    EXPECT_EQ(img.pixelColor(w - 4, 12), c.highlight);
    EXPECT_EQ(img.pixelColor(upArrow + QPoint(4, 1)), QColor(Qt::black)); // one pixel right and down
    EXPECT_EQ(img.pixelColor(upArrow + QPoint(3, 0)), c.face);
    QTest::mouseRelease(f.spin, Qt::LeftButton, {}, f.up);

    QTest::mousePress(f.spin, Qt::LeftButton, {}, f.down);
    img = test::Grab(*f.spin);
    EXPECT_EQ(img.pixelColor(3, 2), c.highlight);
    EXPECT_EQ(img.pixelColor(w - 4, 12), c.shadow);
    QTest::mouseRelease(f.spin, Qt::LeftButton, {}, f.down);
}
