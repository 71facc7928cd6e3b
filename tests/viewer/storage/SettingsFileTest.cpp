#include "viewer/storage/SettingsFile.h"

#include "platform/Clock.h"
#include "tests/support/ScopedPaths.h"
#include "tests/support/TestEnvironment.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/TrayPassword.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vexa;

namespace {

constexpr double kNow = 45123.5;

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetClockForTest([] { return kNow; });
    }
    void TearDown() override { platform::SetClockForTest(nullptr); }

    QString path() const { return Paths().SettingsFile; }
    QByteArray contents() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const QByteArray& bytes) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    test::TempDir dir_;
    test::ScopedPaths paths_{dir_.path()};
    test::ScriptedMessages messages_;
};

} // namespace

TEST_F(SettingsFileTest, FirstRunGivesTheDefaultsAndWritesNothing) {
    const LoadedSettings loaded = LoadSettings(path(), QSize(1280, 900));
    EXPECT_EQ(loaded.origin, SettingsOrigin::FirstRun);
    EXPECT_FALSE(QFileInfo::exists(path()));
    EXPECT_TRUE(messages_.asked().isEmpty());

    const SettingsRecord& s = loaded.settings;
    EXPECT_EQ(s.MainTop, (900 - 369) / 2);
    EXPECT_EQ(s.MainLeft, (1280 - 385) / 2);
    EXPECT_EQ(s.MainWidth, 385);
    EXPECT_EQ(s.MainHeight, 369);
    EXPECT_EQ(s.AlarmName, dir_.path() + QStringLiteral("/vwHorn.wav"));
    EXPECT_EQ(s.DefSaveDir, dir_.path() + QStringLiteral("/pictures/"));
    EXPECT_EQ(s.LastTick, kNow);
    // Bytes as a first run writes them.
    const SettingsRecord::Bytes b = s.ToBytes();
    for (std::size_t i = 257; i < 264; ++i) {
        EXPECT_EQ(b[i], 1) << i;
    }
    const std::vector<std::pair<std::size_t, int>> bytes = {
        {0, 0},    {1304, 1}, {1596, 0}, {1597, 1}, {1612, 0}, {1613, 0}, {1614, 1}, {1615, 0},
        {1620, 0}, {1621, 1}, {1622, 0}, {1623, 1}, {1624, 1}, {1625, 0}, {1626, 1}, {1627, 1},
        {1628, 0}, {1630, 0}, {1631, 0}, {788, 0},  {1044, 0}, {268, 0},  {269, 0}};
    for (auto [offset, value] : bytes) {
        EXPECT_EQ(b[offset], value) << offset;
    }
    EXPECT_TRUE(s.DesktopNotices);
    EXPECT_EQ(s.FetchTimeout, 600);
    EXPECT_EQ(s.MInterval, 300);
    EXPECT_EQ(s.MonitorHeight, 141);
    EXPECT_EQ(s.TreeWidth, 171);
    EXPECT_EQ(s.OpeningGroup, 1);
    EXPECT_EQ(s.TInterval, 60);
    EXPECT_EQ(s.SaveFileDigits, 5);
}

TEST_F(SettingsFileTest, SaveThenLoadKeepsEveryByteButLastTick) {
    SettingsRecord s = DefaultSettings(QSize(800, 600));
    s.StaleFactor = 7;
    s.StreamFps = 25;
    s.Reserved271.fill(0x5C);
    s.DesktopNotices = false;
    s.Pad264 = {9, 8, 7, 6};
    s.Proxy = QStringLiteral("proxy.example");
    s.LastTick = 1.0;
    ASSERT_TRUE(SaveSettings(path(), s));
    const QByteArray first = contents();
    ASSERT_EQ(first.size(), 1672);
    EXPECT_EQ(first[268], 7);
    EXPECT_EQ(first[269], 1);
    EXPECT_EQ(first[270], 25);
    EXPECT_EQ(first[271], '\x5C');

    // Several runs: load, save.
    for (int run = 0; run < 3; ++run) {
        LoadedSettings loaded = LoadSettings(path(), QSize(800, 600));
        ASSERT_EQ(loaded.origin, SettingsOrigin::File);
        EXPECT_EQ(loaded.settings.LastTick, kNow); // the stored tick is replaced
        EXPECT_EQ(loaded.settings.StaleFactor, 7);
        EXPECT_EQ(loaded.settings.StreamFps, 25);
        EXPECT_FALSE(loaded.settings.DesktopNotices);
        loaded.settings.LastTick = 1.0;
        ASSERT_TRUE(SaveSettings(path(), loaded.settings));
        EXPECT_EQ(contents(), first);
    }
    EXPECT_TRUE(messages_.asked().isEmpty());
}

TEST_F(SettingsFileTest, SavedFileIsPrivate) {
    SettingsRecord s = DefaultSettings(QSize(800, 600));
    ASSERT_TRUE(SaveSettings(path(), s));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("zcamdl.dat")});
}

TEST_F(SettingsFileTest, LongerFileIsReadByItsFirstRecord) {
    SettingsRecord s = DefaultSettings(QSize(800, 600));
    s.TInterval = 77;
    const SettingsRecord::Bytes b = s.ToBytes();
    write(QByteArray(reinterpret_cast<const char*>(b.data()), 1672) + QByteArray(50, 'x'));
    const LoadedSettings loaded = LoadSettings(path(), QSize(800, 600));
    EXPECT_EQ(loaded.origin, SettingsOrigin::File);
    EXPECT_EQ(loaded.settings.TInterval, 77);
}

TEST_F(SettingsFileTest, DamagedFileIsReportedOnceAndKeptAsTheOneBackupWhenReplaced) {
    const std::vector<QByteArray> damaged = {QByteArray(), QByteArray(1671, '\x07'), QByteArray(10, '\xff')};
    const QString backup = path() + QStringLiteral(".bak");
    for (const QByteArray& bytes : damaged) {
        write(bytes);
        test::ScriptedMessages messages;
        LoadedSettings loaded = LoadSettings(path(), QSize(1000, 800));
        EXPECT_EQ(loaded.origin, SettingsOrigin::Damaged) << bytes.size();
        ASSERT_EQ(messages.asked().size(), 1);
        EXPECT_TRUE(messages.asked()[0].text.contains(path()));
        EXPECT_TRUE(messages.asked()[0].text.contains(QStringLiteral("is damaged")))
            << messages.asked()[0].text.toStdString();
        EXPECT_TRUE(messages.asked()[0].text.contains(backup));
        EXPECT_EQ(loaded.settings.MainWidth, 385); // the defaults
        EXPECT_EQ(contents(), bytes);              // untouched

        ASSERT_TRUE(SaveLoadedSettings(path(), loaded.settings, loaded.origin));
        EXPECT_EQ(loaded.origin, SettingsOrigin::File);
        EXPECT_EQ(contents().size(), 1672);
        QFile kept(backup);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes) << "the backup is the damaged file of this run";
        // Later saves of the run leave the backup alone, and there is never a second one.
        loaded.settings.TInterval = 42;
        ASSERT_TRUE(SaveLoadedSettings(path(), loaded.settings, loaded.origin));
        QFile again(backup);
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        EXPECT_EQ(again.readAll(), bytes);
        EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("zcamdl.dat*")}, QDir::Files),
                  (QStringList{QStringLiteral("zcamdl.dat"), QStringLiteral("zcamdl.dat.bak")}));
    }
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        bool (*stillThere)(const QString&);
    };
    const auto isDir = [](const QString& p) { return QFileInfo(p).isDir(); };
    const auto isFifo = [](const QString& p) {
        struct stat st {};
        return ::lstat(QFile::encodeName(p).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    };
    const auto isLink = [](const QString& p) { return QFileInfo(p).isSymLink(); };
    const std::vector<Case> cases = {
        {"a folder", [](const QString& p) { QDir().mkpath(p); }, isDir},
        {"a FIFO", [](const QString& p) { ::mkfifo(QFile::encodeName(p).constData(), 0600); }, isFifo},
        {"a device", [](const QString& p) { QFile::link(QStringLiteral("/dev/null"), p); }, isLink},
        {"a dangling link", [this](const QString& p) { QFile::link(dir_.file(QStringLiteral("gone")), p); }, isLink},
    };
    for (const Case& c : cases) {
        QDir(path()).removeRecursively();
        QFile::remove(path());
        c.make(path());
        ASSERT_TRUE(c.stillThere(path())) << c.what;
        test::ScriptedMessages messages;
        // Comes back at once even for a FIFO nobody writes to.
        LoadedSettings loaded = LoadSettings(path(), QSize(1000, 800));
        EXPECT_EQ(loaded.origin, SettingsOrigin::Unreadable) << c.what;
        ASSERT_EQ(messages.asked().size(), 1) << c.what;
        EXPECT_TRUE(messages.asked()[0].text.contains(QStringLiteral("cannot be read"))) << c.what;
        EXPECT_TRUE(messages.asked()[0].text.contains(QStringLiteral("leaves the file as it is"))) << c.what;
        EXPECT_EQ(loaded.settings.MainWidth, 385) << c.what;

        EXPECT_FALSE(SaveLoadedSettings(path(), loaded.settings, loaded.origin)) << c.what;
        EXPECT_EQ(loaded.origin, SettingsOrigin::Unreadable) << c.what;
        EXPECT_TRUE(c.stillThere(path())) << c.what;
        EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral(".bak"))) << c.what;
        EXPECT_EQ(messages.asked().size(), 1) << "nothing more is said at the save: " << c.what;
    }
}

TEST_F(SettingsFileTest, FailedSaveShowsTheErrorBoxAndKeepsTheOldFile) {
    SettingsRecord s = DefaultSettings(QSize(800, 600));
    ASSERT_TRUE(SaveSettings(path(), s));
    const QByteArray before = contents();

    // The folder disappears under the program: nothing can be created there.
    const QString gone = dir_.file(QStringLiteral("gone/zcamdl.dat"));
    s.TInterval = 99;
    EXPECT_FALSE(SaveSettings(gone, s));
    ASSERT_EQ(messages_.asked().size(), 1);
    const platform::MessageRequest& box = messages_.asked()[0];
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Cannot create file \"") + gone + QStringLiteral("\". ")));
    EXPECT_EQ(box.caption, QStringLiteral("Vexaview"));
    EXPECT_EQ(box.icon, platform::MsgIcon::Error);
    EXPECT_EQ(box.buttons, unsigned(platform::MsgOk));
    EXPECT_EQ(contents(), before);
}

TEST_F(SettingsFileTest, PlainPasswordIsProtectedAtTheNextSave) {
    SettingsRecord s = DefaultSettings(QSize(800, 600));
    s.TrayPassword = "Hunter2";
    const SettingsRecord::Bytes old = s.ToBytes();
    write(QByteArray(reinterpret_cast<const char*>(old.data()), 1672));

    LoadedSettings loaded = LoadSettings(path(), QSize(800, 600));
    EXPECT_TRUE(CheckTrayPassword(loaded.settings.TrayPassword, QStringLiteral("hunter2")));
    ASSERT_TRUE(SaveSettings(path(), loaded.settings));
    EXPECT_EQ(loaded.settings.TrayPassword.size(), 40);
    EXPECT_FALSE(contents().contains("Hunter2"));
    EXPECT_EQ(static_cast<unsigned char>(contents()[1631]), 40);

    const LoadedSettings again = LoadSettings(path(), QSize(800, 600));
    EXPECT_TRUE(CheckTrayPassword(again.settings.TrayPassword, QStringLiteral("HUNTER2")));
    EXPECT_FALSE(CheckTrayPassword(again.settings.TrayPassword, QStringLiteral("hunter3")));
}
