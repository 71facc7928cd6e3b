#include "platform/RegularFile.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::ReadOutcome;

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(RegularFile, OnlyRegularFilesWithinTheLimitAreRead) {
    vexa::test::TempDir dir;
    Write(dir.file(QStringLiteral("plain")), "12345");
    Write(dir.file(QStringLiteral("large")), QByteArray(101, 'x'));
    Write(dir.file(QStringLiteral("empty")), QByteArray());
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("folder"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file(QStringLiteral("fifo"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.file(QStringLiteral("zeros"))));
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("plain")), dir.file(QStringLiteral("link"))));
    struct Case {
        const char* name;
        ReadOutcome outcome;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {"plain", ReadOutcome::Read, "12345"}, {"link", ReadOutcome::Read, "12345"},
        {"empty", ReadOutcome::Read, ""},      {"large", ReadOutcome::TooLarge, ""},
        {"missing", ReadOutcome::Missing, ""}, {"folder", ReadOutcome::NotRegular, ""},
        {"fifo", ReadOutcome::NotRegular, ""}, {"zeros", ReadOutcome::NotRegular, ""},
    };
    for (const Case& c : cases) {
        // A FIFO with no writer would block a plain open for good; this one must come back.
        const platform::FileRead read = platform::ReadRegularFile(dir.file(QString::fromLatin1(c.name)), 100);
        EXPECT_EQ(read.outcome, c.outcome) << c.name;
        EXPECT_EQ(read.bytes, c.bytes) << c.name;
        EXPECT_EQ(read.reason.isEmpty(), c.outcome == ReadOutcome::Read) << c.name;

        QFile file;
        const bool opened =
            platform::OpenRegularFile(file, dir.file(QString::fromLatin1(c.name)), QIODevice::ReadWrite);
        EXPECT_EQ(opened, c.outcome == ReadOutcome::Read || c.outcome == ReadOutcome::TooLarge) << c.name;
    }
    EXPECT_EQ(platform::ReadRegularFile(dir.file(QStringLiteral("large")), 101).bytes, QByteArray(101, 'x'));
}

TEST(RegularFile, AFileWithoutReadRightIsFailedNotMissing) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    vexa::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("secret"));
    Write(path, "x");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    EXPECT_EQ(platform::ReadRegularFile(path, 100).outcome, ReadOutcome::Failed);
}
