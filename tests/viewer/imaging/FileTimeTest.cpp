#include "viewer/imaging/FileTime.h"
#include "tests/support/TestEnvironment.h"
#include "viewer/util/DateTime.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vexa;

namespace {

QByteArray Bytes(int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) {
        b[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    }
    return b;
}

void Write(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray Read(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void SetTime(const QString& name, const QDateTime& when) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

TEST(CopyFileKeepTime, CopiesEveryByteAndTheLastWriteTime) {
    test::TempDir dir;
    const QDateTime then(QDate(2001, 3, 9), QTime(14, 5, 7, 250));
    for (int size : {0, 1, 8192, 8193, 3 * 8192 + 17}) {
        const QString src = dir.file(QStringLiteral("src.dat"));
        const QString dst = dir.file(QStringLiteral("dst.jpg"));
        Write(src, Bytes(size));
        SetTime(src, then);
        ASSERT_TRUE(CopyFileKeepTime(src, dst)) << size;
        EXPECT_EQ(Read(dst), Bytes(size)) << size;
        EXPECT_EQ(QFileInfo(dst).lastModified(), then) << size;
    }
}

TEST(CopyFileKeepTime, MissingSourceOrFolderCopiesNothing) {
    test::TempDir dir;
    EXPECT_FALSE(CopyFileKeepTime(dir.file(QStringLiteral("none.dat")), dir.file(QStringLiteral("out.jpg"))));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("out.jpg"))));
    Write(dir.file(QStringLiteral("src.dat")), Bytes(10));
    EXPECT_FALSE(CopyFileKeepTime(dir.file(QStringLiteral("src.dat")), dir.file(QStringLiteral("no/dir/out.jpg"))));
}

TEST(CopyFileKeepTime, NewOnlyLeavesAnExistingFileAlone) {
    test::TempDir dir;
    Write(dir.file(QStringLiteral("src.dat")), Bytes(100));
    Write(dir.file(QStringLiteral("old.jpg")), QByteArray("keep me"));
    EXPECT_FALSE(
        CopyFileKeepTime(dir.file(QStringLiteral("src.dat")), dir.file(QStringLiteral("old.jpg")), CopyMode::NewOnly));
    EXPECT_EQ(Read(dir.file(QStringLiteral("old.jpg"))), QByteArray("keep me"));
    EXPECT_TRUE(CopyFileKeepTime(dir.file(QStringLiteral("src.dat")), dir.file(QStringLiteral("old.jpg"))));
    EXPECT_EQ(Read(dir.file(QStringLiteral("old.jpg"))), Bytes(100));
}

TEST(StampFileTime, CutsToTheEvenSecondInLocalTime) {
    test::TempDir dir;
    const QString name = dir.file(QStringLiteral("p.jpg"));
    Write(name, Bytes(5));
    struct Row {
        int second;
        double fraction;
        int expected;
    } const rows[] = {{7, 0.0, 6}, {8, 0.0, 8}, {7, 0.9, 6}, {59, 0.999, 58}, {0, 0.4, 0}};
    for (const Row& row : rows) {
        platform::DateTime t = 0;
        ASSERT_TRUE(TryEncodeDateTime({2001, 3, 9, 14, 5, row.second}, t));
        t += row.fraction / kSecondsPerDay;
        ASSERT_TRUE(StampFileTime(name, t));
        EXPECT_EQ(QFileInfo(name).lastModified(), QDateTime(QDate(2001, 3, 9), QTime(14, 5, row.expected)))
            << row.second << "+" << row.fraction;
    }
}

TEST(StampFileTime, OutOfRangeTimesAndMissingFilesFailQuietly) {
    test::TempDir dir;
    const QString name = dir.file(QStringLiteral("p.jpg"));
    EXPECT_FALSE(StampFileTime(name, 37000.5));
    EXPECT_FALSE(QFile::exists(name));
    Write(name, Bytes(5));
    platform::DateTime before1980 = 0;
    ASSERT_TRUE(TryEncodeDateTime({1979, 12, 31, 23, 0, 0}, before1980));
    EXPECT_FALSE(StampFileTime(name, before1980));
    EXPECT_FALSE(StampFileTime(name, 0));
}
