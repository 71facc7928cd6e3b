/*
 * Checks the parts that the setup and uninstall programs share, from rounding numbers up to whole
 * windows. Plain functions are called with worked values, button drawing is judged by the pixels
 * of an off-screen image, and windows are driven with synthetic mouse and key events. The layout
 * scale and the queue of scripted presses are global, so a test that changes them must not leave
 * them changed. Calls that block in a modal loop need their answer prepared first, as a zero timer
 * or as queued presses.
 */
#include "installer/kit/FinishedWindow.h"
#include "installer/kit/KeptFocus.h"
#include "installer/kit/KitButton.h"
#include "installer/kit/KitFlavor.h"
#include "installer/kit/KitResources.h"
#include "installer/kit/Layout.h"
#include "installer/kit/Presses.h"
#include "installer/kit/ProblemWindow.h"
#include "installer/kit/ProgressWindow.h"
#include "installer/kit/TypingLimit.h"

#include "platform/gui/WindowBounds.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using installer::LayoutRecord;

struct RoundCase {
    double value;
    int rounded;
};

class RoundHalfEvenTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(installer::RoundHalfEven(GetParam().value), GetParam().rounded);
}

INSTANTIATE_TEST_SUITE_P(Values, RoundHalfEvenTest,
                         ::testing::Values(RoundCase{442.5, 442}, RoundCase{397.5, 398}, RoundCase{0.5, 0},
                                           RoundCase{1.5, 2}, RoundCase{2.4999, 2}, RoundCase{2.5001, 3},
                                           RoundCase{-0.5, 0}, RoundCase{-1.5, -2}, RoundCase{106.13, 106}));

// Sets the global layout scale for one scope. The destructor runs even when an assertion leaves
// the test early; it goes back to 1.0, not to whatever scale was set before.
class ScaleGuard {
public:
    explicit ScaleGuard(double scale) { installer::SetLayoutScale(scale); }
    ~ScaleGuard() { installer::SetLayoutScale(1.0); }
};

TEST(ScaleLayoutTest, EveryNumberIsMultipliedAndRounded) {
    ScaleGuard scale(1.25);
    // 354 * 1.25 = 442.5 goes down to 442 and 318 * 1.25 = 397.5 goes up to 398. Positions are
    // rounded like sizes: 263 * 1.25 = 328.75 becomes 329.
    std::array<LayoutRecord, 2> layout{{{0, 0, 354, 318}, {184, 263, 75, 25}}};
    installer::ScaleLayout(layout);
    EXPECT_EQ(layout[0], (LayoutRecord{0, 0, 442, 398}));
    EXPECT_EQ(layout[1], (LayoutRecord{230, 329, 94, 31}));
}

TEST(ProgressFillTest, FillsTheShareOfTheInnerWidth) {
    // Of the 201 pixels 199 can be filled: 8 / 15 * 199 is about 106.13, hence 106. A count beyond
    // the total, 40 of 15, is held at 199.
    EXPECT_EQ(installer::ProgressFill(8, 15, 201), 106);
    EXPECT_EQ(installer::ProgressFill(0, 15, 201), 0);
    EXPECT_EQ(installer::ProgressFill(15, 15, 201), 199);
    EXPECT_EQ(installer::ProgressFill(40, 15, 201), 199);
}

// Where the pixels of a colour lie inside the face (the edges left out).
QRect PixelsOf(const QImage& image, QColor colour) {
    // Starts as a null rectangle, which a union ignores, so the first match sets the box and later
    // ones grow it. Without a match it stays empty.
    QRect box;
    for (int y = 4; y < image.height() - 4; ++y) {
        for (int x = 4; x < image.width() - 4; ++x) {
            if (image.pixelColor(x, y) == colour) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// The magenta ground matches none of the colours the tests look for. Antialiasing is off because
// PixelsOf compares exact colours, and blended glyph edges would be missed.
QImage Button(const installer::ButtonLook& look) {
    QImage image(75, 25, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    QFont font = installer::NormalFont();
    font.setStyleStrategy(QFont::NoAntialias);
    installer::DrawButton(painter, image.size(), QStringLiteral("Install"), font, look);
    return image;
}

TEST(DrawButtonTest, APressedButtonShowsItsCaptionOnePixelLowerAndFurtherRight) {
    const QImage raised = Button({});
    const QImage pressed = Button({true, false, false, true});
    const QRect up = PixelsOf(raised, Qt::black);
    ASSERT_FALSE(up.isEmpty());
    EXPECT_EQ(PixelsOf(pressed, Qt::black), up.translated(1, 1));
    const QColor grey(128, 128, 128);
    // Raised: inner shadow along the bottom; pressed: along the top.
    EXPECT_EQ(raised.pixelColor(10, 22), grey);
    EXPECT_NE(raised.pixelColor(10, 2), grey);
    EXPECT_EQ(pressed.pixelColor(10, 2), grey);
    EXPECT_NE(pressed.pixelColor(10, 22), grey);
}

TEST(DrawButtonTest, ADisabledButtonIsEmbossed) {
    const QImage disabled = Button({false, true, false, true});
    const QRect grey = PixelsOf(disabled, QColor(128, 128, 128));
    const QRect white = PixelsOf(disabled, Qt::white);
    ASSERT_FALSE(grey.isEmpty());
    // The white copy of the caption reaches one pixel further right and down than the grey one.
    // Bounding boxes are compared, not the shapes of the letters.
    EXPECT_EQ(white, grey.translated(1, 1));
    EXPECT_TRUE(PixelsOf(disabled, Qt::black).isEmpty());
}

TEST(KitButtonTest, ADoubleClickPressesTwice) {
    QWidget parent;
    installer::KitButton* button =
        installer::CreateButton(installer::SetupFlavor(), &parent, 1, QStringLiteral("OK"), QRect(0, 0, 75, 25), true);
    parent.show();
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    // The events a quick double click brings: press, release, double click, release.
    const QPointF at(10, 10);
    // `held` is the set of buttons still down after the event, so a release passes none although
    // the left button caused it.
    const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent event(type, at, button->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(button, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    // Qt reports the second press of a quick pair as a double click. If the button did not take it
    // as a press, the release after it would complete nothing and the count would be 1.
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(button->property("windowClass").toString(), QStringLiteral("QuenmarkBTN1"));
}

// QWidget::size leaves out the frame, while the expected numbers in these tests include it.
QSize OuterSize(const QWidget& window) {
    return platform::OuterFromClient(QRect(QPoint(0, 0), window.size()), platform::FrameKind::Dialog).size();
}

TEST(ProblemWindowTest, KindFourIsTallerAndEveryKindHasItsLines) {
    using installer::ProblemKind;
    const struct {
        ProblemKind kind;
        QSize outer;
        const char* first;
    } cases[] = {
        {ProblemKind::CannotCreateFolder, {311, 134}, "Can not create folder:"},
        {ProblemKind::NotEnoughSpace, {311, 134}, "Not enough disk space on drive /home:"},
        {ProblemKind::ExistingCopy, {311, 134}, "Existing copy of Vexaview in:"},
        {ProblemKind::CannotFindFile, {371, 167}, "Setup can not find the file:"},
        {ProblemKind::CannotCopyFile, {311, 134}, "Can not copy file:"},
    };
    for (const auto& c : cases) {
        const QString detail = c.kind == ProblemKind::NotEnoughSpace ? QStringLiteral("/home") : QStringLiteral("/x/");
        installer::ProblemWindow window(nullptr, c.kind, detail);
        EXPECT_EQ(OuterSize(window), c.outer);
        const QStringList lines = installer::ProblemLines(c.kind, detail);
        EXPECT_EQ(lines.first(), QString::fromUtf8(c.first));
        EXPECT_EQ(lines.size(), c.kind == ProblemKind::CannotFindFile ? 5 : 3);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Setup - Problem"));
    }
    EXPECT_EQ(installer::ProblemLines(ProblemKind::NotEnoughSpace, QStringLiteral("/")).value(1),
              QStringLiteral("Vexaview 2.2 requires 1400 KB"));
}

TEST(ProblemWindowTest, SitsLeftOfItsOwnerAndStaysOnTheScreen) {
    // The window starts 150 left of the owner and 83 below its top: 400 - 150 = 250 and 200 + 83 =
    // 283. In the last case 700 + 83 = 783 lies below a screen of height 768, so the window is
    // moved up to end at the bottom: 768 - 167 = 601.
    EXPECT_EQ(installer::ProblemWindow::PlaceBeside(QRect(400, 200, 354, 318), 134, 768), QPoint(250, 283));
    EXPECT_EQ(installer::ProblemWindow::PlaceBeside(QRect(150, 200, 354, 318), 134, 768), QPoint(0, 283));
    EXPECT_EQ(installer::ProblemWindow::PlaceBeside(QRect(400, 700, 354, 318), 167, 768), QPoint(250, 601));
}

TEST(ProblemWindowTest, ShowProblemBlocksTheOwnerUntilClosed) {
    QWidget owner;
    owner.show();
    bool ownerBlockedMeanwhile = false;
    // ShowProblem does not return until its window is closed, so the reaction has to be queued
    // before the call. The timer fires inside the modal loop, and the Return key is what lets
    // ShowProblem come back.
    QTimer::singleShot(0, [&] {
        auto* problem = owner.findChild<installer::ProblemWindow*>();
        ASSERT_NE(problem, nullptr);
        ownerBlockedMeanwhile = QApplication::activeModalWidget() == problem;
        QTest::keyClick(problem, Qt::Key_Return);
    });
    installer::ShowProblem(&owner, installer::ProblemKind::ExistingCopy, QStringLiteral("/opt/v/"));
    EXPECT_TRUE(ownerBlockedMeanwhile);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(owner.findChild<installer::ProblemWindow*>(), nullptr);

    // Here the answer is a queued press instead of a timer. The queue being empty afterwards shows
    // that the window used it up.
    installer::SetPresses({QStringLiteral("OK")});
    installer::ShowProblem(&owner, installer::ProblemKind::CannotCopyFile, QStringLiteral("/src/x"));
    EXPECT_TRUE(installer::PendingPresses().isEmpty());
}

TEST(ProgressWindowTest, TitlesOfTheTwoPrograms) {
    installer::ProgressWindow setup(installer::SetupFlavor());
    EXPECT_EQ(setup.windowTitle(), QStringLiteral("Setup - Progress"));
    EXPECT_EQ(setup.title(), QStringLiteral("Installing Vexaview 2.2"));
    EXPECT_EQ(OuterSize(setup), QSize(230, 107));
    installer::ProgressWindow uninstall(installer::UninstallFlavor());
    EXPECT_EQ(uninstall.windowTitle(), QStringLiteral("Uninstall - Progress"));
    EXPECT_EQ(uninstall.title(), QStringLiteral("UnInstalling Vexaview"));
    // The user cannot close it.
    uninstall.show();
    // QWidget::close only sends a close event, which the window can refuse by ignoring it.
    uninstall.close();
    EXPECT_TRUE(uninstall.isVisible());
}

TEST(FinishedWindowTest, UninstallWithoutAPathShowsTheShortForm) {
    // The short form needs both the uninstall flavor and an empty path: a path brings the taller
    // form with the lines about remaining files, and setup keeps the full form without one.
    installer::FinishedWindow shortForm(installer::UninstallFlavor(), QString());
    EXPECT_TRUE(shortForm.shortForm());
    EXPECT_EQ(OuterSize(shortForm), QSize(372, 104));
    EXPECT_EQ(shortForm.findChild<QWidget*>(QStringLiteral("OK"))->y(), 49);
    EXPECT_EQ(shortForm.lines(), QStringList{QStringLiteral("Vexaview has been removed from your computer.")});

    installer::FinishedWindow full(installer::UninstallFlavor(), QStringLiteral("/opt/v/"));
    EXPECT_EQ(OuterSize(full), QSize(372, 161));
    EXPECT_EQ(full.lines().value(1), QStringLiteral("Some files (probably pictures) were not removed."));
    EXPECT_EQ(full.lines().value(3), QStringLiteral("/opt/v/"));

    installer::FinishedWindow setup(installer::SetupFlavor(), QString());
    EXPECT_FALSE(setup.shortForm());
    EXPECT_EQ(setup.windowTitle(), QStringLiteral("Setup - Finished"));
}

TEST(FinishedWindowTest, ClosingItEndsTheProgramOnce) {
    installer::FinishedWindow* window =
        installer::ShowFinished(installer::SetupFlavor(), QStringLiteral("/opt/v/Vexaview.exe"));
    QSignalSpy finished(window, &installer::FinishedWindow::finished);
    QPointer<installer::FinishedWindow> alive(window);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(finished.count(), 1);
    // Closing only schedules the deletion, and no event loop runs here to carry it out, so the
    // deferred deletes are sent by hand. The QPointer turns null once the window is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST(TypingLimitTest, TypingStopsAtTheLimitButTheProgramsTextKeepsEveryCharacter) {
    QLineEdit field;
    installer::LimitTyping(&field, 10);
    field.show();
    QTest::keyClicks(&field, QStringLiteral("abcdefghijkl"));
    EXPECT_EQ(field.text(), QStringLiteral("abcdefghij"));
    EXPECT_EQ(installer::TypingLimitOf(&field), 10);

    // The limit binds the user, not the program: all 26 characters must stay although the limit is
    // 10. QLineEdit's own maxLength would cut text set from code as well.
    const QString longer = QStringLiteral("/a/folder/longer/than/ten/");
    installer::SetFieldText(&field, longer);
    EXPECT_EQ(field.text(), longer);
    // Above the limit nothing can be added, by key or by insertion (as a paste does), at any place.
    QTest::keyClick(&field, Qt::Key_End);
    QTest::keyClicks(&field, QStringLiteral("x"));
    field.insert(QStringLiteral("pasted"));
    QTest::keyClick(&field, Qt::Key_Home);
    QTest::keyClicks(&field, QStringLiteral("y"));
    EXPECT_EQ(field.text(), longer);
    // Deleting works, and what was deleted cannot be typed back while the text is still too long.
    QTest::keyClick(&field, Qt::Key_End);
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), longer.chopped(1));
    // After the deletion 25 characters remain, still above 10, so even a key that would only
    // restore the old text is refused.
    QTest::keyClicks(&field, QStringLiteral("/"));
    EXPECT_EQ(field.text(), longer.chopped(1));
    // Selected text is replaced as long as the result is no longer than before.
    field.selectAll();
    // The first key replaces all 25 selected characters with one, and from there the limit of 10
    // applies as usual: after the five letters only five of the six digits fit.
    QTest::keyClicks(&field, QStringLiteral("short"));
    EXPECT_EQ(field.text(), QStringLiteral("short"));
    QTest::keyClicks(&field, QStringLiteral("123456"));
    EXPECT_EQ(field.text(), QStringLiteral("short12345"));
}

TEST(FittingFontTest, ShrinksOnlyTextThatWouldNotFit) {
    const QFont font = installer::NormalFont();
    const QString line = QStringLiteral("It is not necessary to exit other programs or restart your computer.");
    const int natural = QFontMetrics(font).horizontalAdvance(line);
    EXPECT_EQ(installer::FittingFont(font, line, natural).pixelSize(), font.pixelSize());
    const QFont fitted = installer::FittingFont(font, line, natural * 3 / 4);
    EXPECT_LT(fitted.pixelSize(), font.pixelSize());
    EXPECT_LE(QFontMetrics(fitted).horizontalAdvance(line), natural * 3 / 4);
}

TEST(CycleTargetTest, TabWrapsAndShiftTabFromOutsideGoesToTheLastButOne) {
    QWidget a, b, c, outside;
    const QList<QWidget*> cycle{&a, &b, &c};
    struct Case {
        QWidget* from;
        bool next;
        QWidget* to;
    };
    // The results match stepping the index by one and wrapping at 3, where a widget outside the
    // cycle, or null, has index -1. Tab then gives -1 + 1 = 0, which is `a`; Shift+Tab gives -2,
    // which wraps to 1, which is `b`.
    const Case cases[] = {{&a, true, &b},  {&c, true, &a},  {&outside, true, &a},  {nullptr, true, &a}, {&b, false, &a},
                          {&a, false, &c}, {&c, false, &b}, {&outside, false, &b}, {nullptr, false, &b}};
    for (const Case& test : cases) {
        EXPECT_EQ(installer::CycleTarget(cycle, test.from, test.next), test.to)
            << cycle.indexOf(test.from) << (test.next ? " Tab" : " Shift+Tab");
    }
}

} // namespace
