// The screen's 32-bit layout: decoded, adjusted and encoded as the 24-bit pictures are.
#include "viewer/imaging/ScreenPicture.h"
#include "tests/viewer/imaging/TestPictures.h"
#include "viewer/imaging/ExifOrientation.h"
#include "viewer/imaging/Gamma.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/imaging/PictureChange.h"
#include "viewer/imaging/QImageConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace vexa;

namespace {

// The picture with an Exif block saying it is stored with `orientation`.
QByteArray WithOrientation(const QByteArray& plain, char orientation) {
    // The length is passed explicitly because the text contains zero bytes and would otherwise end
    // at the first one. Byte 24 holds the orientation and is overwritten below, so the layout
    // before it must not shift.
    QByteArray exif("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 32);
    exif[24] = orientation;
    // The block goes directly behind the two-byte start marker, and the rest of the file follows
    // it unchanged. The picture data is not turned, only labelled.
    QByteArray turned = plain.left(2);
    turned += "\xFF\xE1";
    // The length of a JPEG segment counts its own two bytes and is stored high byte first: 32 + 2
    // = 34 becomes 00 22. A wrong length would make a reader look for the next marker in the wrong
    // place.
    turned += static_cast<char>((exif.size() + 2) >> 8);
    turned += static_cast<char>((exif.size() + 2) & 0xFF);
    return turned + exif + plain.mid(2);
}

// A JPEG with the name that failure messages print, since the tests loop over many files.
struct NamedFile {
    std::string name;
    QByteArray jpeg;
};

std::vector<NamedFile> Files() {
    // Neither side is a multiple of 8, so blocks are cut at the right and bottom edges and scaled
    // sizes have to be rounded. The same bytes serve as the base of every turned file.
    const QByteArray odd = EncodeJpeg(test::TexturedPicture(37, 23), 90);
    std::vector<NamedFile> files = {
        {"colour 37x23", odd},
        {"colour 320x240", EncodeJpeg(test::TexturedPicture(320, 240, 3), 80)},
        {"grey", test::MakeJpeg(test::JpegKind::Grayscale, 45, 31)},
        {"progressive", test::MakeJpeg(test::JpegKind::Progressive, 64, 48)},
    };
    // Orientation 1 means stored upright, which the unlabelled files already cover. From 5 to 8
    // the sides are swapped, so the 37x23 file comes out as 23x37.
    for (char o = 2; o <= 8; ++o) {
        files.push_back({"orientation " + std::to_string(int(o)), WithOrientation(odd, o)});
    }
    return files;
}

} // namespace

TEST(DecodeJpegForScreen, GivesTheColoursOfThe24BitDecodeWithOpaquePads) {
    for (const NamedFile& f : Files()) {
        const DecodeResult rgb = DecodeJpeg(f.jpeg);
        const ScreenDecodeResult screen = DecodeJpegForScreen(f.jpeg);
        // Stops at a failed decode, because two empty pictures could otherwise agree in size and
        // pixels and hide it.
        ASSERT_TRUE(rgb.ok()) << f.name;
        ASSERT_TRUE(screen.ok()) << f.name << ": " << screen.error.toStdString();
        EXPECT_EQ(screen.picture.width, rgb.picture.width) << f.name;
        EXPECT_EQ(screen.picture.height, rgb.picture.height) << f.name;
        // The comparison is exact: decoding straight into four bytes a pixel may not change a
        // colour by even one step.
        EXPECT_TRUE(ToRgbPicture(screen.picture).samePixels(rgb.picture)) << f.name;
        EXPECT_TRUE(test::PadsAreOpaque(screen.picture)) << f.name;
    }
}

TEST(DecodeJpegAtLeast, TakesTheSmallestScalingThatCoversTheSize) {
    const QByteArray plain = EncodeJpeg(test::TexturedPicture(1280, 960), 80);
    const QByteArray turned = WithOrientation(EncodeJpeg(test::TexturedPicture(64, 32), 90), 6); // 32x64 upright
    struct Case {
        const char* name;
        const QByteArray& jpeg;
        int minWidth, minHeight;
        int width, height;
    } cases[] = {
        {"thumbnail", plain, 183, 137, 320, 240},
        {"an eighth exactly", plain, 160, 120, 160, 120},
        {"half exactly", plain, 640, 480, 640, 480},
        {"one pixel over half", plain, 641, 480, 1280, 960},
        {"no size asked", plain, 0, 0, 1280, 960},
        {"larger than the picture", plain, 2000, 100, 1280, 960},
        {"turned: sides compared upright", turned, 16, 32, 16, 32},
        {"turned: too tall for half", turned, 16, 33, 32, 64},
    };
    // The candidates are the eighth, quarter, half and full size. For 183x137 an eighth of
    // 1280x960 is 160x120 and too small, so the quarter, 320x240, is taken. The turned file is
    // 16x32 at half size: it covers a request for 16x32, but one more row forces the full 32x64.
    for (const Case& c : cases) {
        const DecodeResult r = DecodeJpegAtLeast(c.jpeg, c.minWidth, c.minHeight);
        ASSERT_TRUE(r.ok()) << c.name;
        EXPECT_EQ(r.picture.width, c.width) << c.name;
        EXPECT_EQ(r.picture.height, c.height) << c.name;
    }
    // At full size it is the plain decode.
    EXPECT_TRUE(DecodeJpegAtLeast(plain, 641, 480).picture.samePixels(DecodeJpeg(plain).picture));
}

TEST(EncodeJpeg, TheScreenLayoutGivesTheSameFileAsTheColoursIn24Bit) {
    for (const RgbPicture& p : {test::TexturedPicture(37, 23), test::NoisePicture(64, 48, 7)}) {
        const ScreenPicture screen = ToScreenPicture(p);
        // Whole files are compared, not decoded pictures, so the pads must leave no trace in the
        // output at either quality.
        for (const int quality : {kSaveQuality, kStreamFrameQuality}) {
            EXPECT_EQ(EncodeJpeg(screen, quality), EncodeJpeg(p, quality));
        }
    }
    EXPECT_TRUE(EncodeJpeg(ScreenPicture()).isEmpty());
}

TEST(ScreenPicture, ConvertsBothWaysAndCopiesOnlyWhenAsked) {
    const RgbPicture rgb = test::NoisePicture(640, 200, 5); // large enough for pages of its own
    const ScreenPicture screen = ToScreenPicture(rgb);
    EXPECT_TRUE(test::PadsAreOpaque(screen));
    EXPECT_TRUE(ToRgbPicture(screen).samePixels(rgb));
    const ScreenPicture copy = screen.Copy();
    // Different row addresses show that the copy has memory of its own; equal pixels alone would
    // also hold for a picture that shares it.
    EXPECT_NE(copy.row(0), screen.row(0));
    EXPECT_TRUE(copy.samePixels(screen));
    // What a window paints is the colour itself.
    const QImage view = ViewAsQImage(screen);
    ASSERT_EQ(view.format(), QImage::Format_RGB32);
    // Column 321 starts at byte 3 * 321 = 963 of the 24-bit row. A pixel away from the corner also
    // catches a wrong row length, which the first row would not show.
    const std::uint8_t* p = rgb.row(150) + 3 * 321;
    EXPECT_EQ(view.pixel(321, 150), qRgb(p[0], p[1], p[2]));
    EXPECT_EQ(ToQImage(screen), view);
    EXPECT_TRUE(ToQImage(ScreenPicture()).isNull());
    // A negative side must give an empty picture and not be turned into a huge unsigned size.
    EXPECT_TRUE(ScreenPicture::ToOverwrite(-3, 5).empty());
}

TEST(ApplyGammaTable, TheScreenLayoutMapsItsColoursAndKeepsItsPads) {
    const RgbPicture rgb = test::TexturedPicture(33, 17);
    // This table sends 255 to 0. An opaque pad that was mapped along with the colours would end up
    // as 0, so the pad check below notices it even if another table leaves 255 alone.
    GammaTable inverted{};
    for (int v = 0; v < 256; ++v) {
        inverted[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(255 - v);
    }
    for (const GammaTable& table : {MakeGammaTable(150), MakeGammaTable(40), inverted}) {
        ScreenPicture screen = ToScreenPicture(rgb);
        ApplyGammaTable(screen, table);
        RgbPicture expected = rgb;
        ApplyGammaTable(expected, table);
        EXPECT_TRUE(ToRgbPicture(screen).samePixels(expected));
        EXPECT_TRUE(test::PadsAreOpaque(screen));
    }
}

TEST(OrientPicture, TheScreenLayoutTurnsAsThe24BitOne) {
    const RgbPicture rgb = test::TexturedPicture(5, 3);
    // Runs past 8, the last orientation Exif defines, so that a value out of range is also treated
    // alike in both layouts. The sides 5 and 3 differ, so a mix-up of width and height cannot go
    // unseen.
    for (int o = 1; o <= 9; ++o) {
        EXPECT_TRUE(ToRgbPicture(OrientPicture(ToScreenPicture(rgb), o)).samePixels(OrientPicture(rgb, o)))
            << "orientation " << o;
    }
}

TEST(PictureChanged, TheScreenLayoutJudgesAsThe24BitOne) {
    const RgbPicture a = test::TexturedPicture(64, 48, 1);
    RgbPicture moved = a;
    // Paints a white square of 16x16 pixels at (16, 16). Offset and count are both 3 * 16 because
    // a 24-bit row is addressed in bytes.
    for (int y = 16; y < 32; ++y) {
        std::fill_n(moved.row(y) + 3 * 16, 3 * 16, std::uint8_t{255});
    }
    RgbPicture noisy = a;
    // Flips the lowest bit of one byte: byte 7 is the middle colour of pixel 2, as 7 = 3 * 2 + 1.
    noisy.row(3)[7] ^= 1;
    // Only the agreement of the two layouts is asked for here, not the verdict itself. The two
    // checks after the loop pin it down where it must be true: a large moved area and a different
    // height.
    for (const RgbPicture* b : std::initializer_list<const RgbPicture*>{&a, &moved, &noisy}) {
        EXPECT_EQ(PictureChanged(ToScreenPicture(a), ToScreenPicture(*b)), PictureChanged(a, *b));
    }
    EXPECT_TRUE(PictureChanged(ToScreenPicture(moved), ToScreenPicture(a)));
    EXPECT_TRUE(PictureChanged(ToScreenPicture(a), ToScreenPicture(test::TexturedPicture(64, 40))));
}

namespace {

// Damage near the end of the picture data, where a decode that stopped early would not look.
std::vector<NamedFile> LateDamage() {
    const QByteArray good = EncodeJpeg(test::TexturedPicture(640, 480, 9), 85);
    const QByteArray end("\xFF\xD9", 2);
    // Offsets below count back from the two-byte end marker, so the damage falls into the
    // compressed data and the marker itself stays whole.
    const qsizetype data = good.size() - 2; // before the end marker
    QByteArray flipped = good;
    // Flips four of the eight bits of a single byte, which keeps the length of the file as it was.
    flipped[data - 40] = static_cast<char>(flipped[data - 40] ^ 0x55);
    QByteArray marker = good;
    marker.insert(data - 100, QByteArray("\xFF\x99", 2));
    const QByteArray progressive = test::MakeJpeg(test::JpegKind::Progressive, 320, 240);
    // The two cuts differ in their ending: one is closed with an end marker and so looks complete,
    // while the other just runs out of bytes. Both lose the last 60 bytes of data.
    return {
        {"bits changed in the last rows", flipped},
        {"a stray marker in the last rows", marker},
        {"cut in the last rows and closed", good.left(data - 60) + end},
        {"cut in the last rows", good.left(data - 60)},
        {"progressive, cut in its last scan", progressive.left(progressive.size() - 30)},
    };
}

std::vector<NamedFile> BadFiles() {
    // Covers different stages of failure: no JPEG at all, a file that breaks off, and a colour
    // model that the decode refuses although the file itself is whole.
    std::vector<NamedFile> bad = {
        {"empty", QByteArray()},
        {"page", QByteArray("<html>no picture</html>")},
        {"cut short", EncodeJpeg(test::TexturedPicture(64, 64), 80).left(400)},
        {"cmyk", test::MakeJpeg(test::JpegKind::Cmyk, 16, 16)},
    };
    for (const test::NamedJpeg& d : test::DamagedJpegs()) {
        bad.push_back({d.name, d.data});
    }
    // The vector returned by LateDamage lives until the loop ends, so its entries can be moved out
    // instead of copied.
    for (NamedFile& f : LateDamage()) {
        bad.push_back(std::move(f));
    }
    return bad;
}

// Sizes that take each of the decoder's scalings for the pictures above (none of them is
// smaller than 16 × 16).
const PictureSize kAsked[] = {{1, 1}, {3, 3}, {5, 5}, {9, 9}, {0, 0}, {100, 75}, {161, 121}, {400, 300}};

} // namespace

TEST(DecodeJpegForScreen, FailsWhereThe24BitDecodeFailsAndForTheSameReason) {
    for (const NamedFile& f : BadFiles()) {
        const DecodeResult rgb = DecodeJpeg(f.jpeg);
        const ScreenDecodeResult screen = DecodeJpegForScreen(f.jpeg);
        EXPECT_FALSE(screen.ok()) << f.name;
        // A failed decode hands over no rows at all, not even those that were decoded before the
        // damage was reached.
        EXPECT_TRUE(screen.picture.empty()) << f.name;
        EXPECT_EQ(screen.error, rgb.error) << f.name;
    }
}

// The feed judges a picture by the decode the views paint, which may be a scaled one: it must
// refuse exactly the files a full decode refuses, for the same reason.
TEST(DecodeJpegForScreenAtLeast, FailsAtEveryScalingWhereTheFullDecodeFailsAndForTheSameReason) {
    for (const NamedFile& f : BadFiles()) {
        const DecodeResult full = DecodeJpeg(f.jpeg);
        // Guards the comparison: if the full decode accepted one of these files, there would be no
        // reason for the scaled decodes to match.
        ASSERT_FALSE(full.ok()) << f.name << ": the full decode takes it";
        for (const PictureSize asked : kAsked) {
            const ScreenDecodeResult scaled = DecodeJpegForScreenAtLeast(f.jpeg, asked.width, asked.height);
            EXPECT_FALSE(scaled.ok()) << f.name << " at least " << asked.width << "x" << asked.height;
            EXPECT_TRUE(scaled.picture.empty()) << f.name;
            // Damage late in the file must be found at an eighth of the size too, and under the
            // same message, so a scaled decode has to read the data to its end.
            EXPECT_EQ(scaled.error, full.error) << f.name << " at least " << asked.width << "x" << asked.height;
        }
    }
}

TEST(DecodeJpegForScreenAtLeast, GivesTheColoursAndSizeOfThe24BitScaledDecodeAndTheFullSize) {
    for (const NamedFile& f : Files()) {
        const DecodeResult full = DecodeJpeg(f.jpeg);
        ASSERT_TRUE(full.ok()) << f.name;
        // The size after turning, which both scaled decodes must still report as fullSize however
        // small the picture they return.
        const PictureSize upright{full.picture.width, full.picture.height};
        EXPECT_EQ(full.fullSize, upright) << f.name;
        for (const PictureSize asked : kAsked) {
            const DecodeResult rgb = DecodeJpegAtLeast(f.jpeg, asked.width, asked.height);
            const ScreenDecodeResult screen = DecodeJpegForScreenAtLeast(f.jpeg, asked.width, asked.height);
            ASSERT_TRUE(screen.ok()) << f.name << ": " << screen.error.toStdString();
            const PictureSize got{screen.picture.width, screen.picture.height};
            // Ties the decoder to the function that predicts its size. Callers can then work out
            // the size of a decode beforehand, also for the files whose sides are swapped.
            EXPECT_EQ(got, DecodedSizeAtLeast(upright, asked)) << f.name << " " << asked.width << "x" << asked.height;
            EXPECT_EQ(screen.fullSize, upright) << f.name;
            EXPECT_EQ(rgb.fullSize, upright) << f.name;
            EXPECT_TRUE(ToRgbPicture(screen.picture).samePixels(rgb.picture)) << f.name;
            EXPECT_TRUE(test::PadsAreOpaque(screen.picture)) << f.name;
        }
    }
}

TEST(DecodedSizeAtLeast, IsTheSizeTheDecoderGives) {
    struct Case {
        PictureSize full, asked, expected;
    } const cases[] = {
        {{1280, 960}, {183, 137}, {320, 240}},
        {{1280, 960}, {160, 120}, {160, 120}},
        {{1280, 960}, {640, 480}, {640, 480}},
        {{1280, 960}, {641, 480}, {1280, 960}},
        {{1280, 960}, {0, 0}, {1280, 960}},
        {{1280, 960}, {2000, 100}, {1280, 960}},
        {{37, 23}, {5, 3}, {5, 3}},
        {{37, 23}, {6, 3}, {10, 6}},
        {{37, 23}, {19, 12}, {19, 12}},
        {{37, 23}, {20, 12}, {37, 23}},
    };
    // Scaled sides are rounded up. For 37x23 an eighth is 5x3, a quarter 10x6 and a half 19x12.
    // Asking for 6x3 is one column more than the eighth has and so gives the quarter; asking for
    // 20x12 passes the half and gives the full picture.
    for (const Case& c : cases) {
        EXPECT_EQ(DecodedSizeAtLeast(c.full, c.asked), c.expected)
            << c.full.width << "x" << c.full.height << " asked " << c.asked.width << "x" << c.asked.height;
    }
}

// Decoded into rows that belong to someone else (a window's buffer): the bytes of the decode into
// a picture of its own, and nothing beside the picture's rows is touched, even when it fails.
TEST(DecodeJpegForScreenInto, WritesTheScreenDecodesBytesIntoTheRowsAndNothingBeside) {
    for (const NamedFile& f : Files()) {
        const std::optional<JpegShape> shape = ReadJpegShape(f.jpeg);
        ASSERT_TRUE(shape) << f.name;
        // Only files stored upright are decoded into given rows here; the turned ones are passed
        // over.
        if (!shape->upright) {
            continue;
        }
        const ScreenDecodeResult own = DecodeJpegForScreen(f.jpeg);
        ASSERT_TRUE(own.ok()) << f.name;
        const int w = shape->size.width;
        const int h = shape->size.height;
        // Each buffer row is seven pixels wider than the picture. For a width of 37 that makes 44
        // * 4 = 176 bytes, so a decode that assumed tightly packed rows would write to the wrong
        // places.
        const qsizetype stride = static_cast<qsizetype>(w + 7) * 4;
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(stride * (h + 4)), 0x5a);
        // The picture starts two rows down and three pixels in, which leaves two rows above and
        // below it, three pixels on its left and four on its right. All of them hold 0x5a, and any
        // write there shows.
        std::uint8_t* first = buffer.data() + 2 * stride + 3 * 4;
        // Read only after the reference decode above, so that the difference covers nothing but
        // the call under test.
        const std::uint64_t decodes = JpegDecodeCount();
        EXPECT_EQ(DecodeJpegForScreenInto(f.jpeg, shape->size, first, stride), QString()) << f.name;
        EXPECT_EQ(JpegDecodeCount() - decodes, 1u) << f.name;
        for (int y = 0; y < h + 4; ++y) {
            const std::uint8_t* row = buffer.data() + y * stride;
            // Buffer row y belongs to picture row y - 2 and buffer byte x to picture byte x - 12.
            // Everything outside these limits must still be 0x5a, while inside them the pads are
            // compared as well as the colours.
            const bool inside = y >= 2 && y < h + 2;
            for (int x = 0; x < (w + 7) * 4; ++x) {
                const bool inPicture = inside && x >= 12 && x < 12 + 4 * w;
                const std::uint8_t expected = inPicture ? own.picture.row(y - 2)[x - 12] : 0x5a;
                ASSERT_EQ(row[x], expected) << f.name << " at " << x << "," << y;
            }
        }
    }
}

TEST(DecodeJpegForScreenInto, FailsWhereTheFullDecodeFailsAndForTheSameReason) {
    for (const NamedFile& f : BadFiles()) {
        const DecodeResult full = DecodeJpeg(f.jpeg);
        const std::optional<JpegShape> shape = ReadJpegShape(f.jpeg);
        // Files without a readable header have no size of their own, so 16x16 is used to give the
        // call some rows to work with. The error must still be that of the full decode.
        const PictureSize size = shape ? shape->size : PictureSize{16, 16};
        const qsizetype stride = static_cast<qsizetype>(size.width) * 4;
        // One row more than the picture needs. The rows of the picture itself may be partly
        // written when a decode fails and are not checked; only this last row must stay untouched.
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(stride * (size.height + 1)), 0x5a);
        EXPECT_EQ(DecodeJpegForScreenInto(f.jpeg, size, buffer.data(), stride), full.error) << f.name;
        EXPECT_TRUE(std::all_of(buffer.end() - stride, buffer.end(), [](std::uint8_t b) { return b == 0x5a; }))
            << f.name << ": written past the picture";
    }
}

// The size and orientation from the header alone; what has no header the decoder reads has none.
TEST(ReadJpegShape, GivesTheUprightSizeAndWhetherTheFileIsStoredUpright) {
    for (const NamedFile& f : Files()) {
        const DecodeResult full = DecodeJpeg(f.jpeg);
        const std::optional<JpegShape> shape = ReadJpegShape(f.jpeg);
        ASSERT_TRUE(shape) << f.name;
        // The header alone must give the size that the full decode reports, which for orientations
        // 5 to 8 means that the stored sides are swapped.
        EXPECT_EQ(shape->size, full.fullSize) << f.name;
        EXPECT_EQ(shape->upright, ReadExifOrientation(f.jpeg) == 1) << f.name;
    }
    // The last of the three begins like a JPEG but ends before any size, so the start marker alone
    // must not be enough.
    for (const QByteArray& none :
         {QByteArray(), QByteArray("<html>no picture</html>"), QByteArray("\xFF\xD8\xFF", 3)}) {
        EXPECT_FALSE(ReadJpegShape(none));
    }
}

// A picture decoded as its bytes arrive, in pieces of any size, is the picture (or the failure,
// for the same reason) that the decode of all the bytes gives, and counts as one decode.
TEST(JpegArrivingDecode, GivesWhatTheDecodeOfAllTheBytesGivesHoweverTheyArrive) {
    std::vector<NamedFile> files = Files();
    // Remembers where the good files end: entries with a smaller index are whole pictures, all
    // later ones must fail.
    const std::size_t good = files.size();
    for (NamedFile& f : BadFiles()) {
        files.push_back(std::move(f));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const NamedFile& f = files[i];
        for (const PictureSize asked : {PictureSize{0, 0}, PictureSize{100, 75}, PictureSize{5, 5}}) {
            // The reference is decoded before the counter is read further down, so it does not
            // count as one of the decodes of the arriving picture.
            const ScreenDecodeResult all = DecodeJpegForScreenAtLeast(f.jpeg, asked.width, asked.height);
            // Three bytes at a time splits markers and lengths across calls, while the last entry
            // hands over the whole file at once. For the empty file that entry is 0, but the loop
            // over the bytes then never runs, so a step of 0 does no harm.
            for (const qsizetype piece : {qsizetype{3}, qsizetype{97}, qsizetype{4096}, f.jpeg.size()}) {
                const std::string where =
                    f.name + " asked " + std::to_string(asked.width) + " in pieces of " + std::to_string(piece);
                const std::uint64_t decodes = JpegDecodeCount();
                JpegArrivingDecode arriving(asked);
                QByteArray bytes;
                for (qsizetype at = 0; at < f.jpeg.size(); at += piece) {
                    // Appending moves the bytes now and then, as a body's growing array does.
                    bytes += f.jpeg.mid(at, piece);
                    // Each call passes all the bytes so far, not just the new piece. Because the
                    // array may have moved since the last call, an address into the earlier one
                    // cannot be relied on.
                    arriving.Arrived(bytes);
                }
                // A whole good picture is decoded before it is asked for, not decoded afresh.
                if (i < good) {
                    EXPECT_GT(arriving.RowsDecoded(), 0) << where;
                }
                const ScreenDecodeResult result = arriving.Finish(bytes);
                // Exactly one, also for the damaged and empty files: a failure must neither go
                // uncounted nor be counted again when Finish is called.
                EXPECT_EQ(JpegDecodeCount() - decodes, 1u) << where;
                EXPECT_EQ(result.error, all.error) << where;
                EXPECT_EQ(result.fullSize, all.fullSize) << where;
                EXPECT_TRUE(result.picture.samePixels(all.picture)) << where;
            }
        }
    }
}

// The point of it: before the last bytes are in, all but the picture's last rows are decoded,
// at the scaling asked for; a progressive picture can only be decoded once its last scan is in.
TEST(JpegArrivingDecode, HasDecodedAllButTheLastRowsBeforeTheLastBytesArrive) {
    const QByteArray plain = EncodeJpeg(test::TexturedPicture(1280, 960, 5), 80);
    const QByteArray progressive = test::MakeJpeg(test::JpegKind::Progressive, 320, 240);
    // minRowsBefore is the number of rows that must be ready before the end marker arrives. It
    // allows the last 32 rows of the full picture to be missing, which is 16 at half size and 4 at
    // an eighth.
    struct Case {
        const char* name;
        const QByteArray& jpeg;
        PictureSize asked;
        int minRowsBefore;
        int height;
    } const cases[] = {
        {"full size", plain, {0, 0}, 960 - 32, 960},
        {"half", plain, {640, 480}, 480 - 16, 480},
        {"an eighth", plain, {160, 120}, 120 - 4, 120},
        {"progressive", progressive, {0, 0}, 0, 240},
    };
    for (const Case& c : cases) {
        JpegArrivingDecode arriving(c.asked);
        // Lacks only the two bytes of the end marker, so all of the picture data is in but the
        // decode cannot yet know that the file is complete.
        const QByteArray allButTheEnd = c.jpeg.left(c.jpeg.size() - 2);
        arriving.Arrived(c.jpeg.left(c.jpeg.size() / 2));
        // Half the bytes must already yield rows for the plain file. For the progressive one
        // minRowsBefore is 0, and the equality then demands that no row is counted yet.
        EXPECT_EQ(arriving.RowsDecoded() > 0, c.minRowsBefore > 0) << c.name;
        arriving.Arrived(allButTheEnd);
        EXPECT_GE(arriving.RowsDecoded(), c.minRowsBefore) << c.name;
        // Strictly less: the picture must not count as complete while its end is missing, however
        // many rows are ready.
        EXPECT_LT(arriving.RowsDecoded(), c.height) << c.name;
        // Finish is the first call to see the whole file, so it has to take in the last bytes
        // itself before it gives its result.
        const ScreenDecodeResult result = arriving.Finish(c.jpeg);
        ASSERT_TRUE(result.ok()) << c.name << ": " << result.error.toStdString();
        EXPECT_EQ(result.picture.height, c.height) << c.name;
        EXPECT_TRUE(
            result.picture.samePixels(DecodeJpegForScreenAtLeast(c.jpeg, c.asked.width, c.asked.height).picture))
            << c.name;
    }
}
