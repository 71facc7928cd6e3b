/*
 * Creates and destroys the main window on a temporary folder and checks what that does to the
 * files there: settings, camera list, cabinet tree and temporary pictures. A test writes the files
 * its case needs first, because the constructor reads them; a stored settings file also keeps the
 * first-run notice away. What is saved at exit is checked after an inner block has destroyed the
 * window. Hooks, scripted messages and a replaceable clock stand in for dialogs, message boxes and
 * time.
 */
#include "viewer/mainwindow/MainForm.h"
#include "platform/Clock.h"
#include "platform/gui/Metrics.h"
#include "platform/gui/WindowBounds.h"
#include "tests/support/TestEnvironment.h"
#include "tests/viewer/mainwindow/MainWindowControls.h"
#include "viewer/controls/NListView.h"
#include "viewer/controls/NTreeView.h"
#include "viewer/mainwindow/CameraListView.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CameraList.h"
#include "viewer/storage/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using vexa::test::Control;
using vexa::test::ListVOf;
using vexa::test::TreeOf;

using namespace vexa;

namespace {

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override { InitPaths(folder_.path()); }
    // The clock that a test installs reads one of its local variables, so it must not outlast the
    // test.
    void TearDown() override { platform::SetClockForTest(nullptr); }

    // The notice is counted, the properties dialog answers false as if cancelled, and the other
    // hooks do nothing, so no test opens a dialog, the help or a browser.
    TMainForm::Hooks countingHooks() {
        TMainForm::Hooks hooks;
        hooks.showFirstRunNotice = [this] { ++notices_; };
        hooks.editCameraProperties = [](CameraRecord&, const SettingsRecord&, QWidget*) { return false; };
        hooks.showAbout = [](QWidget*) {};
        hooks.showHelp = [](int) {};
        hooks.openInBrowser = [](const QString&) {};
        return hooks;
    }

    void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    test::TempDir folder_;
    test::ScriptedMessages messages_;
    int notices_ = 0;
    SettingsRecord defaults_ = DefaultSettings(QSize(800, 600));
};

// The folder, picture number and width differ from what a first run sets, so the test can see them
// replaced; the cabinet shows that a field outside these is kept.
CameraRecord ExampleCamera(int id) {
    CameraRecord r;
    r.CamID = id;
    r.Desc = QStringLiteral("Harbour %1").arg(id);
    r.URL = QStringLiteral("http://127.0.0.1/cam%1.jpg").arg(id);
    r.SaveDir = QStringLiteral("/somewhere/else/");
    r.SaveNum = 77;
    r.WinWidth = 500;
    r.CabIndex = 3;
    return r;
}

} // namespace

// The missing settings file is what makes this a first run. The window puts the stored camera's
// folder, number and width to their starting values and centres itself: on a screen of 1024 by
// 768, at (1024 - 385) / 2 = 319 and (768 - 369) / 2 = 199. The file appears when that window is
// destroyed, and so the second one shows no notice.
TEST_F(MainFormTest, FirstRunShowsTheNoticeCentresTheWindowAndPreparesTheShippedList) {
    const CameraList list = CameraList::AtPaths();
    write(Paths().CamListFile, QByteArray());
    ASSERT_TRUE(list.Store(ExampleCamera(5)));
    {
        TMainForm form(countingHooks());
        EXPECT_EQ(notices_, 1);
        const QRect outer = platform::OuterBounds(&form);
        EXPECT_EQ(outer.size(), QSize(385, 369));
        const platform::ScreenSize screen = platform::PrimaryScreenSize();
        EXPECT_EQ(outer.topLeft(), QPoint((screen.width - 385) / 2, (screen.height - 369) / 2));
        EXPECT_FALSE(QFileInfo::exists(Paths().SettingsFile)); // first written by the next save
    }
    CameraRecord prepared;
    ASSERT_TRUE(list.Find(5, prepared));
    EXPECT_EQ(prepared.SaveDir, Paths().PicturesDir);
    EXPECT_EQ(prepared.SaveNum, 1);
    EXPECT_EQ(prepared.WinWidth, 328);
    EXPECT_EQ(prepared.CabIndex, 3);
    EXPECT_EQ(read(Paths().SettingsFile).size(), 1672);

    TMainForm again(countingHooks());
    EXPECT_EQ(notices_, 1); // once only
}

// 100 bytes cannot be a whole settings file, which is 1672 bytes long. The damaged one stays as it
// was while the window is open and is replaced when the window is destroyed.
TEST_F(MainFormTest, DamagedSettingsAreReportedOnceAndKeptUntilTheExitSave) {
    const QByteArray damaged(100, 'x');
    write(Paths().SettingsFile, damaged);
    {
        TMainForm form(countingHooks());
        EXPECT_EQ(notices_, 0);
        EXPECT_EQ(messages_.asked().size(), 1);
        EXPECT_EQ(read(Paths().SettingsFile), damaged);
    }
    EXPECT_EQ(read(Paths().SettingsFile).size(), 1672);
}

// The size fits and stays. The left edge moves to the last place where 400 pixels still fit, 624
// on a screen 1024 wide, and the top from -40 to 0.
TEST_F(MainFormTest, StoredPlaceIsPulledBackOntoTheScreen) {
    SettingsRecord settings = DefaultSettings(QSize(800, 600));
    settings.MainLeft = 5000;
    settings.MainTop = -40;
    settings.MainWidth = 400;
    settings.MainHeight = 300;
    ASSERT_TRUE(SaveSettings(Paths().SettingsFile, settings));
    TMainForm form(countingHooks());
    const platform::ScreenSize screen = platform::PrimaryScreenSize();
    EXPECT_EQ(platform::OuterBounds(&form), QRect(screen.width - 400, 0, 400, 300));
}

// Uses values at the limits of a 32-bit int, where a right edge worked out as MainLeft + MainWidth
// would overflow. The file read after the window has gone holds the corrected values.
TEST_F(MainFormTest, DamagedStoredBoundsAreKeptWithinTheScreenAndNotSavedBack) {
    SettingsRecord settings = DefaultSettings(QSize(800, 600));
    settings.MainLeft = INT32_MAX;
    settings.MainTop = 10;
    settings.MainWidth = 2000000;
    settings.MainHeight = INT32_MIN;
    settings.TreeWidth = INT32_MAX;
    settings.MonitorHeight = INT32_MIN;
    ASSERT_TRUE(SaveSettings(Paths().SettingsFile, settings));
    const platform::ScreenSize screen = platform::PrimaryScreenSize();
    const QRect onScreen(0, 0, screen.width, screen.height);
    {
        TMainForm form(countingHooks());
        const QRect outer = platform::OuterBounds(&form);
        EXPECT_TRUE(onScreen.contains(outer))
            << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
        EXPECT_GT(outer.height(), 0);
    }
    const LoadedSettings saved = LoadSettings(Paths().SettingsFile, QSize(800, 600));
    EXPECT_LE(saved.settings.MainWidth, screen.width);
    EXPECT_GT(saved.settings.MainHeight, 0);
    EXPECT_LE(saved.settings.MainHeight, screen.height);
    EXPECT_LE(saved.settings.TreeWidth, saved.settings.MainWidth);
    EXPECT_GE(saved.settings.MainLeft, 0);
}

TEST_F(MainFormTest, HeartbeatStampsTheClockIntoLastTick) {
    ASSERT_TRUE(SaveSettings(Paths().SettingsFile, defaults_));
    double now = 45000.25;
    platform::SetClockForTest([&] { return now; });
    TMainForm form(countingHooks());
    EXPECT_EQ(form.Settings().LastTick, 45000.25);
    // The clock counts in days, so this moves it on by one second. The test calls the timer's
    // handler itself instead of waiting for it.
    now += 1.0 / 86400.0;
    form.Timer1Timer();
    EXPECT_EQ(form.Settings().LastTick, now);
    EXPECT_TRUE(Control<QTimer>(form, "Timer1")->isActive());
}

// "Too deep" has three tabs, but after the level 1 item Traffic nothing deeper than level 2 can
// follow. Reading stops there: Traffic is kept and Weather, a valid line after the bad one, is not
// added.
TEST_F(MainFormTest, CabinetTreeWithABadLevelIsReportedOnceAndKeepsWhatWasRead) {
    ASSERT_TRUE(SaveSettings(Paths().SettingsFile, defaults_));
    write(Paths().CabinetFile, "General\r\n\tTraffic\r\n\t\t\tToo deep\r\nWeather\r\n");
    TMainForm form(countingHooks());
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked().front().text, QStringLiteral("Invalid level (3) for item \"Too deep\""));
    ASSERT_EQ(TreeOf(form)->topLevelItemCount(), 1);
    EXPECT_EQ(TreeOf(form)->topLevelItem(0)->child(0)->text(0), QStringLiteral("Traffic"));
    EXPECT_EQ(TreeOf(form)->currentItem(), TreeOf(form)->topLevelItem(0));
}

// Names of the kind ~1234567.dat are cleaned up by the constructor, for files left by an earlier
// run, and again when the window is destroyed. The picture mine.jpg in the same folder stays.
TEST_F(MainFormTest, TemporaryPicturesGoAtCreationAndAtExit) {
    QDir().mkpath(Paths().DataDir);
    write(Paths().DataDir + QStringLiteral("/~1234567.dat"), "old");
    write(Paths().DataDir + QStringLiteral("/mine.jpg"), "kept");
    {
        TMainForm form(countingHooks());
        EXPECT_FALSE(QFileInfo::exists(Paths().DataDir + QStringLiteral("/~1234567.dat")));
        write(Paths().DataDir + QStringLiteral("/~7654321.dat"), "this run");
    }
    EXPECT_FALSE(QFileInfo::exists(Paths().DataDir + QStringLiteral("/~7654321.dat")));
    EXPECT_TRUE(QFileInfo::exists(Paths().DataDir + QStringLiteral("/mine.jpg")));
}

// CabIndex is the position in the tree counted line by line, sub-cabinets included: General 0,
// Traffic 1, Weather 2. The cameras are stored out of alphabetical order, and the CamID has to
// follow its caption to the sorted place.
TEST_F(MainFormTest, TheSelectedCabinetListsItsCamerasAlphabetically) {
    ASSERT_TRUE(SaveSettings(Paths().SettingsFile, defaults_));
    write(Paths().CabinetFile, "General\r\n\tTraffic\r\nWeather\r\n");
    write(Paths().CamListFile, QByteArray());
    const CameraList list = CameraList::AtPaths();
    const struct {
        int id;
        const char* desc;
        int cabinet;
    } cameras[] = {{7, "Pier", 0}, {8, "Bridge", 1}, {9, "Harbour", 0}, {10, "Airport", 2}, {11, "Beach", 0}};
    for (const auto& c : cameras) {
        CameraRecord r = ExampleCamera(c.id);
        r.Desc = QString::fromLatin1(c.desc);
        r.CabIndex = c.cabinet;
        ASSERT_TRUE(list.Store(r));
    }
    TMainForm form(countingHooks());
    const auto captions = [&] {
        QStringList out;
        for (int i = 0; i < ListVOf(form)->count(); ++i) {
            out << ListVOf(form)->item(i)->text();
        }
        return out;
    };
    EXPECT_EQ(captions(), (QStringList{"Beach", "Harbour", "Pier"}));
    EXPECT_EQ(CamIdOf(ListVOf(form)->item(0)), 11);

    TreeOf(form)->setCurrentItem(TreeOf(form)->topLevelItem(0)->child(0)); // Traffic, position 1
    EXPECT_EQ(captions(), QStringList{"Bridge"});
    TreeOf(form)->setCurrentItem(TreeOf(form)->topLevelItem(1)); // Weather, position 2
    EXPECT_EQ(captions(), QStringList{"Airport"});
}

// A missing list counts as an empty one and gives no message. The new file has no records, and
// neither the group nor other users may read it.
TEST_F(MainFormTest, AMissingCameraListIsCreatedEmptyAndPrivate) {
    ASSERT_TRUE(SaveSettings(Paths().SettingsFile, defaults_));
    TMainForm form(countingHooks());
    EXPECT_EQ(ListVOf(form)->count(), 0);
    const QFileInfo info(Paths().CamListFile);
    EXPECT_TRUE(info.exists());
    EXPECT_EQ(info.size(), 0);
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    EXPECT_TRUE(messages_.asked().isEmpty());
}
