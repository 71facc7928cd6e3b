/*
 * Converts pictures to QImages and back and checks that no byte changes, that a view points at the
 * picture's own memory, and that an empty picture gives a null image.
 */
#include "viewer/imaging/QImageConvert.h"
#include "tests/viewer/imaging/TestPictures.h"

#include <gtest/gtest.h>

using namespace vexa;

TEST(QImageConvert, RoundTripKeepsEveryByte) {
    const RgbPicture picture = test::NoisePicture(7, 5);
    const QImage image = ToQImage(picture);
    ASSERT_EQ(image.size(), QSize(7, 5));
    // Pixel (2, 1) starts at byte 3 * 2 = 6 of row 1. A swap of red and blue made by both
    // conversions would cancel out in the round trip but shows here.
    EXPECT_EQ(image.pixelColor(2, 1), QColor(picture.row(1)[6], picture.row(1)[7], picture.row(1)[8]));
    EXPECT_TRUE(FromQImage(image).samePixels(picture));
    // Another format is converted on the way in.
    EXPECT_TRUE(FromQImage(image.convertToFormat(QImage::Format_ARGB32)).samePixels(picture));
    EXPECT_TRUE(ToQImage(RgbPicture()).isNull());
}

TEST(QImageConvert, ViewSharesThePicturesBytesWhateverItsRowLength) {
    const RgbPicture picture = test::NoisePicture(7, 5); // 21 bytes a row, not a multiple of 4
    const QImage view = ViewAsQImage(picture);
    ASSERT_EQ(view.size(), QSize(7, 5));
    EXPECT_EQ(view.constBits(), picture.row(0));
    EXPECT_EQ(view.bytesPerLine(), picture.stride);
    EXPECT_TRUE(FromQImage(view).samePixels(picture));
    EXPECT_TRUE(ViewAsQImage(RgbPicture()).isNull());
}
