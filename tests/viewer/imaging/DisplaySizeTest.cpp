#include "viewer/imaging/DisplaySize.h"

#include <gtest/gtest.h>

using namespace vexa;

TEST(FitPictureSize, TheSideThatChangedMoreLeadsAndTheOtherKeepsTheAspect) {
    struct Row {
        const char* name;
        PictureSize available, picture, expected;
    } const rows[] = {
        {"right border dragged", {400, 240}, {320, 240}, {400, 300}},
        {"bottom border dragged", {320, 300}, {320, 240}, {400, 300}},
        {"tie keeps the height", {330, 250}, {320, 240}, {333, 250}},
        {"thumbnail of 640x480", {186, 136}, {640, 480}, {186, 140}},
        {"shrunk to a sliver", {300, 1}, {320, 240}, {1, 1}},
        {"no picture yet", {186, 136}, {0, 0}, {186, 136}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FitPictureSize(row.available, row.picture), row.expected) << row.name;
    }
}

TEST(ThumbnailHeight, FollowsThePictureAndAddsWhatIsShown) {
    EXPECT_EQ(ThumbnailHeight({640, 480}, 0, 0, 0), 163);
    EXPECT_EQ(ThumbnailHeight({0, 0}, 0, 0, 0), 163);
    EXPECT_EQ(ThumbnailHeight({0, 0}, 21, 30, 20), 163 + 21 + 30 + 20);
    EXPECT_EQ(ThumbnailHeight({352, 288}, 0, 0, 0), 150 + 26); // 183 / (352 / 288) = 149.7
    EXPECT_EQ(ThumbnailHeight({300, 400}, 0, 0, 19), 244 + 26 + 19);
}
