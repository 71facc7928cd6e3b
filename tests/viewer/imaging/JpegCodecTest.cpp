#include "viewer/imaging/JpegCodec.h"
#include "tests/support/TestEnvironment.h"
#include "tests/viewer/imaging/TestPictures.h"

#include <QFile>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

using namespace vexa;

namespace {

double MeanAbsoluteDifference(const RgbPicture& a, const RgbPicture& b) {
    double total = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        total += std::abs(a.pixels[i] - b.pixels[i]);
    }
    return total / static_cast<double>(a.pixels.size());
}

} // namespace

TEST(DecodeJpeg, ColourGrayscaleAndProgressiveComeOutAs24BitColour) {
    struct Row {
        const char* name;
        test::JpegKind kind;
    } const rows[] = {{"rgb", test::JpegKind::Rgb},
                      {"grayscale", test::JpegKind::Grayscale},
                      {"progressive", test::JpegKind::Progressive}};
    for (const Row& row : rows) {
        const DecodeResult result = DecodeJpeg(test::MakeJpeg(row.kind, 37, 21));
        ASSERT_TRUE(result.ok()) << row.name << ": " << result.error.toStdString();
        EXPECT_EQ(result.picture.width, 37) << row.name;
        EXPECT_EQ(result.picture.height, 21) << row.name;
        EXPECT_EQ(result.picture.pixels.size(), 37u * 21u * 3u) << row.name;
    }
    // A grey picture has equal channels once expanded.
    const RgbPicture grey = DecodeJpeg(test::MakeJpeg(test::JpegKind::Grayscale, 16, 16)).picture;
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(grey.row(5)[3 * x], grey.row(5)[3 * x + 1]);
        EXPECT_EQ(grey.row(5)[3 * x], grey.row(5)[3 * x + 2]);
    }
}

TEST(DecodeJpeg, BrokenFilesEndAsFailures) {
    const QByteArray good = test::MakeJpeg(test::JpegKind::Rgb, 64, 48);
    const qsizetype scan = test::ScanDataOffset(good);
    ASSERT_GT(scan, 0);
    const qsizetype sof = good.indexOf(QByteArray("\xFF\xC0", 2));
    const qsizetype sos = good.indexOf(QByteArray("\xFF\xDA", 2));
    ASSERT_GT(sof, 0);
    QByteArray badPrecision = good;
    badPrecision[sof + 4] = '\x07';
    QByteArray missingTable = good;
    missingTable[sos + 6] = '\x33'; // the first component asks for Huffman tables 3, never defined
    struct Row {
        const char* name;
        QByteArray data;
    } const rows[] = {
        {"zero-byte.jpg", QByteArray()},
        {"text-not-jpeg.jpg", QByteArray("<html>404</html>")},
        {"truncated-in-header.jpg", good.left(40)},
        {"truncated-after-sos.jpg", good.left(scan + 20)},
        {"truncated-before-eoi.jpg", good.left(good.size() - 200)},
        {"soi-only.jpg", good.left(2)},
        {"cmyk.jpg", test::MakeJpeg(test::JpegKind::Cmyk, 16, 16)},
        {"sof-precision-7.jpg", badPrecision},
        {"scan-uses-missing-huffman-table.jpg", missingTable},
    };
    for (const Row& row : rows) {
        const DecodeResult result = DecodeJpeg(row.data);
        EXPECT_FALSE(result.ok()) << row.name;
        EXPECT_TRUE(result.picture.empty()) << row.name;
    }
}

TEST(DecodeJpeg, HugeDeclaredSizeIsRefusedBeforeAllocating) {
    // A progressive decoder keeps every coefficient of the picture: 65000 × 65000 would need
    // gigabytes before a single row came out, so the size is judged from the header alone.
    const struct {
        test::JpegKind kind;
        char frameMarker;
    } rows[] = {{test::JpegKind::Rgb, '\xC0'}, {test::JpegKind::Progressive, '\xC2'}};
    for (const auto& row : rows) {
        QByteArray data = test::MakeJpeg(row.kind, 16, 16);
        const qsizetype sof = data.indexOf(QByteArray("\xFF", 1) + row.frameMarker);
        ASSERT_GT(sof, 0);
        // Height and width 65000 × 65000.
        data[sof + 5] = '\xFD';
        data[sof + 6] = '\xE8';
        data[sof + 7] = '\xFD';
        data[sof + 8] = '\xE8';
        const DecodeResult result = DecodeJpeg(data);
        EXPECT_FALSE(result.ok()) << int(row.frameMarker);
        EXPECT_EQ(result.error, QStringLiteral("picture too large"));
    }
}

// Each of these would decode to a plausible picture with made-up parts (flat grey, grey below
// the cut, garbled blocks) if the decoder's warnings were ignored.
TEST(DecodeJpeg, DamagedDataIsAFailureEvenWithAnEndMarker) {
    for (const test::NamedJpeg& damaged : test::DamagedJpegs()) {
        const DecodeResult result = DecodeJpeg(damaged.data);
        EXPECT_FALSE(result.ok()) << damaged.name;
        EXPECT_EQ(result.error, QStringLiteral("picture data damaged")) << damaged.name;
        EXPECT_TRUE(result.picture.empty()) << damaged.name;
    }
}

TEST(DecodeJpeg, AProgressivePictureWithTooManyScansIsRefused) {
    // Scans up to the limit decode; the picture stays what the real scans made of it.
    const QByteArray plain = test::MakeJpeg(test::JpegKind::Progressive, 1024, 768);
    const DecodeResult reference = DecodeJpeg(plain);
    ASSERT_TRUE(reference.ok()) << reference.error.toStdString();
    const int realScans = 10; // the encoder's standard progression for colour
    const DecodeResult atLimit = DecodeJpeg(test::JpegWithManyScans(1024, 768, kMaxProgressiveScans - realScans));
    ASSERT_TRUE(atLimit.ok()) << atLimit.error.toStdString();
    EXPECT_TRUE(atLimit.picture.pixels == reference.picture.pixels);

    const DecodeResult many = DecodeJpeg(test::JpegWithManyScans(1024, 768, 5000));
    EXPECT_FALSE(many.ok());
    EXPECT_EQ(many.error, QStringLiteral("too many scans"));
    EXPECT_TRUE(many.picture.empty());
}

TEST(LooksLikeJpegHeader, WantsTheStartOfImageAndAnotherMarker) {
    const struct {
        QByteArray bytes;
        bool jpeg;
    } rows[] = {
        {test::MakeJpeg(test::JpegKind::Rgb, 8, 8), true},
        {QByteArray("\xFF\xD8\xFF", 3), true},
        {QByteArray("\xFF\xD8", 2), false},
        {QByteArray("\xFF\xD8\x00\x10", 4), false},
        {QByteArray("<html>404</html>"), false},
        {QByteArray(), false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(LooksLikeJpegHeader(row.bytes), row.jpeg) << row.bytes.left(8).toHex().constData();
    }
}

TEST(DecodeJpegFile, MissingFileFails) {
    test::TempDir dir;
    EXPECT_FALSE(DecodeJpegFile(dir.file(QStringLiteral("absent.jpg"))).ok());
}

TEST(HasJpegHeader, TellsPicturesFromPagesByTheHeaderAlone) {
    const QByteArray good = test::MakeJpeg(test::JpegKind::Rgb, 64, 48);
    const qsizetype scan = test::ScanDataOffset(good);
    ASSERT_GT(scan, 0);
    const qsizetype sos = good.indexOf(QByteArray("\xFF\xDA", 2));
    struct Row {
        const char* name;
        QByteArray data;
        bool header;
    } const rows[] = {
        {"whole picture", good, true},
        {"progressive", test::MakeJpeg(test::JpegKind::Progressive, 33, 17), true},
        {"scan cut short", good.left(scan + 10), true}, // the window's decoder judges the rest
        {"html page", "<html><body><h1>502 Bad Gateway</h1></body></html>\n", false},
        {"empty", QByteArray(), false},
        {"start marker only", QByteArray("\xFF\xD8\xFF", 3), false},
        {"start marker then text", QByteArray("\xFF\xD8", 2) + "login required", false},
        {"ends before the scan", good.left(sos), false},
    };
    test::TempDir dir;
    for (const Row& row : rows) {
        const QString name = dir.file(QString::fromLatin1(row.name));
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.data);
        file.close();
        EXPECT_EQ(HasJpegHeader(name), row.header) << row.name;
    }
    EXPECT_FALSE(HasJpegHeader(dir.file(QStringLiteral("missing.jpg"))));
}

TEST(SaveJpegFile, WritesQuality80ThatDecodesCloseToTheOriginal) {
    test::TempDir dir;
    RgbPicture picture(120, 90);
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 120; ++x) {
            picture.row(y)[3 * x] = static_cast<std::uint8_t>(x * 2);
            picture.row(y)[3 * x + 1] = static_cast<std::uint8_t>(y * 2);
            picture.row(y)[3 * x + 2] = static_cast<std::uint8_t>(x < 60 ? 40 : 200);
        }
    }
    const QString name = dir.file(QStringLiteral("saved.jpg"));
    ASSERT_EQ(SaveJpegFile(picture, name), QString());
    const DecodeResult back = DecodeJpegFile(name);
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back.picture.width, 120);
    ASSERT_EQ(back.picture.height, 90);
    EXPECT_LT(MeanAbsoluteDifference(picture, back.picture), 3.0);
    // Quality 80 is smaller than quality 95 and larger than quality 50.
    const qsizetype size80 = QFile(name).size();
    EXPECT_LT(size80, EncodeJpeg(picture, 95).size());
    EXPECT_GT(size80, EncodeJpeg(picture, 50).size());
}

TEST(EncodeJpeg, RowsWithPaddingEncodeLikePackedRows) {
    // Decoded video frames come with rows padded for the converter's vector code.
    RgbPicture packed(50, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 50; ++x) {
            packed.row(y)[3 * x] = static_cast<std::uint8_t>(x * 5);
            packed.row(y)[3 * x + 1] = static_cast<std::uint8_t>(y * 8);
            packed.row(y)[3 * x + 2] = static_cast<std::uint8_t>(x < 25 ? 40 : 200);
        }
    }
    RgbPicture padded;
    padded.width = 50;
    padded.height = 30;
    padded.stride = 192;
    padded.pixels.assign(static_cast<std::size_t>(padded.stride) * 30, 0xAB);
    for (int y = 0; y < 30; ++y) {
        std::memcpy(padded.row(y), packed.row(y), 150);
    }
    const QByteArray bytes = EncodeJpeg(padded, kStreamFrameQuality);
    EXPECT_EQ(bytes, EncodeJpeg(packed, kStreamFrameQuality));
    const DecodeResult back = DecodeJpeg(bytes);
    ASSERT_TRUE(back.ok());
    EXPECT_LT(MeanAbsoluteDifference(packed, back.picture), 3.0);
}

TEST(SaveJpegFile, UnwritablePlaceAndEmptyPictureReportAReason) {
    test::TempDir dir;
    EXPECT_NE(SaveJpegFile(test::TexturedPicture(8, 8), dir.file(QStringLiteral("no/such/folder/x.jpg"))), QString());
    EXPECT_NE(SaveJpegFile(RgbPicture(), dir.file(QStringLiteral("empty.jpg"))), QString());
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("empty.jpg"))));
}

TEST(DecodeJpeg, ATurnedPictureComesOutUpright) {
    // 32 x 16: a red left half and a blue right half. Stored with orientation 6 (to be turned
    // clockwise), the upright picture is 16 x 32 with red on top.
    RgbPicture stored(32, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            std::uint8_t* p = stored.row(y) + 3 * x;
            p[0] = x < 16 ? 255 : 0;
            p[2] = x < 16 ? 0 : 255;
        }
    }
    const QByteArray plain = EncodeJpeg(stored, 95);
    // Exif block: little-endian TIFF, one entry, Orientation = 6.
    const QByteArray exif("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 32);
    QByteArray turned = plain.left(2);
    turned += "\xFF\xE1";
    turned += static_cast<char>((exif.size() + 2) >> 8);
    turned += static_cast<char>((exif.size() + 2) & 0xFF);
    turned += exif + plain.mid(2);

    const DecodeResult upright = DecodeJpeg(turned);
    ASSERT_TRUE(upright.ok()) << upright.error.toStdString();
    EXPECT_EQ(upright.picture.width, 16);
    EXPECT_EQ(upright.picture.height, 32);
    const std::uint8_t* top = upright.picture.row(4) + 3 * 8;
    const std::uint8_t* bottom = upright.picture.row(27) + 3 * 8;
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 60);
    EXPECT_GT(bottom[2], 200);
    EXPECT_LT(bottom[0], 60);

    const DecodeResult asStored = DecodeJpeg(plain);
    ASSERT_TRUE(asStored.ok());
    EXPECT_EQ(asStored.picture.width, 32);
}
