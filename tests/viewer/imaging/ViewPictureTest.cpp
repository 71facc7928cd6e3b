// What a camera window paints and what its Save As writes, from the bytes or a picture at hand.
#include "viewer/imaging/ViewPicture.h"
#include "tests/viewer/imaging/TestPictures.h"
#include "viewer/imaging/Gamma.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/imaging/ScalePicture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vexa;

namespace {

double MeanDifference(const RgbPicture& a, const RgbPicture& b) {
    double sum = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int i = 0; i < 3 * a.width; ++i) {
            sum += std::abs(int(a.row(y)[i]) - int(b.row(y)[i]));
        }
    }
    return sum / (3.0 * a.width * a.height);
}

} // namespace

TEST(ViewPicture, PaintedAndSavedFollowTheViewFromBytesOrFromThePictureAtHand) {
    const QByteArray jpeg = EncodeJpeg(test::TexturedPicture(640, 480, 5), 85);
    const RgbPicture full = DecodeJpeg(jpeg).picture;
    const ScreenPicture decoded = DecodeJpegForScreen(jpeg).picture;
    struct Case {
        const char* name;
        PictureSize size;
        bool rescaled;
        int gamma;
        bool exact; // painted exactly as saved (no decoder scaling for this size)
    } cases[] = {
        {"own size", {640, 480}, false, 100, true},        {"own size at 1.50", {640, 480}, false, 150, true},
        {"larger than half", {500, 375}, true, 100, true}, {"enlarged at 0.70", {800, 600}, true, 70, true},
        {"thumbnail", {186, 140}, true, 100, false},       {"thumbnail at 2.00", {186, 140}, true, 200, false},
    };
    for (const Case& c : cases) {
        RgbPicture expected = c.rescaled ? ScaledPicture(full, c.size.width, c.size.height) : full;
        expected = ApplyGamma(expected, c.gamma);
        for (const ScreenPicture* atHand : {static_cast<const ScreenPicture*>(nullptr), &decoded}) {
            const ViewPictureSource source{jpeg, atHand, c.size, c.rescaled, c.gamma};
            const RgbPicture saved = SavedPicture(source);
            EXPECT_TRUE(saved.samePixels(expected)) << c.name;
            const RgbPicture painted = ToRgbPicture(PaintedPicture(source));
            ASSERT_EQ(painted.width, c.size.width) << c.name;
            ASSERT_EQ(painted.height, c.size.height) << c.name;
            if (c.exact) {
                EXPECT_TRUE(painted.samePixels(expected)) << c.name;
            } else {
                EXPECT_LT(MeanDifference(painted, expected), 4.0) << c.name << ": shown from a smaller decode";
            }
        }
    }
    // A frame without bytes is rescaled from the picture it came as.
    const ViewPictureSource frame{QByteArray(), &decoded, {186, 140}, true, 100};
    EXPECT_TRUE(SavedPicture(frame).samePixels(ScaledPicture(full, 186, 140)));
    EXPECT_TRUE(ToRgbPicture(PaintedPicture(frame)).samePixels(ScaledPicture(full, 186, 140)));
    // Bytes that do not decode give nothing to paint or save.
    const QByteArray broken = jpeg.left(200);
    EXPECT_TRUE(PaintedPicture({broken, nullptr, {186, 140}, true, 100}).empty());
    EXPECT_TRUE(SavedPicture({broken, nullptr, {640, 480}, false, 100}).empty());
}
