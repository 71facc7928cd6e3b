#include "viewer/controls/NTrackBar.h"
#include "viewer/controls/ControlPaint.h"
#include "viewer/controls/TrackGeometry.h"

#include "tests/viewer/controls/PixelProbe.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace vexa;

TEST(TrackGeometry, ValueFromX) {
    struct Case {
        int x, w, h, min, max, expected;
    };
    const Case cases[] = {
        {6, 100, 16, 0, 100, 0},    // half the thumb width: Min
        {7, 100, 16, 0, 100, 1},    // 1/87 of 100 rounds to 1
        {93, 100, 16, 0, 100, 100}, // d = 87 = the whole travel
        {99, 100, 16, 0, 100, 100}, // clamped
        {0, 100, 16, 0, 100, 0},    // negative d clamps to Min
        {6, 100, 16, 1, 700, 1},    // the gamma bar
        {50, 100, 16, 1, 700, 355}, // 1 + round(44/87 * 699) = 1 + 354
        {5, 8, 16, 0, 100, 0},      // no travel at all: Min, no division by zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrackValueFromX(c.x, c.w, c.h, c.min, c.max), c.expected) << c.x << " of " << c.w;
    }
}

TEST(TrackGeometry, ThumbLeft) {
    struct Case {
        int position, min, max, w, h, expected;
    };
    const Case cases[] = {
        {0, 0, 100, 100, 16, 1},    // Min
        {100, 0, 100, 100, 16, 86}, // Max: w - t - 1
        {1, 0, 100, 100, 16, 1},    // 0.84 rounds to 1
        {50, 0, 100, 100, 16, 42},  {99, 0, 100, 100, 16, 83},
        {5, 5, 5, 100, 16, 86}, // empty range: Position is also Max
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrackThumbLeft(c.position, c.min, c.max, c.w, c.h), c.expected) << c.position;
    }
    EXPECT_EQ(GrooveBandColor(0), QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(GrooveBandColor(99), QColor(0xF2, 0xF2, 0xF2));
    EXPECT_EQ(GrooveBandWidth(100), 1);
    EXPECT_EQ(GrooveBandWidth(202), 2);
}

namespace {

struct BarWindow {
    explicit BarWindow(int width = 100) {
        window.resize(width + 40, 40);
        bar = new TNTrackBar(&window);
        bar->resize(width, 16);
        bar->move(20, 10);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void move(int x) {
        const QPoint pos(x, 8);
        QMouseEvent e(QEvent::MouseMove, pos, bar->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    }
    QWidget window;
    TNTrackBar* bar = nullptr;
};

} // namespace

TEST(NTrackBar, ClickSetsTheValueAndTakesTheFocus) {
    BarWindow f;
    f.bar->setPosition(40);
    QSignalSpy changes(f.bar, &TNTrackBar::OnChange);
    QTest::mouseClick(f.bar, Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_EQ(f.bar->Position(), 0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<QObject*>(), f.bar);
    EXPECT_TRUE(f.bar->hasFocus());
    QTest::mouseClick(f.bar, Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_EQ(changes.count(), 1); // same value: no change reported
}

TEST(NTrackBar, DragOutsideTheWidthKeepsTheLastValueInside) {
    BarWindow f;
    QSignalSpy changes(f.bar, &TNTrackBar::OnChange);
    QTest::mousePress(f.bar, Qt::LeftButton, {}, QPoint(50, 8));
    EXPECT_TRUE(f.bar->isDragging());
    f.move(92);
    EXPECT_EQ(f.bar->Position(), 99);
    f.move(100); // x = width is outside
    f.move(150);
    EXPECT_EQ(f.bar->Position(), 99);
    f.move(0);
    f.move(-20);
    EXPECT_EQ(f.bar->Position(), 99);
    f.move(1);
    EXPECT_EQ(f.bar->Position(), 0);
    QTest::mouseRelease(f.bar, Qt::LeftButton, {}, QPoint(1, 8));
    EXPECT_FALSE(f.bar->isDragging());
    const int reported = static_cast<int>(changes.count());
    f.move(50); // no longer dragging
    EXPECT_EQ(changes.count(), reported);
}

TEST(NTrackBar, KeysStepAndClamp) {
    struct Case {
        int start;
        int key;
        int expected;
    };
    const Case cases[] = {
        {95, Qt::Key_PageUp, 100}, {50, Qt::Key_PageUp, 60}, {5, Qt::Key_PageDown, 0}, {40, Qt::Key_End, 100},
        {40, Qt::Key_Home, 0},     {40, Qt::Key_Up, 41},     {40, Qt::Key_Right, 41},  {40, Qt::Key_Left, 39},
        {40, Qt::Key_Down, 39},    {40, Qt::Key_Space, 40},
    };
    BarWindow f;
    f.bar->setFocus();
    for (const Case& c : cases) {
        f.bar->setPosition(c.start);
        QSignalSpy changes(f.bar, &TNTrackBar::OnChange);
        QTest::keyClick(f.bar, static_cast<Qt::Key>(c.key));
        EXPECT_EQ(f.bar->Position(), c.expected) << c.key;
        EXPECT_EQ(changes.count(), c.expected != c.start ? 1 : 0) << c.key;
    }
}

TEST(NTrackBar, SettersClampAndIgnoreImpossibleBounds) {
    TNTrackBar bar;
    QSignalSpy changes(&bar, &TNTrackBar::OnChange);
    bar.setPosition(150);
    EXPECT_EQ(bar.Position(), 100);
    EXPECT_EQ(changes.count(), 1);
    bar.setMin(101); // above Max: ignored
    EXPECT_EQ(bar.Min(), 0);
    bar.setMax(-1); // below Min: ignored
    EXPECT_EQ(bar.Max(), 100);
    bar.setMax(80); // lowers Position silently
    EXPECT_EQ(bar.Position(), 80);
    bar.setPosition(10);
    bar.setMin(20); // raises Position silently
    EXPECT_EQ(bar.Position(), 20);
    EXPECT_EQ(changes.count(), 2); // 150 -> 100 and 80 -> 10 only
    bar.setMin(80);                // equal to Max is allowed
    EXPECT_EQ(bar.Min(), 80);
    EXPECT_EQ(bar.Position(), 80);
}

TEST(NTrackBar, PaintsTheGrooveBandsAndTheThumbAtTheEnds) {
    BarWindow f(202);
    const BevelColors c = BevelColorsOf(*f.bar);
    f.bar->setPosition(100);
    QImage img = test::Grab(*f.bar);
    EXPECT_EQ(img.pixelColor(0, 0), c.shadow);
    EXPECT_EQ(img.pixelColor(0, 8), c.shadow);
    EXPECT_EQ(img.pixelColor(201, 15), c.highlight);
    EXPECT_EQ(img.pixelColor(201, 8), c.highlight);
    EXPECT_EQ(img.pixelColor(1, 8), QColor(0x40, 0x40, 0x40)); // first band, 2 pixels wide
    EXPECT_EQ(img.pixelColor(2, 8), QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(img.pixelColor(3, 8), GrooveBandColor(1));
    // Thumb at Max: b = w - t - 1 = 188, 13 wide, rows 1..14.
    EXPECT_EQ(img.pixelColor(187, 8), GrooveBandColor(93));
    EXPECT_EQ(img.pixelColor(188, 8), c.highlight);
    EXPECT_EQ(img.pixelColor(194, 1), c.highlight);
    EXPECT_EQ(img.pixelColor(200, 8), c.shadow);
    EXPECT_EQ(img.pixelColor(194, 14), c.shadow);
    EXPECT_EQ(img.pixelColor(194, 8), c.face);

    f.bar->setPosition(0);
    img = test::Grab(*f.bar);
    EXPECT_EQ(img.pixelColor(199, 8), QColor(0xF2, 0xF2, 0xF2)); // last band
    EXPECT_EQ(img.pixelColor(200, 8), QColor(0xF2, 0xF2, 0xF2));
    EXPECT_EQ(img.pixelColor(1, 8), c.highlight); // thumb at Min: b = 1
    EXPECT_EQ(img.pixelColor(13, 8), c.shadow);
    EXPECT_EQ(img.pixelColor(14, 8), GrooveBandColor(6));
}

TEST(NTrackBar, FocusRectangleSitsOnTheThumb) {
    BarWindow f;
    const BevelColors c = BevelColorsOf(*f.bar);
    f.bar->setPosition(0);
    f.bar->setFocus();
    ASSERT_TRUE(f.bar->hasFocus());
    EXPECT_EQ(test::Grab(*f.bar).pixelColor(3, 3), c.text);  // from (b + 2, 3)
    EXPECT_EQ(test::Grab(*f.bar).pixelColor(11, 5), c.text); // right edge: column b + t - 3
    EXPECT_EQ(test::Grab(*f.bar).pixelColor(12, 5), c.face);
    f.bar->setShowFocus(false);
    EXPECT_EQ(test::Grab(*f.bar).pixelColor(3, 3), c.face);
    f.bar->setShowFocus(true);
    f.bar->clearFocus();
    EXPECT_EQ(test::Grab(*f.bar).pixelColor(3, 3), c.face);
}
