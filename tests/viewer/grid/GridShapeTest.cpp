/*
 * Checks the arithmetic that lays camera pictures out in a grid, and the status line of a single
 * cell. The layout tests go from choosing the number of columns, through the rectangle of each
 * cell, to moving between cells and fitting a picture into a box; they are plain calls with sizes
 * and need no window. CellStatus is different in that it remembers the last outcome, so its texts
 * must be fed in order.
 */
#include "viewer/grid/GridShape.h"
#include "viewer/grid/CellStatus.h"
#include "viewer/util/AgeText.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

// Width over height of the pictures the layouts are computed for.
constexpr double k43 = 4.0 / 3.0;

// In the last row three columns leave 300 - 40 = 260 for the height, a picture of about 346 x 260.
// Two columns need two rows of 150 - 40 = 110, and one column three rows of 60, both far smaller.
TEST(GridShapeTest, AutoColumnsMakeThePicturesAsLargeAsTheAreaAllows) {
    const struct {
        int count;
        QSize area;
        int textHeight;
        int columns;
    } cases[] = {
        {0, {800, 600}, 0, 1},    {1, {800, 600}, 30, 1},
        {2, {800, 600}, 0, 1},    // 400x300 side by side or stacked: the fewest columns win
        {2, {1600, 600}, 0, 2},   // a wide window
        {2, {400, 900}, 0, 1},    // a tall one stacks them
        {4, {800, 600}, 0, 2},    // 2 x 2
        {5, {800, 600}, 0, 2},    // 267x200 in three rows beats 266x200 in two
        {9, {900, 675}, 0, 3},    // 3 x 3 exactly
        {36, {1280, 900}, 30, 6}, // 6 x 6
        {36, {1920, 600}, 0, 9},  // a very wide screen takes more columns than the View menu offers
        {3, {1200, 300}, 40, 3},  // text under each picture counts against the rows
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AutoColumns(c.count, c.area, k43, c.textHeight), c.columns)
            << c.count << " in " << c.area.width() << "x" << c.area.height();
    }
}

TEST(GridShapeTest, CellsFillTheAreaWithoutGapsOrOverlaps) {
    // Neither 21, 7 nor 3 rows divide a height of 757, so the leftover pixels must go to some
    // cells. The 21 cells fill their last row with 1, 3 and 7 columns alike, which lets the sum of
    // the cells equal the whole area.
    const QSize area(1001, 757);
    for (const int columns : {1, 3, 7}) {
        const GridShape shape = ShapeFor(21, columns, area, k43, 0);
        long long covered = 0;
        for (int i = 0; i < shape.count; ++i) {
            const QRect cell = CellRect(shape, i, area);
            ASSERT_FALSE(cell.isEmpty()) << i;
            EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(cell)) << i;
            for (int j = 0; j < i; ++j) {
                EXPECT_FALSE(cell.intersects(CellRect(shape, j, area))) << i << " and " << j;
            }
            covered += static_cast<long long>(cell.width()) * cell.height();
        }
        // The cells lie inside the area and do not overlap, so an equal sum of their areas rules
        // out gaps.
        EXPECT_EQ(covered, static_cast<long long>(area.width()) * area.height()) << columns;
    }
    // Index 3 has a place in the 2 x 2 layout but no camera among the three, so its rectangle is
    // empty.
    EXPECT_TRUE(CellRect(ShapeFor(3, 2, area, k43, 0), 3, area).isEmpty());
    // Zero columns asks for the automatic choice, which is 2 for five pictures, as in the table
    // above.
    EXPECT_EQ(ShapeFor(5, 0, QSize(800, 600), k43, 0).columns, 2);
    EXPECT_EQ(ShapeFor(5, 4, QSize(800, 600), k43, 0).columns, 4) << "a chosen number stays";
}

TEST(GridShapeTest, ArrowsMoveBetweenCellsAndStopAtTheEdges) {
    const GridShape shape{7, 3}; // rows: 0 1 2 / 3 4 5 / 6
    const struct {
        int from, dx, dy, to;
    } cases[] = {
        {0, 1, 0, 1}, {2, 1, 0, 2}, {0, -1, 0, 0}, {0, 0, -1, 0},
        {1, 0, 1, 4}, {4, 0, 1, 4}, // nothing below 4 in the short last row
        {3, 0, 1, 6}, {6, 1, 0, 6}, {6, 0, -1, 3}, {5, -1, 0, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StepCell(shape, c.from, c.dx, c.dy), c.to) << c.from << " by " << c.dx << "," << c.dy;
    }
    // A grid without cells has nowhere to go, so the answer is -1 and not the index passed in.
    EXPECT_EQ(StepCell(GridShape{0, 1}, 0, 1, 0), -1);
}

TEST(GridShapeTest, FitInsideKeepsTheAspect) {
    EXPECT_EQ(FitInside({400, 400}, k43), QSize(400, 300));
    EXPECT_EQ(FitInside({400, 150}, k43), QSize(200, 150));
    EXPECT_EQ(FitInside({640, 480}, k43), QSize(640, 480));
    // A width of 1 gives a height of 0.75, which must come out as 1 so that a box with room in it
    // does not yield an empty size.
    EXPECT_EQ(FitInside({1, 100}, k43), QSize(1, 1));
    EXPECT_TRUE(FitInside({0, 100}, k43).isEmpty());
}

TEST(CellStatusTest, AFailureShowsUntilTheCameraAnswersAgain) {
    // One object goes through all the steps, so a row's result depends on the rows before it:
    // "connecting..." shows the failure because "bad URL path" came earlier.
    CellStatus status;
    EXPECT_FALSE(status.Failed());
    EXPECT_EQ(status.Line(kAgeNotMeasured), QString());
    const struct {
        const char* text;
        bool failed;
        const char* line;
    } steps[] = {
        {"getting DNS...", false, ""},
        {" 42% of 12.3KB ", false, ""},
        {"bad URL path", true, "bad URL path"},
        {"connecting...", true, "bad URL path"}, // a new check keeps the last outcome
        {"aborting...", true, "bad URL path"},
        {"same age", false, ""},
        {"timeout", true, "timeout"},
        {"finished", false, ""},
        {"bad image", true, "bad image"},
        {"connection refused", true, "connection refused"},
        {"same image", false, ""},
    };
    for (const auto& step : steps) {
        status.TakeText(QString::fromLatin1(step.text));
        EXPECT_EQ(status.Failed(), step.failed) << step.text;
        EXPECT_EQ(status.Line(kAgeNotMeasured), QString::fromLatin1(step.line)) << step.text;
    }
    status.TakeText(QStringLiteral("bad URL"));
    // A picture clears the failure without any text. The line is then free for the age, where an
    // unknown age has words of its own while one that was not measured stays blank.
    status.PictureArrived();
    EXPECT_FALSE(status.Failed());
    EXPECT_EQ(status.Line(kAgeUnknown), QStringLiteral("age unknown"));
}

} // namespace
} // namespace vexa
