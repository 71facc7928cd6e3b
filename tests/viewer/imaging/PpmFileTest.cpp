#include "viewer/imaging/PpmFile.h"
#include "tests/support/TestEnvironment.h"
#include "tests/viewer/imaging/TestPictures.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vexa;

TEST(Ppm, RoundTripAndCommentsInTheHeader) {
    const RgbPicture picture = test::NoisePicture(5, 3);
    const DecodeResult back = DecodePpm(EncodePpm(picture));
    ASSERT_TRUE(back.ok());
    EXPECT_TRUE(back.picture.samePixels(picture));

    QByteArray commented = "P6 # made by hand\n2 1\n# maxval next\n255\n";
    commented.append("\x01\x02\x03\x04\x05\x06", 6);
    const DecodeResult c = DecodePpm(commented);
    ASSERT_TRUE(c.ok()) << c.error.toStdString();
    EXPECT_EQ(c.picture.pixels, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(Ppm, BadFilesAreRefused) {
    const char* rows[] = {
        "",
        "P5\n1 1\n255\n\x01",
        "P6\n1 1\n65535\n\x01\x01\x01\x01\x01\x01",
        "P6\n2 2\n255\n\x01\x02\x03",
        "P6\n0 5\n255\n",
        "P6\n99999999 99999999\n255\n",
        "P6\n60000 60000\n255\n",
        "P6\n1 1\n255",
    };
    for (const char* row : rows) {
        EXPECT_FALSE(DecodePpm(QByteArray(row)).ok()) << row;
    }
}

TEST(DecodePictureFile, TellsJpegFromPpm) {
    test::TempDir dir;
    const QString ppm = dir.file(QStringLiteral("a.ppm"));
    const QString jpg = dir.file(QStringLiteral("a.jpg"));
    for (auto [name, bytes] : {std::pair{ppm, EncodePpm(test::NoisePicture(4, 4))},
                               std::pair{jpg, test::MakeJpeg(test::JpegKind::Rgb, 6, 4)}}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    EXPECT_EQ(DecodePictureFile(ppm).picture.width, 4);
    EXPECT_EQ(DecodePictureFile(jpg).picture.width, 6);
    EXPECT_FALSE(DecodePictureFile(dir.file(QStringLiteral("missing"))).ok());
}
