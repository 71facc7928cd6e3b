#include "viewer/imaging/Gamma.h"

#include <gtest/gtest.h>

using namespace vexa;

TEST(GammaTable, GivesTheDocumentedValues) {
    struct Row {
        int position;
        int in;
        int out;
    } const rows[] = {
        {200, 1, 16},  {200, 64, 128}, {200, 128, 181}, {200, 200, 226}, {50, 1, 0},    {50, 64, 16},
        {50, 128, 64}, {50, 200, 157}, {1, 254, 172},   {1, 200, 0},     {100, 77, 77},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MakeGammaTable(row.position)[row.in], row.out) << row.position << " " << row.in;
    }
}

TEST(GammaTable, EndsStayFixedAndNeutralIsIdentity) {
    for (int position = kGammaMin; position <= kGammaMax; ++position) {
        const GammaTable table = MakeGammaTable(position);
        ASSERT_EQ(table[0], 0) << position;
        ASSERT_EQ(table[255], 255) << position;
    }
    const GammaTable neutral = MakeGammaTable(kGammaNeutral);
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(neutral[v], v);
    }
}

TEST(ApplyGamma, ChangesACopyOnlyAndAllChannelsAlike) {
    RgbPicture picture(2, 1);
    picture.pixels = {1, 64, 128, 200, 0, 255};
    const RgbPicture adjusted = ApplyGamma(picture, 200);
    EXPECT_EQ(adjusted.pixels, (std::vector<std::uint8_t>{16, 128, 181, 226, 0, 255}));
    EXPECT_EQ(picture.pixels, (std::vector<std::uint8_t>{1, 64, 128, 200, 0, 255}));
}

TEST(GammaText, TwoDecimals) {
    EXPECT_EQ(GammaText(100), QStringLiteral("1.00"));
    EXPECT_EQ(GammaText(150), QStringLiteral("1.50"));
    EXPECT_EQ(GammaText(1), QStringLiteral("0.01"));
    EXPECT_EQ(GammaText(700), QStringLiteral("7.00"));
}
