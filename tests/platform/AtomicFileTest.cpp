/*
 * These tests check that a file is replaced as a whole or not at all. They cover the one-call
 * write, the separate steps beneath it (create or stage a temporary file, sync it, rename it over
 * the target) and the clearing of temporary files left behind. Each works in its own temporary
 * folder and usually ends by listing it, hidden files included, since a forgotten temporary file
 * would show up there.
 */
#include "platform/AtomicFile.h"

#include "tests/support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Keeps just the permission bits, dropping the file type. A file that cannot be examined gives 0,
// which none of the expected modes equals.
unsigned ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// The marker text keeps a file that cannot be opened distinct from one that is empty.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(AtomicFile, WriteReplacesWithTheModeAskedFor) {
    vexa::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("data.dat"));
    ASSERT_TRUE(platform::WriteFileAtomically(path, "first", platform::kPublicFileMode));
    EXPECT_EQ(Read(path), QByteArray("first"));
    // The second write asks for a tighter mode than the file already has. The new mode must win,
    // so the old file's permissions are not carried over.
    ASSERT_TRUE(platform::WriteFileAtomically(path, "second", platform::kPrivateFileMode));
    EXPECT_EQ(Read(path), QByteArray("second"));
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("data.dat")});
}

TEST(AtomicFile, PublicModeFollowsTheUmask) {
    vexa::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("tree.dat"));
    // The umask belongs to the whole process, so it is put back before the first ASSERT. A failing
    // ASSERT leaves the function and would otherwise leave the mask changed for later tests.
    const mode_t saved = ::umask(077);
    const bool tight = platform::WriteFileAtomically(path, "a", platform::kPublicFileMode);
    const unsigned tightMode = ModeOf(path);
    ::umask(022);
    const bool usual = platform::WriteFileAtomically(path, "b", platform::kPublicFileMode);
    const unsigned usualMode = ModeOf(path);
    ::umask(saved);
    ASSERT_TRUE(tight && usual);
    // A mask of 077 takes away everything from group and others, leaving 0600, while 022 takes
    // only their write permission and lets 0644 through.
    EXPECT_EQ(tightMode, 0600u);
    EXPECT_EQ(usualMode, 0644u);
}

TEST(AtomicFile, FailedWriteLeavesTheTargetAlone) {
    vexa::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("data.dat"));
    ASSERT_TRUE(platform::WriteFileAtomically(path, "old", platform::kPublicFileMode));
    // A folder in the way: the rename cannot replace it.
    const QString blocked = dir.file(QStringLiteral("blocked"));
    // The folder has contents, so it cannot be swapped out for a file by any plain rename.
    QDir().mkpath(blocked + QStringLiteral("/inside"));
    QString error;
    EXPECT_FALSE(platform::WriteFileAtomically(blocked, "new", platform::kPublicFileMode, &error));
    EXPECT_FALSE(error.isEmpty());
    // Here the failure comes earlier: the parent folder does not exist, so not even a temporary
    // file can be created.
    EXPECT_FALSE(platform::WriteFileAtomically(dir.file(QStringLiteral("no/such/dir.dat")), "x", 0600, &error));
    EXPECT_EQ(Read(path), QByteArray("old"));
    // Only files are listed, so the blocking folder does not appear. A temporary file left by the
    // failed rename would.
    QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(files, QStringList{QStringLiteral("data.dat")});
}

TEST(AtomicFile, CreateWithModeStartsAfresh) {
    vexa::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("scratch.dat"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stale contents");
        // The old file is readable by others. Were its mode kept, the new private contents would
        // be exposed, so CreateFileWithMode has to replace both contents and permissions.
        old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    }
    QFile file;
    ASSERT_TRUE(platform::CreateFileWithMode(file, path, platform::kPrivateFileMode));
    file.write("new");
    // Syncing needs the file still open. It comes before the rename so that the new name never
    // refers to data that has not reached the disk.
    ASSERT_TRUE(platform::SyncToDisk(file));
    file.close();
    EXPECT_EQ(Read(path), QByteArray("new"));
    EXPECT_EQ(ModeOf(path), 0600u);

    const QString target = dir.file(QStringLiteral("list.dat"));
    ASSERT_TRUE(platform::WriteFileAtomically(target, "old list", platform::kPrivateFileMode));
    // ReplaceFile moves and does not copy: the target takes the new contents and the source name
    // is gone. That is why a second call fails, and it must leave the target as it was.
    ASSERT_TRUE(platform::ReplaceFile(path, target));
    EXPECT_EQ(Read(target), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(platform::ReplaceFile(path, target)); // nothing left to rename
    EXPECT_EQ(Read(target), QByteArray("new"));
}

TEST(AtomicFile, StaleTemporaryFilesOfOurOwnNamingAreRemoved) {
    vexa::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("zcamsl.dat"));
    struct Case {
        const char* name;
        bool old;
        bool removed;
    };
    // A name qualifies when it is the target's name, then ".~", then exactly six letters or
    // digits. So ab-123 fails on its dash and abc1234 on its length. Age decides as well: a fresh
    // file may belong to a write still running.
    const std::vector<Case> cases = {
        {"zcamsl.dat.~abC123", true, true},                                        // left by a killed write
        {"zcamsl.dat.~xyz789", false, false},                                      // a write under way
        {"zcamsl.dat.~ab-123", true, false},                                       // not a name we make
        {"zcamsl.dat.~abc1234", true, false}, {"zcamkl.dat.~abc123", true, false}, // another file's
        {"zcamsl.dat", true, false},
    };
    for (const Case& c : cases) {
        QFile file(dir.file(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        // The buffered byte is written out first, because a write after setting the time would
        // make the file look new again.
        file.flush();
        if (c.old) {
            ASSERT_TRUE(
                file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
    }
    // The count covers removed files only, and one case alone meets both the naming rule and the
    // age rule.
    EXPECT_EQ(platform::RemoveStaleTemporaryFiles(path), 1);
    for (const Case& c : cases) {
        EXPECT_EQ(QFile::exists(dir.file(QString::fromLatin1(c.name))), !c.removed) << c.name;
    }
}

TEST(AtomicFile, AStagedFileTakesItsNameOnlyWhenReplaced) {
    vexa::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("list.dat"));
    ASSERT_TRUE(platform::WriteFileAtomically(path, "old", platform::kPublicFileMode));
    QString temp;
    // StageFile returns the temporary file's path through its last argument. The target keeps its
    // old contents until ReplaceFile renames that file over it, so a caller can still give up in
    // between.
    ASSERT_TRUE(platform::StageFile(path, "new", platform::kPrivateFileMode, temp));
    EXPECT_EQ(Read(path), QByteArray("old"));
    EXPECT_EQ(Read(temp), QByteArray("new"));
    // The mode is already right on the temporary file, so the contents are not readable by others
    // even before the rename.
    EXPECT_EQ(ModeOf(temp), 0600u);
    ASSERT_TRUE(platform::ReplaceFile(temp, path));
    EXPECT_EQ(Read(path), QByteArray("new"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("list.dat")});
}
