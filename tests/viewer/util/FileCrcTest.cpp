#include "viewer/util/FileCrc.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vexa;

TEST(FileCRC32, MatchesTheZipChecksumAcrossBlockBoundaries) {
    test::TempDir dir;
    struct Row {
        QByteArray bytes;
        std::uint32_t crc;
    };
    const Row rows[] = {
        {QByteArray(), 0x00000000u},
        {QByteArray("123456789"), 0xCBF43926u},
        {QByteArray(16384, 'a') + QByteArray("123456789"), 0x5D9C9E7Du}, // crosses the 16 KiB block
    };
    for (const Row& row : rows) {
        QFile f(dir.file(QStringLiteral("pic.dat")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(row.bytes);
        f.close();
        EXPECT_EQ(FileCRC32(f.fileName()), row.crc) << row.bytes.size();
    }
}

TEST(FileCRC32, MissingFileGivesAllOnes) {
    test::TempDir dir;
    EXPECT_EQ(FileCRC32(dir.file(QStringLiteral("nothing.dat"))), 0xFFFFFFFFu);
}
