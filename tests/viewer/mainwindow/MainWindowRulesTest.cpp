// The main window's rules that need no window: pane sizes, where a camera
// window opens and how it is shown, names typed in place, the questions of Delete.
#include "viewer/mainwindow/CameraListView.h"
#include "viewer/mainwindow/CameraWindowOpening.h"
#include "viewer/mainwindow/CommandQuestions.h"
#include "viewer/mainwindow/MainLayout.h"
#include "viewer/storage/CameraRecord.h"
#include "viewer/util/CodePage.h"

#include <climits>
#include <gtest/gtest.h>

namespace vexa {
namespace {

// The minimum is 280 by 260 times the scale. The name column gets what the other columns leave,
// less a fixed 14 and a strip of 16 that scales: at 1.25 the strip is 20, so 600 - 300 - 14 - 20 =
// 266. The other widths are passed in as measured and are not scaled again.
TEST(MainLayoutTest, SizesScaleWithTheScreensDensity) {
    const struct {
        double scale;
        QSize minimum;
        int nameColumn; // window 600 wide, the other columns 100, 80 and 120
    } cases[] = {
        {1.0, {280, 260}, 600 - 300 - 14 - 16},
        {1.25, {350, 325}, 600 - 300 - 14 - 20},
        {1.5, {420, 390}, 600 - 300 - 14 - 24},
        {2.0, {560, 520}, 600 - 300 - 14 - 32},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MinimumMainSize(c.scale), c.minimum) << c.scale;
        EXPECT_EQ(MonitorNameColumnWidth(600, {100, 80, 120}, c.scale), c.nameColumn) << c.scale;
    }
    // 200 - 300 - 14 - 16 would be -130, which is raised to 0.
    EXPECT_EQ(MonitorNameColumnWidth(200, {100, 80, 120}, 1.0), 0) << "never negative";
}

// The measuring function is passed in, so no font is needed. At 7 per character the results give
// away the length of each sample text.
TEST(MainLayoutTest, MonitorColumnsAreMeasuredOnTheirLongestTexts) {
    const std::array<int, 3> widths = MonitorColumnWidths([](const QString& text) { return 7 * int(text.size()); });
    // The third sample has 18 characters and two spaces on either side, 22 in all, so the spaces
    // act as a margin in the column.
    EXPECT_EQ(widths, (std::array<int, 3>{7 * 18, 7 * 13, 7 * 22}));
    EXPECT_EQ(kMonitorColumnSamples[2], QStringLiteral("  connection refused  "));
}

// The camera list's minimum is 50 times the scale, and what it lacks is taken from the monitor
// panel, so the sum of both heights stays the same. With 30 and 100 at scale 2.0 the list lacks 70
// and the result is 100 and 30. With 10 and 15 it lacks 40 but the panel has only 15, so the panel
// ends at 0 and the list stays below its minimum.
TEST(MainLayoutTest, TheMonitorPanelGivesWayWhenTheCameraListWouldBeTooLow) {
    const struct {
        PaneHeights before;
        double scale;
        PaneHeights after;
    } cases[] = {
        {{120, 100}, 1.0, {120, 100}}, // enough room
        {{50, 100}, 1.0, {50, 100}},   // exactly the minimum
        {{30, 100}, 1.0, {50, 80}},    // gives way by the shortfall
        {{30, 100}, 2.0, {100, 30}},   // scaled minimum of 100
        {{10, 15}, 1.0, {25, 0}},      // gives all it has
    };
    for (const auto& c : cases) {
        const PaneHeights after = GiveWayToCameraList(c.before, c.scale);
        EXPECT_EQ(after.cameraList, c.after.cameraList) << c.before.cameraList << " " << c.scale;
        EXPECT_EQ(after.monitor, c.after.monitor) << c.before.cameraList << " " << c.scale;
    }
}

// Group 0 uses the remembered place, group 1 the top left corner and group 2 the centre. The size
// has to be limited before the position is worked out: a width of 2000000 becomes 1280 first, and
// centring then gives a left edge of 0. A left edge of INT_MAX - 10 plus a width of 400 does not
// fit in 32 bits, so that row also catches a sum made in plain int.
TEST(CameraWindowBoundsTest, PlacesByTheOpeningGroupAndKeepsEvenDamagedBoundsOnTheScreen) {
    const QSize screen(1280, 900);
    const struct {
        int group;
        std::int32_t left, top, width, height;
        QRect expected;
    } cases[] = {
        {0, 100, 50, 328, 316, {100, 50, 328, 316}},
        {1, 100, 50, 328, 316, {0, 0, 328, 316}},
        {2, 100, 50, 328, 316, {(1280 - 328) / 2, (900 - 316) / 2, 328, 316}},
        {0, 1200, 850, 328, 316, {1280 - 328, 900 - 316, 328, 316}}, // pulled back onto the screen
        {0, -500, -20, 328, 316, {0, 0, 328, 316}},
        {7, 100, 50, 328, 316, {100, 50, 328, 316}}, // an unknown group opens at the remembered place
        // Bounds a damaged or foreign record may hold: no overflow, nothing larger than the screen.
        {0, INT_MAX, INT_MAX, INT_MAX, INT_MAX, {0, 0, 1280, 900}},
        {0, INT_MIN, INT_MIN, INT_MIN, INT_MIN, {0, 0, 1, 1}},
        {2, 0, 0, 2000000, 316, {0, (900 - 316) / 2, 1280, 316}},
        {0, INT_MAX - 10, 10, 400, 300, {1280 - 400, 10, 400, 300}},
    };
    for (const auto& c : cases) {
        CameraRecord record;
        record.WinLeft = c.left;
        record.WinTop = c.top;
        record.WinWidth = c.width;
        record.WinHeight = c.height;
        EXPECT_EQ(CameraWindowBounds(record, c.group, screen), c.expected)
            << "group " << c.group << " at " << c.left << "," << c.top << " " << c.width << "x" << c.height;
    }
}

// The tray outranks everything. After it, a window opens minimized only if all are minimized and
// new ones are to follow them, and minAllHide then chooses between Minimized and MinimizedOnly.
// Otherwise the foreground flag chooses between Active and InFront. The state of all being
// minimized is left only when a window is really shown while it holds, which is why the tray row
// expects false although allMinimized is set.
TEST(DecideShowingTest, FollowsTheTrayTheMinimizedGroupAndWhoAskedForTheWindow) {
    const struct {
        ShowingState state;
        ShowAs how;
        bool leave;
    } cases[] = {
        // inTray, allMinimized, minAllNew, minAllHide, foreground
        {{true, true, true, false, true}, ShowAs::Hidden, false},
        {{true, false, false, false, false}, ShowAs::Hidden, false},
        {{false, true, true, false, true}, ShowAs::Minimized, false},
        {{false, true, true, true, false}, ShowAs::MinimizedOnly, false},
        {{false, true, false, false, true}, ShowAs::Active, true},
        {{false, false, false, false, true}, ShowAs::Active, false},
        // The monitor's windows come in front without the keyboard focus.
        {{false, false, false, false, false}, ShowAs::InFront, false},
        {{false, true, false, true, false}, ShowAs::InFront, true},
    };
    int row = 0;
    for (const auto& c : cases) {
        const ShowDecision decision = DecideShowing(c.state);
        EXPECT_EQ(decision.how, c.how) << "row " << row;
        EXPECT_EQ(decision.leaveAllMinimized, c.leave) << "row " << row;
        ++row;
    }
    // The delay grows by two per place, so the third in line, index 2, waits 4.
    EXPECT_EQ(StaggeredDelay(0), 0);
    EXPECT_EQ(StaggeredDelay(2), 4);
}

// The limit is 40 encoded bytes, not 40 characters, and a character is never split. Fourteen
// characters of three bytes need 42, so 13 stay with 39 bytes; one "x" and ten of four bytes need
// 41, so nine stay with 37 bytes. Only spaces at the end are dropped: leading spaces and a
// trailing tab are kept, and a name of nothing but spaces becomes empty.
TEST(CameraNameFromEditTest, DropsTrailingSpacesAndCutsToWhatTheFileHolds) {
    const struct {
        QString typed;
        QString stored;
    } cases[] = {
        {QStringLiteral("Harbour"), QStringLiteral("Harbour")},
        {QStringLiteral("Harbour   "), QStringLiteral("Harbour")},
        {QStringLiteral("  Harbour"), QStringLiteral("  Harbour")},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("Pier\t"), QStringLiteral("Pier\t")},
        {QString(50, QLatin1Char('x')), QString(40, QLatin1Char('x'))},
        {QString(39, QLatin1Char('x')) + QStringLiteral("     "), QString(39, QLatin1Char('x'))},
        {QStringLiteral("\"Quoted\" / a\\b"), QStringLiteral("\"Quoted\" / a\\b")},
        {QString(14, QChar(0x6771)), QString(13, QChar(0x6771))}, // three bytes each: 13 fit in 40
        {QStringLiteral("x") + QString::fromUcs4(U"\U0001F4F7", 1).repeated(10),
         QStringLiteral("x") + QString::fromUcs4(U"\U0001F4F7", 1).repeated(9)}, // four bytes each
    };
    for (const auto& c : cases) {
        const QString name = CameraNameFromEdit(c.typed);
        EXPECT_EQ(name, c.stored) << c.typed.toStdString();
        // Measured after encoding, because the character count says nothing about the room a name
        // takes in the record.
        EXPECT_LE(EncodeCodePage(name).size(), 40);
    }
}

TEST(CommandQuestionsTest, DeleteAsksByNameOrByCount) {
    // Quotes inside the name go into the question unchanged.
    EXPECT_EQ(DeleteCamerasQuestion(1, QStringLiteral("Pier \"north\"")),
              QStringLiteral("Are you sure you want to delete the camera \"Pier \"north\"\"?"));
    // With more than one camera the name passed in is ignored and the count takes its place.
    EXPECT_EQ(DeleteCamerasQuestion(12, QStringLiteral("Pier")),
              QStringLiteral("Are you sure you want to delete the 12 selected cameras?"));
    EXPECT_EQ(DeleteCabinetQuestion(QStringLiteral("Weather")),
              QStringLiteral("Are you sure you want to delete the cabinet \"Weather\" and all it's contents?"));
}

} // namespace
} // namespace vexa
