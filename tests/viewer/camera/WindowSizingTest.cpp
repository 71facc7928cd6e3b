// The camera window's size rules on plain sizes, with the classic 96-dpi frame.
#include "viewer/camera/WindowSizing.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace vexa {

// Readable failure messages.
void PrintTo(const PictureSize& size, std::ostream* out) {
    *out << size.width << "x" << size.height;
}

namespace {

constexpr FrameExtent kFrame{8, 27}; // 2 x 4 wide; 2 x 4 + 18 + 1 high
// The three numbers are the heights of gamma panel, status panel and menu, and zero means not
// shown. Menu and status take 50 pixels together, all three 71.
constexpr ShownParts kNoParts{};
constexpr ShownParts kMenuAndStatus{0, 30, 20};
constexpr ShownParts kAllParts{kGammaPanelHeight, 30, 20};

TEST(FitPictureTarget, KeepsTheDraggedSideAndFollowsWithTheAspect) {
    struct Case {
        const char* what;
        PictureSize window;
        ShownParts parts;
        PictureSize picture;
        std::optional<PictureSize> target;
    };
    // The room is the window less frame and parts; the side that differs more from the picture in
    // pixels is kept. 408 x 317 leaves 400 x 240: the width is off by 80 and the height by 0, so
    // 400 stays and the height becomes 300. 338 x 327 leaves 330 x 250, both off by 10, so 250
    // stays and the width becomes 333. The sliver keeps 592 of 4000, which scales a height of 1 to
    // 0.15 and so to no pixel.
    const Case cases[] = {
        {"the picture's own outline", {328, 317}, kMenuAndStatus, {320, 240}, PictureSize{320, 240}},
        {"right border dragged", {408, 317}, kMenuAndStatus, {320, 240}, PictureSize{400, 300}},
        {"bottom border dragged", {328, 377}, kMenuAndStatus, {320, 240}, PictureSize{400, 300}},
        {"a tie keeps the height", {338, 327}, kMenuAndStatus, {320, 240}, PictureSize{333, 250}},
        {"every shown part is taken off the height", {328, 338}, kAllParts, {320, 240}, PictureSize{320, 240}},
        {"no parts", {328, 267}, kNoParts, {320, 240}, PictureSize{320, 240}},
        // 186 wide (a 194 window) and 139.5 high, rounded to 140.
        {"thumbnail bounds of a 4:3 picture", {194, 213}, kMenuAndStatus, {320, 240}, PictureSize{186, 140}},
        {"no picture yet fills the room", {328, 317}, kMenuAndStatus, {0, 0}, PictureSize{320, 240}},
        {"no height left keeps the picture", {328, 77}, kMenuAndStatus, {320, 240}, std::nullopt},
        {"less than no height", {328, 40}, kMenuAndStatus, {320, 240}, std::nullopt},
        {"no width left keeps the picture", {8, 317}, kMenuAndStatus, {320, 240}, std::nullopt},
        {"a sliver that rounds to no pixel", {600, 317}, kMenuAndStatus, {4000, 1}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitPictureTarget(c.window, kFrame, c.parts, c.picture), c.target) << c.what;
    }
}

TEST(WindowAroundPicture, AddsTheFrameAndEveryShownPart) {
    EXPECT_EQ(WindowAroundPicture({320, 240}, kFrame, kNoParts), (PictureSize{328, 267}));
    // 320 + 8 = 328 wide and 240 + 27 + 71 = 338 high.
    EXPECT_EQ(WindowAroundPicture({320, 240}, kFrame, kAllParts), (PictureSize{328, 338}));
    // A fitted picture and the window around it agree: fitting again changes nothing.
    const PictureSize window = WindowAroundPicture({400, 300}, kFrame, kMenuAndStatus);
    EXPECT_EQ(FitPictureTarget(window, kFrame, kMenuAndStatus, {400, 300}), (PictureSize{400, 300}));
}

TEST(ThumbnailWindowSize, Is194WideWithTheHeightOfThePictureAndItsParts) {
    struct Case {
        PictureSize picture;
        ShownParts parts;
        PictureSize bounds;
    };
    // The height comes from a width of 183 plus 26, not from the 186 and 27 that kFrame would
    // give: a 4:3 picture makes 137 + 26 = 163, while a window around a fitted 186 x 140 would be
    // 167 high. A picture of 0 x 0 counts as 4:3.
    const Case cases[] = {
        {{320, 240}, kNoParts, {194, 163}},                                       // round(183 / (4 / 3)) + 26
        {{320, 240}, kMenuAndStatus, {194, 213}},                                 // plus status panel and menu
        {{320, 240}, kAllParts, {194, 234}},                                      // plus the gamma panel too
        {{200, 200}, kNoParts, {194, 209}},       {{0, 0}, kNoParts, {194, 163}}, // before the first picture
        {{0, 0}, kMenuAndStatus, {194, 213}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThumbnailWindowSize(c.picture, c.parts), c.bounds)
            << c.picture.width << "x" << c.picture.height << " parts " << c.parts.total();
    }
}

TEST(ClientSizeOf, TakesTheFrameOffAndIsNeverNarrowerThanAThumbnail) {
    EXPECT_EQ(ClientSizeOf({328, 317}, kFrame), (PictureSize{320, 290}));
    // 100 is raised to the thumbnail's 194 before the frame comes off, which leaves 186.
    EXPECT_EQ(ClientSizeOf({100, 317}, kFrame), (PictureSize{186, 290}));
    // The height has no such minimum, but 10 - 27 stops at 0.
    EXPECT_EQ(ClientSizeOf({194, 10}, kFrame), (PictureSize{186, 0}));
}

TEST(LayoutClient, PutsMenuAndGammaOnTopAndTheStatusPanelAtTheBottom) {
    const ClientLayout all = LayoutClient({320, 290}, kAllParts);
    EXPECT_EQ(all.menuBar, QRect(0, 0, 320, 20));
    EXPECT_EQ(all.gammaPanel, QRect(0, 20, 320, 21));
    EXPECT_EQ(all.statusPanel, QRect(0, 260, 320, 30));
    // The area starts below menu and gamma panel at 20 + 21 = 41 and ends where the status panel
    // starts, 260 - 41 = 219.
    EXPECT_EQ(all.pictureArea, QRect(0, 41, 320, 219));

    const ClientLayout none = LayoutClient({320, 290}, kNoParts);
    EXPECT_EQ(none.pictureArea, QRect(0, 0, 320, 290));
    EXPECT_EQ(none.menuBar.height(), 0);
    EXPECT_EQ(none.gammaPanel.height(), 0);
    EXPECT_EQ(none.statusPanel.height(), 0);

    // A window lower than its parts leaves the picture area no height, never a negative one.
    EXPECT_EQ(LayoutClient({320, 40}, kAllParts).pictureArea, QRect(0, 41, 320, 0));
}

TEST(ResizeStepFor, RefitsOnlyWhenTheAreaLostThePicturesOutline) {
    // An area equal to the picture needs no step whatever the flag says. This is what ends a
    // refit: once both sizes agree, another resize changes nothing.
    EXPECT_EQ(ResizeStepFor({320, 240}, {320, 240}, false), ResizeStep::None);
    EXPECT_EQ(ResizeStepFor({320, 240}, {320, 240}, true), ResizeStep::None);
    // The flag matters only when the sizes differ: it decides whether the picture is fitted along
    // with the window or the window alone.
    EXPECT_EQ(ResizeStepFor({400, 240}, {320, 240}, false), ResizeStep::FitPictureAndWindow);
    EXPECT_EQ(ResizeStepFor({400, 240}, {320, 240}, true), ResizeStep::FitWindow);
}

TEST(GammaControls, FollowTheTrackBar) {
    // Chained as in the window: the width gives the button's place, and that gives the text's.
    // GammaControlsTest expects the same 222, 266 and 288 from the placed controls.
    EXPECT_EQ(TrackBarWidthInPanel(320), 222);
    EXPECT_EQ(StepRightLeft(222), 266);
    EXPECT_EQ(GammaTextLeft(266), 288);
}

TEST(StatusPanelSizes, AgeColumnFirstHeightAndBottomRow) {
    // The column scales with the dpi from 83 at 96: 83 * 120 / 96 = 103.75 becomes 104. At 144 the
    // exact half 124.5 goes to the even 124, so a rounding that takes halves up would fail here.
    EXPECT_EQ(AgeColumnLeft(96), 83);
    EXPECT_EQ(AgeColumnLeft(120), 104); // 103.75
    EXPECT_EQ(AgeColumnLeft(144), 124); // 124.5, rounded to even
    EXPECT_EQ(InitialStatusPanelHeight(13), 30);
    // 30 - 13 - 15 leaves two pixels below the bottom row.
    EXPECT_EQ(BottomRowTop(30, 13), 15);
}

} // namespace
} // namespace vexa
