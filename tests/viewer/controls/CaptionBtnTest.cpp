/*
 * Checks the small extra buttons that sit beside a form's caption buttons: where they go, how they
 * react to the mouse, how they are painted and when their hint shows. Placement is tested first as
 * plain arithmetic, from border style and icons to metrics to a rectangle, and then on live
 * windows, where each button draws and takes input through a separate face widget. Mouse events
 * are mostly sent straight to that face, and the hint's timer step is called by hand, so no test
 * waits for the pointer or for a delay.
 */
#include "viewer/controls/CaptionBtn.h"
#include "viewer/controls/ControlPaint.h"

#include "tests/viewer/controls/PixelProbe.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace vexa;

TEST(CaptionBtn, RefusesAnOwnerThatIsNotAForm) {
    QWidget form;
    QWidget child(&form);
    QObject plain;
    // The casts give the list one element type, which the loop needs to deduce it.
    for (QObject* owner : {static_cast<QObject*>(nullptr), static_cast<QObject*>(&child), &plain}) {
        try {
            TCaptionBtn button(owner);
            // Reached only if the constructor did not throw.
            ADD_FAILURE() << "accepted a non-form owner";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "A Widget must be owned by a form");
        }
    }
    // A refused construction must leave nothing behind on the widget it was given.
    EXPECT_TRUE(child.children().isEmpty());
    EXPECT_NO_THROW(TCaptionBtn{&form});
}

TEST(CaptionPlacement, FollowsTheBorderStyleAndIcons) {
    struct Case {
        const char* name;
        TFormBorderStyle style;
        TBorderIcons icons;
        CaptionMetrics expected;
    };
    // The first flag is the system menu, the next two are minimize and maximize, the last is help.
    const TBorderIcons all{true, true, true, false};
    const TBorderIcons none{false, false, false, false};
    const TBorderIcons helpOnly{true, false, false, true};
    // The first number is the distance from the right window edge that the system's own buttons
    // take: the border, 18 for the close button, 36 for minimize and maximize together, 18 for
    // help. Sizeable with all icons makes 4 + 18 + 36 = 58. Without a system menu only the border
    // is left. Tool windows use cells of 12 instead of 18.
    const Case cases[] = {
        {"sizeable", TFormBorderStyle::Sizeable, all, {4 + 18 + 36, 4, 18, 18}},
        {"sizeable, no system menu", TFormBorderStyle::Sizeable, none, {4, 4, 18, 18}},
        {"single", TFormBorderStyle::Single, all, {3 + 18 + 36, 3, 18, 18}},
        {"single with help", TFormBorderStyle::Single, helpOnly, {3 + 18 + 18, 3, 18, 18}},
        {"dialog ignores min/max", TFormBorderStyle::Dialog, all, {4 + 18, 3, 18, 18}},
        {"dialog with help", TFormBorderStyle::Dialog, helpOnly, {4 + 18 + 18, 3, 18, 18}},
        {"tool window", TFormBorderStyle::ToolWindow, all, {3 + 12, 3, 12, 12}},
        {"sizeable tool window", TFormBorderStyle::SizeToolWin, none, {4, 4, 12, 12}},
        {"none", TFormBorderStyle::None, all, {10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        const CaptionMetrics m = CaptionPlacement(c.style, c.icons);
        EXPECT_EQ(m.right, c.expected.right) << c.name;
        EXPECT_EQ(m.top, c.expected.top) << c.name;
        EXPECT_EQ(m.width, c.expected.width) << c.name;
        EXPECT_EQ(m.height, c.expected.height) << c.name;
    }
    const CaptionMetrics sizeable = CaptionPlacement(TFormBorderStyle::Sizeable, all);
    // Left edge 400 - 58 - 18 - 2 + 4 = 326. The face is smaller than its 18 x 18 cell, by 2 in
    // width and 4 in height, and starts 2 below the top of the cell.
    EXPECT_EQ(CaptionBtnRect(400, sizeable, 2, 0), QRect(400 - 58 - 18 - 2 + 4, 6, 16, 14));
    // For the second button with a gap of 1, the first one takes 17 pixels more, so the left edge
    // is 310 and the face ends at 325, right beside the first at 326.
    EXPECT_EQ(CaptionBtnRect(400, sizeable, 1, 1), QRect(400 - 58 - 17 - 18 - 1 + 4, 6, 16, 14));
}

TEST(CaptionPlacement, ReadsTheStyleOffTheQtWindow) {
    QWidget sizeable;
    EXPECT_EQ(BorderStyleOf(sizeable), TFormBorderStyle::Sizeable);
    QWidget fixed;
    // Equal minimum and maximum sizes are what marks a window as not sizeable.
    fixed.setFixedSize(200, 100);
    EXPECT_EQ(BorderStyleOf(fixed), TFormBorderStyle::Single);
    QWidget tool(nullptr, Qt::Tool);
    EXPECT_EQ(BorderStyleOf(tool), TFormBorderStyle::SizeToolWin);
    QWidget frameless(nullptr, Qt::FramelessWindowHint);
    EXPECT_EQ(BorderStyleOf(frameless), TFormBorderStyle::None);
    // With CustomizeWindowHint Qt adds no default title bar buttons, so only the system menu asked
    // for here is present.
    QWidget custom(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint);
    const TBorderIcons icons = BorderIconsOf(custom);
    EXPECT_TRUE(icons.systemMenu);
    EXPECT_FALSE(icons.minimize);
    EXPECT_FALSE(icons.maximize);
}

namespace {

// A shown form with two caption buttons set up alike except for glyph, gap and hint. Creation
// order matters, since it gives the buttons their index and so their place from the right.
struct CaptionForm {
    CaptionForm() {
        form.resize(300, 200);
        first = new TCaptionBtn(&form);
        first->setGlyph(QLatin1Char('2'));
        first->setHint(QStringLiteral("Restore/top all"));
        first->setShowHint(true);
        first->setOffsetLeft(1);
        second = new TCaptionBtn(&form);
        second->setGlyph(QLatin1Char('0'));
        second->setGap(1);
        second->setHint(QStringLiteral("Minimize all"));
        second->setShowHint(true);
        form.show();
        // A fatal assertion cannot be used in a constructor, so a window that never appears is
        // only recorded as a failure.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Sends the event directly to the face, so positions outside it arrive too, as they do for a
    // widget that holds the mouse during a drag. The buttons argument is the state after the
    // event: none for a release or for plain hovering.
    void mouse(QWidget* face, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, face->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(face, &e);
    }
    QWidget form;
    TCaptionBtn* first = nullptr;
    TCaptionBtn* second = nullptr;
};

} // namespace

TEST(CaptionBtn, TwoButtonsSitSideBySideFirstCreatedRightmost) {
    CaptionForm f;
    EXPECT_EQ(f.first->Index(), 0);
    EXPECT_EQ(f.second->Index(), 1);
    const QRect a = f.first->Face()->geometry();
    const QRect b = f.second->Face()->geometry();
    EXPECT_EQ(a.size(), QSize(16, 14));
    EXPECT_EQ(a.right(), 300 - 1); // at the right end of the strip
    EXPECT_EQ(a.top(), 2);
    EXPECT_EQ(b.right(), a.left() - 1); // Gap 1 on the second button: its cell touches the first
    EXPECT_EQ(f.first->Face()->parentWidget(), &f.form);
    // In the form's virtual window (300 + 2 x 4 wide) the rectangle is the title-bar one.
    EXPECT_EQ(f.first->ButtonRect(), QRect(308 - 58 - 18 - 2 + 4, 6, 16, 14));

    f.second->setGap(2);
    // One more pixel of gap moves the second button by two: the distance to its right end grows
    // from 1 to 3.
    EXPECT_EQ(f.second->Face()->geometry().right(), a.left() - 3);

    f.form.resize(400, 200);
    EXPECT_EQ(f.first->Face()->geometry().right(), 400 - 1);
}

TEST(CaptionBtn, ChangingTheBorderStyleMovesTheButtons) {
    CaptionForm f;
    f.form.setWindowFlags(Qt::Tool);
    // Changing the window flags hides a Qt window, so it has to be shown again.
    f.form.show();
    // The tool window's cells of 12 leave 12 - 2 by 12 - 4 for the face.
    EXPECT_EQ(f.first->Face()->size(), QSize(10, 8));
    EXPECT_EQ(f.second->Face()->geometry().right(), f.first->Face()->geometry().left() - 1);
    f.form.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    f.form.show();
    EXPECT_EQ(f.first->Face()->size(), QSize(8, 6));
    // A frameless window adds no border to its width: 300 is used as it is, where the sizeable
    // form counted as 308.
    EXPECT_EQ(f.first->ButtonRect().left(), 300 - 10 - 10 - 2 + 4);
}

TEST(CaptionBtn, ClicksOnlyWhenReleasedInside) {
    CaptionForm f;
    QWidget* face = f.first->Face();
    QSignalSpy clicks(f.first, &TCaptionBtn::OnClick);
    f.mouse(face, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    EXPECT_TRUE(f.first->isPressed());
    // Leaving the face with the button held lifts it without a click.
    f.mouse(face, QEvent::MouseMove, QPoint(-20, 5), Qt::LeftButton);
    EXPECT_FALSE(f.first->isPressed());
    f.mouse(face, QEvent::MouseButtonRelease, QPoint(-20, 5), Qt::NoButton);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(f.first->isTracking());

    f.mouse(face, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    // Going out and coming back within one press pushes the button in again, and the release
    // inside then counts as a click.
    f.mouse(face, QEvent::MouseMove, QPoint(5, 40), Qt::LeftButton);
    f.mouse(face, QEvent::MouseMove, QPoint(6, 6), Qt::LeftButton);
    EXPECT_TRUE(f.first->isPressed());
    f.mouse(face, QEvent::MouseButtonRelease, QPoint(6, 6), Qt::NoButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(f.first->isPressed());
}

TEST(CaptionBtn, DisabledButtonSwallowsThePress) {
    CaptionForm f;
    f.first->setEnabled(false);
    QSignalSpy clicks(f.first, &TCaptionBtn::OnClick);
    // A full press and release. Tracking must not start either, or later moves would still act on
    // the disabled button.
    QTest::mouseClick(f.first->Face(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(f.first->isTracking());
    f.first->setVisible(false);
    EXPECT_FALSE(f.first->Face()->isVisible());
}

TEST(CaptionBtn, GlyphMovesOnePixelWhenPressed) {
    CaptionForm f;
    // A font colour of its own lets the ink box pick out the glyph from the bevel and the
    // background.
    const QColor navy(0, 0, 128);
    f.second->setFontColor(navy);
    QWidget* face = f.second->Face();
    const BevelColors c = BevelColorsOf(*face);
    const QRect all = face->rect();
    const QRect normal = test::InkBoxOf(test::Grab(*face), all, navy);
    // The minimize bar: the lower part of the glyph box.
    ASSERT_FALSE(normal.isNull());
    EXPECT_GT(normal.width(), normal.height());
    EXPECT_GE(normal.top(), face->height() / 2);
    QTest::mousePress(face, Qt::LeftButton);
    QImage pressed = test::Grab(*face);
    // The whole glyph shifts by (1, 1) and keeps its size.
    EXPECT_EQ(test::InkBoxOf(pressed, all, navy), normal.translated(1, 1));
    // Pressing swaps the bevel as well: the top left corner turns from highlight to shadow.
    EXPECT_EQ(pressed.pixelColor(0, 0), c.shadow);
    QTest::mouseRelease(face, Qt::LeftButton);
    const QImage up = test::Grab(*face);
    EXPECT_EQ(up.pixelColor(0, 0), c.highlight);
    EXPECT_EQ(up.pixelColor(face->width() - 1, face->height() - 1), QColor(Qt::black));
}

TEST(CaptionBtn, HintShowsAfterThePauseAndHidesAfter2500Ms) {
    CaptionForm f;
    QWidget* face = f.first->Face();
    TCaptionHint& hint = f.first->CaptionHint();
    f.mouse(face, QEvent::MouseMove, QPoint(4, 4), Qt::NoButton);
    EXPECT_TRUE(hint.IsPending());
    EXPECT_EQ(hint.Timer().interval(), TCaptionHint::HintPause());
    f.mouse(face, QEvent::MouseMove, QPoint(6, 4), Qt::NoButton); // pending: not restarted
    // Stands in for the timer running out: the first call shows the hint, the next one below hides
    // it. One timer serves both, which is why its interval is checked again in between.
    hint.TimerTimer();
    EXPECT_TRUE(hint.IsShown());
    ASSERT_NE(hint.Window(), nullptr);
    EXPECT_TRUE(hint.Window()->isVisible());
    EXPECT_EQ(hint.Window()->text(), QStringLiteral("Restore/top all"));
    const QSize text = hint.Window()->fontMetrics().size(0, QStringLiteral("Restore/top all"));
    // The window is the text plus 6 pixels in width and 2 in height.
    EXPECT_EQ(hint.Window()->size(), text + QSize(6, 2));
    EXPECT_GT(hint.Window()->y(), face->mapToGlobal(QPoint(4, 4)).y()); // below the pointer
    EXPECT_EQ(hint.Timer().interval(), TCaptionHint::kHideMs);
    hint.TimerTimer();
    EXPECT_FALSE(hint.IsShown());
    EXPECT_FALSE(hint.Window()->isVisible());

    f.mouse(face, QEvent::MouseMove, QPoint(4, 4), Qt::NoButton);
    EXPECT_TRUE(hint.IsPending());
    QEvent leave(QEvent::Leave);
    // Leaving before the pause is over drops the waiting hint and stops the timer, so nothing pops
    // up later.
    QApplication::sendEvent(face, &leave);
    EXPECT_FALSE(hint.IsPending());
    EXPECT_FALSE(hint.Timer().isActive());

    f.first->setShowHint(false);
    f.mouse(face, QEvent::MouseMove, QPoint(4, 4), Qt::NoButton);
    EXPECT_FALSE(hint.IsPending());
}

TEST(CaptionBtn, SitsOnTheMenuBarWhileItIsShown) {
    QMainWindow main;
    main.resize(320, 200);
    // Gives the bar an entry, so that it takes up height and can hold the button.
    main.menuBar()->addMenu(QStringLiteral("&File"));
    auto* button = new TCaptionBtn(&main);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QMenuBar* bar = main.menuBar();
    EXPECT_EQ(button->Face()->parentWidget(), bar);
    EXPECT_EQ(button->Face()->geometry().right(), bar->width() - 1);
    // One pixel of tolerance for the halves that odd heights leave.
    EXPECT_NEAR(button->Face()->geometry().center().y(), bar->height() / 2, 1);
    bar->hide();
    // The face moves over as soon as the bar is hidden, with no event loop run in between.
    EXPECT_EQ(button->Face()->parentWidget(), &main);
    EXPECT_EQ(button->Face()->geometry().top(), 2);
    bar->show();
    EXPECT_EQ(button->Face()->parentWidget(), bar);
    // Giving a widget a new parent hides it in Qt, so the button has to show its face again after
    // each move.
    EXPECT_TRUE(button->Face()->isVisible());
}

// Where controls at the form's top must end: left of the buttons on the form's own strip; the
// whole width while the buttons sit on the menu bar, or are not visible.
TEST(CaptionBtn, TheStripsLeftEdgeIsTheLeftmostVisibleButtonOnTheForm) {
    QMainWindow main;
    main.resize(320, 200);
    main.menuBar()->addMenu(QStringLiteral("&File"));
    auto* first = new TCaptionBtn(&main);
    auto* second = new TCaptionBtn(&main);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    EXPECT_EQ(CaptionStripLeft(main), 320) << "on the menu bar";
    main.menuBar()->hide();
    // The button created later is further left and so sets the edge.
    EXPECT_EQ(CaptionStripLeft(main), second->Face()->geometry().left());
    EXPECT_LT(second->Face()->geometry().left(), first->Face()->geometry().left());
    second->setVisible(false);
    EXPECT_EQ(CaptionStripLeft(main), first->Face()->geometry().left());
    main.resize(400, 200);
    // The edge is read from the button's new place after the resize, not kept from before.
    EXPECT_EQ(CaptionStripLeft(main), first->Face()->geometry().left());
    EXPECT_EQ(first->Face()->geometry().right(), 400 - 1);
    first->setVisible(false);
    // Without a visible button the whole width of 400 is free again.
    EXPECT_EQ(CaptionStripLeft(main), 400);
}

TEST(CaptionBtn, DeletingTheButtonRemovesItsFace) {
    QWidget form;
    auto* button = new TCaptionBtn(&form);
    // A QPointer turns null when its widget is deleted. The form is still alive here, so it is the
    // button that must have removed the face.
    QPointer<QWidget> face = button->Face();
    delete button;
    EXPECT_TRUE(face.isNull());
    auto* next = new TCaptionBtn(&form);
    // The index is free again; otherwise the new button would leave an empty place at the right.
    EXPECT_EQ(next->Index(), 0);
}

TEST(CaptionHint, StaysOnTheScreenNearItsEdges) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The hint normally opens below the pointer, so each of these places would push it off the
    // screen unless it is moved back.
    const QPoint pointers[] = {
        {screen.right() - 2, screen.top() + 5},    // a button at the right edge
        {screen.left() + 10, screen.bottom() - 2}, // at the bottom edge
        {screen.right() - 1, screen.bottom() - 1}, // in the corner
    };
    for (const QPoint& at : pointers) {
        TCaptionHint hint;
        hint.Start(QStringLiteral("Restore/top all"), at);
        // Shows the hint at once instead of waiting for the pause.
        hint.TimerTimer();
        ASSERT_NE(hint.Window(), nullptr);
        EXPECT_TRUE(screen.contains(hint.Window()->geometry()))
            << at.x() << "," << at.y() << " gave " << hint.Window()->x() << "," << hint.Window()->y();
    }
}
