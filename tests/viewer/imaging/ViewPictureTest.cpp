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

namespace {

// What the window painted before it rescaled in the screen's layout and took the feed's
// scaled decode: 24-bit, from the picture at hand at full size unless the view is at most half
// of it, else from the bytes decoded to cover the view.
ScreenPicture PaintedByTheOldRule(const QByteArray& jpeg, const ScreenPicture* decoded, PictureSize size, bool rescaled,
                                  int gamma) {
    RgbPicture out;
    if (rescaled) {
        const bool smaller =
            decoded != nullptr && 2 * size.width <= decoded->width && 2 * size.height <= decoded->height;
        const RgbPicture from = !jpeg.isEmpty() && (decoded == nullptr || smaller)
                                    ? DecodeJpegAtLeast(jpeg, size.width, size.height).picture
                                    : ToRgbPicture(*decoded);
        out = ScaledPicture(from, size.width, size.height);
    } else {
        out = decoded != nullptr ? ToRgbPicture(*decoded) : DecodeJpeg(jpeg).picture;
    }
    return ToScreenPicture(ApplyGamma(out, gamma));
}

} // namespace

TEST(ViewPicture, PaintsWhatTheOldRulePaintedWhateverDecodeIsAtHand) {
    const QByteArray plain = EncodeJpeg(test::TexturedPicture(640, 480, 8), 85);
    // Stored lying on its side; upright 240 × 320.
    const QByteArray turned = [] {
        const QByteArray stored = EncodeJpeg(test::TexturedPicture(320, 240, 2), 85);
        QByteArray exif("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 32);
        QByteArray out = stored.left(2) + "\xFF\xE1";
        out += static_cast<char>(0);
        out += static_cast<char>(exif.size() + 2);
        return out + exif + stored.mid(2);
    }();
    struct View {
        const char* name;
        const QByteArray& jpeg;
        PictureSize size;
        bool rescaled;
        int gamma;
    } const views[] = {
        {"own size", plain, {640, 480}, false, 100},        {"own size at 0.60", plain, {640, 480}, false, 60},
        {"thumbnail", plain, {178, 134}, true, 100},        {"thumbnail at 1.80", plain, {178, 134}, true, 180},
        {"half exactly", plain, {320, 240}, true, 100},     {"just under half", plain, {316, 237}, true, 130},
        {"larger than half", plain, {500, 375}, true, 100}, {"enlarged", plain, {800, 600}, true, 100},
        {"turned thumbnail", turned, {90, 120}, true, 100}, {"turned at its own size", turned, {240, 320}, false, 100},
    };
    for (const View& v : views) {
        const ScreenDecodeResult full = DecodeJpegForScreen(v.jpeg);
        ASSERT_TRUE(full.ok()) << v.name;
        // The feed's judging decode, made for this view's size and for another one.
        const ScreenDecodeResult forThisView = DecodeJpegForScreenAtLeast(v.jpeg, v.size.width, v.size.height);
        const ScreenDecodeResult forAnother = DecodeJpegForScreenAtLeast(v.jpeg, 1, 1);
        struct AtHand {
            const char* name;
            const ScreenPicture* decoded;
            const ScreenPicture* reduced;
        } const atHand[] = {
            {"the bytes only", nullptr, nullptr},
            {"the full picture", &full.picture, nullptr},
            {"a decode for this view", nullptr, &forThisView.picture},
            {"a decode for a smaller view", nullptr, &forAnother.picture},
        };
        for (const AtHand& a : atHand) {
            const ScreenPicture expected = PaintedByTheOldRule(v.jpeg, a.decoded, v.size, v.rescaled, v.gamma);
            const ViewPictureSource source{v.jpeg, a.decoded, v.size, v.rescaled, v.gamma, a.reduced, full.fullSize};
            EXPECT_TRUE(PaintedPicture(source).samePixels(expected)) << v.name << ", from " << a.name;
        }
    }
}
