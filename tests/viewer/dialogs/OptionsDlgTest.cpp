// The Options dialog headless: its pairs and example, the password entry, and "Change All" on a
// prepared camera list with real camera windows open.
#include "viewer/dialogs/OptionsDlg.h"
#include "platform/Clock.h"
#include "tests/support/TestEnvironment.h"
#include "tests/viewer/camera/CameraWindowControls.h"
#include "tests/viewer/camera/FakeCameraHost.h"
#include "tests/viewer/dialogs/DialogTestSupport.h"
#include "viewer/camera/CameraForm.h"
#include "viewer/controls/EditButton.h"
#include "viewer/controls/EditSpin.h"
#include "viewer/controls/InsetButton.h"
#include "viewer/controls/ModalResult.h"
#include "viewer/dialogs/DirPickDlg.h"
#include "viewer/dialogs/OptionsHost.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CameraList.h"
#include "viewer/storage/TrayPassword.h"
#include "viewer/util/DateTime.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace vexa {
namespace {

using test::Retype;

// The main window's side as far as the dialog sees it: a real camera list file, real camera
// windows, and a record of what the monitor entries were given.
class FakeOptionsHost : public OptionsHost {
public:
    FakeOptionsHost(QString listFile, QString tempFile) : list(std::move(listFile), std::move(tempFile)) {}

    CameraList Cameras() const override { return list; }
    std::vector<ChangeableWindow*> OpenCameraWindows() const override { return windows; }
    bool RestartMonitorEntry(const CameraRecord& record, int delay) override {
        if (!monitored.count(record.CamID)) {
            return false;
        }
        restarts.push_back({record.CamID, delay, record.Interval});
        return true;
    }

    struct Restart {
        int camId;
        int delay;
        int interval;
        bool operator==(const Restart&) const = default;
    };

    CameraList list;
    std::vector<ChangeableWindow*> windows;
    std::set<int> monitored;
    std::vector<Restart> restarts;
};

void PrintTo(const FakeOptionsHost::Restart& r, std::ostream* out) {
    *out << "{cam " << r.camId << ", delay " << r.delay << ", interval " << r.interval << "}";
}

SettingsRecord Defaults() {
    SettingsRecord s;
    s.ConfirmDelete = true;
    s.CIncludeMain = true;
    s.Proxy = QStringLiteral("proxy.invalid");
    s.ProxyPort = QStringLiteral("3128");
    s.MInterval = 300;
    s.StaleFactor = 3;
    s.StreamFps = 12;
    s.Alarm = true;
    s.AlarmName = QStringLiteral("/opt/Sounds/Horn.wav");
    s.OpeningGroup = 2;
    s.SaveFileDigits = 5;
    s.IncludeNum = true;
    s.DOriginal = true;
    s.DMenu = true;
    s.DStatusLines = true;
    s.TInterval = 60;
    s.DefSaveDir = QStringLiteral("/home/Ann/Pictures/");
    s.DASave = true;
    s.MinAllHide = true;
    s.MinAllNew = true;
    return s;
}

class OptionsDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitPaths(dir_.path());
        clock_ = platform::SystemNow();
        platform::SetClockForTest([this] { return clock_; });
        cameraHost_.settings.LastTick = clock_;
    }
    void TearDown() override {
        dlg_.reset();
        windows_.clear();
        SetOptionsRunnerForTest({});
        SetDirPickRunnerForTest({});
        SetAlarmFileAnswerForTest({});
        SetOptionsPage(0);
        platform::SetClockForTest({});
    }

    TOptionsDlg& Open() {
        dlg_ = std::make_unique<TOptionsDlg>(settings_, host_);
        dlg_->OnHelp = [this](int context) { help_.push_back(context); };
        dlg_->show();
        dlg_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg_.get()));
        return *dlg_;
    }

    static CameraRecord Camera(int id, bool menu) {
        CameraRecord r;
        r.CamID = id;
        r.Desc = QStringLiteral("Cam %1").arg(id);
        r.URL = QStringLiteral("http://127.0.0.1:1/%1.jpg").arg(id); // never fetched: no delay runs out
        r.SaveDir = QStringLiteral("/pics/%1/").arg(id);
        r.SaveName = QStringLiteral("cam");
        r.Interval = 600;
        r.SaveNum = 1;
        r.ASave = true;
        r.WinWidth = 328;
        r.WinHeight = 316;
        r.VOriginal = true;
        r.VMenu = menu;
        r.VStatusLines = true;
        return CameraRecord::FromBytes(r.ToBytes());
    }

    void WriteList(const std::vector<CameraRecord>& records) {
        QFile file(host_.list.ListFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const CameraRecord& r : records) {
            const CameraRecord::Bytes b = r.ToBytes();
            file.write(reinterpret_cast<const char*>(b.data()), qint64(b.size()));
        }
    }

    QByteArray ListBytes() const {
        QFile file(host_.list.ListFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Opens a camera window the way the main window does, far from its first fetch.
    TCameraForm& OpenWindow(const CameraRecord& record) {
        cameraHost_.records[record.CamID] = record;
        auto form = std::make_unique<TCameraForm>(cameraHost_);
        form->TakeCamera(record, false);
        form->SetWinBounds(0, 0, record.WinWidth, record.WinHeight);
        form->InitLayout();
        form->show();
        form->StartTimer(-100000);
        host_.windows.push_back(form.get());
        windows_.push_back(std::move(form));
        return *windows_.back();
    }

    // Seconds until the window's next fetch.
    int DelayOf(const TCameraForm& form) const { return form.Feed().Interval() - form.Feed().Elapsed(); }

    test::TempDir dir_;
    platform::DateTime clock_ = 0;
    SettingsRecord settings_ = Defaults();
    FakeOptionsHost host_{dir_.file(QStringLiteral("zcamsl.dat")), dir_.file(QStringLiteral("zcamtl.dat"))};
    test::FakeCameraHost cameraHost_;
    std::vector<std::unique_ptr<TCameraForm>> windows_;
    std::unique_ptr<TOptionsDlg> dlg_;
    QList<int> help_;
};

TEST_F(OptionsDlgTest, FillsEveryPageAndReadsItBack) {
    TOptionsDlg& d = Open();
    EXPECT_EQ(d.windowTitle(), "Options - Vexaview");
    EXPECT_EQ(d.height(), 354);
    EXPECT_EQ(d.PageControl1->count(), 5);
    EXPECT_EQ(d.MInterval->text(), "300");
    EXPECT_EQ(d.MIntervalMin->text(), "5:00");
    EXPECT_EQ(d.StaleFactor->text(), "3");
    EXPECT_EQ(d.StreamFps->text(), "12");
    EXPECT_EQ(d.TIntervalMin->text(), "1:00");
    EXPECT_EQ(d.SaveFileDigits->text(), "5");
    EXPECT_EQ(d.OpeningItems->checkedId(), 2);
    EXPECT_EQ(d.DefSaveDir->text(), "/home/Ann/Pictures/"); // letter case kept: it names the folder
    EXPECT_TRUE(d.Edit1->text().isEmpty());
    EXPECT_EQ(d.Edit1->maxLength(), 35);

    SettingsRecord back;
    back.FetchTimeout = 77; // not the dialog's
    back.DSpare = 9;
    d.ReadInto(back);
    SettingsRecord expected = settings_;
    expected.FetchTimeout = 77;
    expected.DSpare = 9;
    expected.MinAllHide = false;
    expected.MinAllNew = false;
    EXPECT_EQ(back.ToBytes(), expected.ToBytes());
}

// Five pages' tabs are wider than the four-page dialog: it grows until every tab shows, with no
// scroll arrows, and the pages and buttons stay whole inside it.
TEST_F(OptionsDlgTest, EveryPagesTabShowsAtTheDialogsSize) {
    TOptionsDlg& d = Open();
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const QTabBar* bar = d.PageControl1->tabBar();
    EXPECT_GE(d.width(), 371);
    EXPECT_LE(d.PageControl1->geometry().right(), d.width() - 4);
    for (int i = 0; i < bar->count(); ++i) {
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << bar->tabText(i).toStdString();
    }
    for (const QToolButton* arrow : bar->findChildren<QToolButton*>()) {
        EXPECT_FALSE(arrow->isVisible()) << "a scroll arrow";
    }
    for (int i = 0; i < d.PageControl1->count(); ++i) {
        d.PageControl1->setCurrentIndex(i);
        const QWidget* page = d.PageControl1->widget(i);
        for (const QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_TRUE(page->rect().contains(child->geometry()))
                << bar->tabText(i).toStdString() << " " << child->objectName().toStdString();
        }
    }
    EXPECT_EQ(d.HelpButton->geometry().right(), d.width() - 7);
    EXPECT_EQ(d.HelpButton->y(), 323);
}

TEST_F(OptionsDlgTest, PairsFollowTypingAndTheSpinsAsInTheCameraDialog) {
    TOptionsDlg& d = Open();
    Retype(d.MIntervalMin, QStringLiteral("1:30"));
    EXPECT_EQ(d.MInterval->text(), "90");
    EXPECT_EQ(d.MUpDownInterval->Position(), 90);
    Retype(d.TInterval, QStringLiteral("3x"));
    EXPECT_EQ(d.TIntervalMin->text(), "0:03");
    test::ClickSpinUp(d.TUpDownIntervalMin);
    EXPECT_EQ(d.TInterval->text(), "8");
    SettingsRecord back;
    d.ReadInto(back);
    EXPECT_EQ(back.MInterval, 90);
    EXPECT_EQ(back.TInterval, 8); // the dialog itself limits nothing
}

TEST_F(OptionsDlgTest, ExampleFollowsTheSwitchesLive) {
    ASSERT_TRUE(TryEncodeDateTime({2001, 3, 9, 14, 5, 7}, clock_));
    settings_.DefSaveDir = QStringLiteral("/srv/cams/");
    TOptionsDlg& d = Open();
    const struct {
        bool date, time, number;
        const char* digits;
        const char* folder;
        const char* example;
    } cases[] = {
        {false, false, true, "3", "/srv/cams/", "/srv/cams/picture012.jpg"},
        {false, false, true, "1", "/srv/cams/", "/srv/cams/picture12.jpg"},
        {true, true, true, "5", "/srv/cams/", "/srv/cams/picture01_03_09 14-05-07 00012.jpg"},
        {true, false, false, "5", "/srv/cams/", "/srv/cams/picture01_03_09 .jpg"},
        {false, false, false, "5", "/srv/cams", "/srv/cams/picture.jpg"},
        {false, false, false, "5", "", "/picture.jpg"},
        {false, false, true, "", "/srv/cams/", "/srv/cams/picture12.jpg"},           // empty width counts 1
        {false, false, true, "12", "/srv/cams/", "/srv/cams/picture0000000012.jpg"}, // at most 10
    };
    for (const auto& c : cases) {
        d.SaveDate->setChecked(c.date);
        d.SaveTime->setChecked(c.time);
        d.SaveNum->setChecked(c.number);
        Retype(d.SaveFileDigits, QString::fromLatin1(c.digits));
        Retype(d.DefSaveDir, QString::fromLatin1(c.folder));
        EXPECT_EQ(d.Example->text(), c.example) << c.example;
        EXPECT_EQ(d.SaveFileDigits->text(), c.digits) << "the width text is left as typed";
    }
    test::ClickSpinUp(d.SpinSaveFileDigits);
    EXPECT_EQ(d.SaveFileDigits->text(), "10");
    EXPECT_TRUE(d.Example->isReadOnly());
}

TEST_F(OptionsDlgTest, TheStaleWarningTakesZeroToNinetyNineIntervals) {
    const struct {
        const char* entered;
        bool typed; // else put in as a paste or a stored number would be
        bool accepted;
        int stored;
    } cases[] = {
        {"0", true, true, 0},     {"12", true, true, 12},  {"99", true, true, 99},
        {"07", true, true, 7},    {"", true, false, 0},    {"100", false, false, 0},
        {"250", false, false, 0}, {"4x", false, false, 0}, {" 5", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entered);
        TOptionsDlg& d = Open();
        if (c.typed) {
            Retype(d.StaleFactor, QString::fromLatin1(c.entered));
        } else {
            d.StaleFactor->setText(QString::fromLatin1(c.entered));
        }
        EXPECT_EQ(d.StaleFactor->text(), c.entered);
        d.PageControl1->setCurrentWidget(d.GeneralSheet);
        test::ScriptedMessages messages;
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        if (!c.accepted) {
            ASSERT_EQ(messages.asked().size(), 1);
            const platform::MessageRequest& box = messages.asked().front();
            EXPECT_EQ(box.caption, "Stale Warning Invalid");
            EXPECT_TRUE(box.text.contains(QStringLiteral("from 0 to 99"))) << box.text.toStdString();
            EXPECT_EQ(box.icon, platform::MsgIcon::Error);
            EXPECT_NE(d.result(), mrOk);
            EXPECT_EQ(d.PageControl1->currentWidget(), d.MonitorSheet);
            EXPECT_EQ(d.focusWidget(), d.StaleFactor);
            continue;
        }
        EXPECT_TRUE(messages.asked().isEmpty());
        ASSERT_EQ(d.result(), mrOk);
        SettingsRecord back = settings_;
        d.ReadInto(back);
        EXPECT_EQ(back.StaleFactor, c.stored);
        EXPECT_EQ(back.ToBytes()[settings_offset::StaleFactor], c.stored);
    }
}

TEST_F(OptionsDlgTest, DesktopNotificationsAreOnUntilTheBoxIsCleared) {
    TOptionsDlg& d = Open();
    ASSERT_TRUE(d.DesktopNotices->isChecked());
    EXPECT_EQ(d.DesktopNotices->text(), "Show desktop notifications");
    EXPECT_EQ(d.DesktopNotices->parentWidget(), d.MonitorSheet);
    d.PageControl1->setCurrentWidget(d.MonitorSheet);
    QTest::mouseClick(d.DesktopNotices, Qt::LeftButton, {}, QPoint(6, d.DesktopNotices->height() / 2));
    EXPECT_FALSE(d.DesktopNotices->isChecked());
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    ASSERT_EQ(d.result(), mrOk);
    SettingsRecord back = settings_;
    d.ReadInto(back);
    EXPECT_FALSE(back.DesktopNotices);
    EXPECT_EQ(back.ToBytes()[settings_offset::NoDesktopNotices], 1);
}

TEST_F(OptionsDlgTest, TheStaleWarningFieldTakesDigitsOnly) {
    TOptionsDlg& d = Open();
    Retype(d.StaleFactor, QStringLiteral("a1-2b3"));
    EXPECT_EQ(d.StaleFactor->text(), "12");
}

TEST_F(OptionsDlgTest, DifferentPasswordsAreRefusedOnTheGeneralPage) {
    TOptionsDlg& d = Open();
    QTest::keyClicks(d.Edit1, QStringLiteral("harbour"));
    QTest::keyClicks(d.Edit2, QStringLiteral("harbor"));
    d.PageControl1->setCurrentIndex(3);
    test::ScriptedMessages messages;
    QTest::keyClick(d.PageControl1->currentWidget(), Qt::Key_Return);
    ASSERT_EQ(messages.asked().size(), 1);
    const platform::MessageRequest& box = messages.asked().front();
    EXPECT_EQ(box.caption, "Password Invalid");
    EXPECT_EQ(box.text, "The restore from tray password values are not the same.");
    EXPECT_EQ(box.icon, platform::MsgIcon::Error);
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), mrOk);
    EXPECT_EQ(d.PageControl1->currentWidget(), d.GeneralSheet);
    EXPECT_EQ(d.focusWidget(), d.Edit1);
}

TEST_F(OptionsDlgTest, PasswordIsStoredOnlyInProtectedForm) {
    const QString entered = QStringLiteral("Hafen Ölmühle 港");
    const struct {
        const char* what;
        QByteArray stored;
        bool retype;
        QString typed;
    } cases[] = {
        {"new password", QByteArray(), true, entered},
        {"replaced password", ProtectTrayPassword(QStringLiteral("old")), true, entered},
        {"plain one of an earlier version replaced", QByteArray("old"), true, entered},
    };
    for (const auto& c : cases) {
        settings_.TrayPassword = c.stored;
        TOptionsDlg& d = Open();
        for (QLineEdit* edit : {d.Edit1, d.Edit2}) {
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            test::TypeText(edit, c.typed);
            EXPECT_EQ(edit->text(), c.typed) << c.what;
        }
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        ASSERT_EQ(d.result(), mrOk) << c.what;
        SettingsRecord back = settings_;
        d.ReadInto(back);
        EXPECT_TRUE(IsProtectedTrayPassword(back.TrayPassword)) << c.what;
        EXPECT_FALSE(back.TrayPassword.contains(c.typed.toUtf8())) << c.what;
        EXPECT_TRUE(CheckTrayPassword(back.TrayPassword, entered.toUpper())) << c.what;
        EXPECT_FALSE(CheckTrayPassword(back.TrayPassword, QStringLiteral("old"))) << c.what;
    }
}

TEST_F(OptionsDlgTest, UntouchedPasswordStaysAndEmptyRemovesIt) {
    const QByteArray stored = ProtectTrayPassword(QStringLiteral("secret"));
    settings_.TrayPassword = stored;
    TOptionsDlg& d = Open();
    EXPECT_FALSE(d.Edit1->text().isEmpty()); // the filler, never the password
    EXPECT_EQ(d.Edit1->text(), d.Edit2->text());
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    SettingsRecord back = settings_;
    back.TrayPassword.clear();
    d.ReadInto(back);
    EXPECT_EQ(back.TrayPassword, stored);

    settings_.TrayPassword = QByteArray("plain"); // an earlier version's: kept for the next save
    TOptionsDlg& plain = Open();
    plain.ReadInto(back);
    EXPECT_EQ(back.TrayPassword, "plain");

    settings_.TrayPassword = stored;
    TOptionsDlg& emptied = Open();
    emptied.Edit1->clear();
    emptied.Edit2->clear();
    QTest::mouseClick(emptied.OKButton, Qt::LeftButton);
    ASSERT_EQ(emptied.result(), mrOk);
    emptied.ReadInto(back);
    EXPECT_TRUE(back.TrayPassword.isEmpty());
}

TEST_F(OptionsDlgTest, HelpFollowsThePage) {
    TOptionsDlg& d = Open();
    for (int page = 0; page < 5; ++page) {
        d.PageControl1->setCurrentIndex(page);
        QTest::mouseClick(d.HelpButton, Qt::LeftButton);
    }
    QTest::keyClick(d.PageControl1->currentWidget(), Qt::Key_F1);
    EXPECT_EQ(help_, (QList<int>{102, 103, 104, 105, 109, 109}));
}

// The stream rate shows as the viewer uses it (an earlier version's 0 as the default 10),
// follows its spin, and takes 1 to 30 only.
TEST_F(OptionsDlgTest, TheStreamRateTakesOneToThirty) {
    {
        settings_.StreamFps = 0;
        TOptionsDlg& d = Open();
        EXPECT_EQ(d.StreamFps->text(), "10");
        d.PageControl1->setCurrentWidget(d.StreamsSheet);
        test::ClickSpinUp(d.SpinStreamFps);
        EXPECT_EQ(d.StreamFps->text(), "11");
    }
    const struct {
        const char* entered;
        bool accepted;
        int stored;
    } cases[] = {{"1", true, 1}, {"25", true, 25}, {"30", true, 30}, {"0", false, 0}, {"31", false, 0}, {"", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entered);
        settings_.StreamFps = 10;
        TOptionsDlg& d = Open();
        Retype(d.StreamFps, QString::fromLatin1(c.entered));
        d.PageControl1->setCurrentWidget(d.GeneralSheet);
        test::ScriptedMessages messages;
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        if (!c.accepted) {
            ASSERT_EQ(messages.asked().size(), 1);
            EXPECT_EQ(messages.asked().front().caption, "Frame Rate Invalid");
            EXPECT_NE(d.result(), mrOk);
            EXPECT_EQ(d.PageControl1->currentWidget(), d.StreamsSheet);
            EXPECT_EQ(d.focusWidget(), d.StreamFps);
            continue;
        }
        ASSERT_EQ(d.result(), mrOk);
        SettingsRecord back = settings_;
        d.ReadInto(back);
        EXPECT_EQ(back.StreamFps, c.stored);
        EXPECT_EQ(back.ToBytes()[settings_offset::StreamFps], c.stored);
    }
}

TEST_F(OptionsDlgTest, EditOptionsRemembersThePageAndCancelChangesNothing) {
    SetOptionsRunnerForTest([](TOptionsDlg& d) {
        d.show();
        EXPECT_EQ(d.PageControl1->currentIndex(), 0);
        d.PageControl1->setCurrentIndex(2);
        d.ConfirmDelete->setChecked(false);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    SettingsRecord settings = settings_;
    EXPECT_FALSE(EditOptions(settings, host_, nullptr));
    EXPECT_EQ(settings.ToBytes(), settings_.ToBytes());
    EXPECT_EQ(OptionsPage(), 2);

    SetOptionsRunnerForTest([](TOptionsDlg& d) {
        d.show();
        EXPECT_EQ(d.PageControl1->currentIndex(), 2);
        d.ConfirmDelete->setChecked(false);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
    });
    EXPECT_TRUE(EditOptions(settings, host_, nullptr));
    EXPECT_FALSE(settings.ConfirmDelete);
    EXPECT_FALSE(settings.MinAllHide);
}

TEST_F(OptionsDlgTest, BrowseButtonsFillTheirFields) {
    const QString chosen = dir_.file(QStringLiteral("chosen"));
    QDir().mkpath(chosen);
    settings_.DefSaveDir = dir_.file(QStringLiteral("made/here/"));
    QString startedIn;
    SetDirPickRunnerForTest([&](TDirPickDlg& picker) {
        startedIn = picker.Directory();
        picker.SetDirectory(chosen);
        QTest::mouseClick(picker.OKButton, Qt::LeftButton);
    });
    QString proposed;
    SetAlarmFileAnswerForTest([&](const QString& p) {
        proposed = p;
        return std::optional<QString>(QStringLiteral("/sounds/bell.wav"));
    });
    TOptionsDlg& d = Open();
    QTest::mouseClick(d.EditButton1, Qt::LeftButton);
    EXPECT_EQ(startedIn, dir_.file(QStringLiteral("made/here")));
    EXPECT_EQ(d.DefSaveDir->text(), chosen + QLatin1Char('/'));
    QTest::mouseClick(d.AlarmBrowseBtn, Qt::LeftButton);
    EXPECT_EQ(proposed, "/opt/Sounds/Horn.wav");
    EXPECT_EQ(d.AlarmName->text(), "/sounds/bell.wav");
    SetAlarmFileAnswerForTest([](const QString&) { return std::optional<QString>(); });
    QTest::mouseClick(d.AlarmBrowseBtn, Qt::LeftButton);
    EXPECT_EQ(d.AlarmName->text(), "/sounds/bell.wav");
}

TEST_F(OptionsDlgTest, ChangeAllViewTogglesOnlyTheWindowsThatDiffer) {
    WriteList({Camera(1, true), Camera(2, false), Camera(3, false)});
    TCameraForm& withMenu = OpenWindow(Camera(1, true));
    TCameraForm& without = OpenWindow(Camera(2, false));
    const int withHeight = withMenu.WinHeight();
    const int withoutHeight = without.WinHeight();
    TOptionsDlg& d = Open();
    d.DMenu->setChecked(true);
    d.DBrightness->setChecked(true);
    d.DStatusLines->setChecked(true);
    test::ScriptedMessages messages;
    QTest::mouseClick(d.ViewBtn, Qt::LeftButton);
    EXPECT_TRUE(messages.asked().isEmpty()); // no question asked
    EXPECT_FALSE(test::MenuBarOf(withMenu)->actions().isEmpty());
    EXPECT_FALSE(test::MenuBarOf(without)->actions().isEmpty());
    // Both gained the gamma control; only the second also gained its menu bar.
    EXPECT_EQ(without.WinHeight() - withoutHeight, withMenu.WinHeight() - withHeight + test::MenuHeightOf(without));
    EXPECT_TRUE(test::MenuItem(withMenu, "MBrightnessControl")->isChecked());
    EXPECT_TRUE(test::MenuItem(without, "MMenu")->isChecked());
    for (const CameraRecord& r : host_.list.ReadAll()) {
        EXPECT_TRUE(r.VMenu && r.VBrightness && r.VStatusLines) << r.CamID;
    }
}

TEST_F(OptionsDlgTest, ChangeAllSizeAndAutoSaveActOnEveryWindowAndRecord) {
    WriteList({Camera(1, true), Camera(2, true)});
    TCameraForm& a = OpenWindow(Camera(1, true));
    TCameraForm& b = OpenWindow(Camera(2, true));
    test::MenuItem(b, "PAutoSave")->trigger(); // one window saves, one does not
    TOptionsDlg& d = Open();
    d.DThumbnail->setChecked(true);
    QTest::mouseClick(d.SizeBtn, Qt::LeftButton);
    EXPECT_TRUE(test::MenuItem(a, "MThumbnailSize")->isChecked());
    EXPECT_TRUE(host_.list.ReadAll().back().VThumbnail);
    d.DResizable->setChecked(true);
    QTest::mouseClick(d.SizeBtn, Qt::LeftButton);
    d.DASave->setChecked(false);
    QTest::mouseClick(d.DefASaveBtn, Qt::LeftButton);
    for (TCameraForm* w : {&a, &b}) {
        EXPECT_TRUE(test::MenuItem(*w, "MResizable")->isChecked());
        EXPECT_FALSE(test::MenuItem(*w, "MOriginalSize")->isChecked());
        EXPECT_FALSE(test::MenuItem(*w, "MAutoSave")->isChecked());
    }
    for (const CameraRecord& r : host_.list.ReadAll()) {
        EXPECT_TRUE(r.VResizable && !r.VOriginal && !r.VThumbnail) << r.CamID;
        EXPECT_FALSE(r.ASave) << r.CamID;
    }
}

TEST_F(OptionsDlgTest, ChangeAllFolderAddsTheSlashMakesItAndAsksFirst) {
    WriteList({Camera(1, true), Camera(2, true)});
    CameraRecord camera = Camera(1, true);
    camera.SaveDir = dir_.file(QStringLiteral("pics/1/"));
    TCameraForm& window = OpenWindow(camera);
    const QString folder = dir_.file(QStringLiteral("Cams/New"));
    // Where the window saves its next picture.
    const auto savesIn = [&window](const QString& where) {
        test::DeliverPicture(window, EncodeJpeg(RgbPicture(8, 8), 90));
        return !QDir(where).entryList(QDir::Files).isEmpty();
    };
    TOptionsDlg& d = Open();
    Retype(d.DefSaveDir, folder);

    const QByteArray before = ListBytes();
    test::ScriptedMessages no;
    no.answer(platform::MsgNo);
    QTest::mouseClick(d.FolderBtn, Qt::LeftButton);
    ASSERT_EQ(no.asked().size(), 1);
    EXPECT_EQ(no.asked().front().text,
              "Are you sure you want to set ALL the cameras to save files in \"" + folder + "/\"?");
    EXPECT_EQ(no.asked().front().buttons, unsigned(platform::MsgYes | platform::MsgNo));
    EXPECT_EQ(d.DefSaveDir->text(), folder + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(ListBytes(), before); // No changes nothing
    EXPECT_TRUE(savesIn(camera.SaveDir));

    test::ScriptedMessages yes;
    yes.answer(platform::MsgYes);
    QTest::mouseClick(d.FolderBtn, Qt::LeftButton);
    EXPECT_TRUE(savesIn(folder));
    for (const CameraRecord& r : host_.list.ReadAll()) {
        EXPECT_EQ(r.SaveDir, folder + QLatin1Char('/')) << r.CamID;
    }
}

TEST_F(OptionsDlgTest, ChangeAllFolderRefusesAFolderThatCannotBeUsed) {
    WriteList({Camera(1, true)});
    for (const QString& folder : {test::UncreatableFolder(dir_.path()), test::UnwritableFolder(dir_.path())}) {
        const QByteArray before = ListBytes();
        TOptionsDlg& d = Open();
        Retype(d.DefSaveDir, folder);
        test::ScriptedMessages messages;
        QTest::mouseClick(d.FolderBtn, Qt::LeftButton);
        ASSERT_EQ(messages.asked().size(), 1) << folder.toStdString();
        EXPECT_EQ(messages.asked().front().text, "Cannot access the directory \"" + folder + "/\"");
        EXPECT_EQ(messages.asked().front().buttons, unsigned(platform::MsgOk));
        EXPECT_EQ(d.focusWidget(), d.DefSaveDir);
        EXPECT_EQ(ListBytes(), before);
    }
}

TEST_F(OptionsDlgTest, ChangeAllIntervalLimitsAsksAndRestartsTwoSecondsApart) {
    CameraRecord both = Camera(1, true);  // monitored and open
    CameraRecord open = Camera(2, true);  // open only
    CameraRecord watch = Camera(3, true); // monitored only
    WriteList({both, open, watch, Camera(4, true)});
    host_.monitored = {1, 3};
    CameraRecord bothSince = both;
    bothSince.SaveNum = 17; // pictures saved since the list was written
    TCameraForm& w1 = OpenWindow(bothSince);
    TCameraForm& w2 = OpenWindow(open);
    TOptionsDlg& d = Open();
    Retype(d.TInterval, QStringLiteral("3"));

    test::ScriptedMessages no;
    no.answer(platform::MsgNo);
    const QByteArray before = ListBytes();
    QTest::mouseClick(d.TIntervalBtn, Qt::LeftButton);
    ASSERT_EQ(no.asked().size(), 1);
    EXPECT_EQ(no.asked().front().text, "Are you sure you want to set ALL the cameras to check for new pictures every 5 "
                                       "seconds?");
    EXPECT_EQ(d.TUpDownInterval->Position(), 5);
    EXPECT_EQ(d.TInterval->text(), "3"); // the edits keep their texts
    EXPECT_EQ(ListBytes(), before);
    EXPECT_TRUE(host_.restarts.empty());
    EXPECT_EQ(w1.Feed().Interval(), 600);

    test::ScriptedMessages yes;
    yes.answer(platform::MsgYes);
    QTest::mouseClick(d.TIntervalBtn, Qt::LeftButton);
    for (const CameraRecord& r : host_.list.ReadAll()) {
        EXPECT_EQ(r.Interval, 5) << r.CamID;
    }
    EXPECT_EQ(host_.restarts, (std::vector<FakeOptionsHost::Restart>{{1, 0, 5}, {3, 6, 5}}));
    EXPECT_EQ(w1.Feed().Interval(), 5);
    EXPECT_EQ(w2.Feed().Interval(), 5);
    EXPECT_EQ(DelayOf(w1), 2);
    EXPECT_EQ(DelayOf(w2), 4);
    EXPECT_EQ(test::StateOf(w1).SaveNum, 17); // the window's own number, not the older one of the list
    EXPECT_TRUE(test::MenuItem(w1, "MAutoSave")->isChecked());
}

TEST_F(OptionsDlgTest, ChangeAllStaysAfterCancel) {
    WriteList({Camera(1, false)});
    SetOptionsRunnerForTest([](TOptionsDlg& d) {
        d.show();
        d.DMenu->setChecked(true);
        QTest::mouseClick(d.ViewBtn, Qt::LeftButton);
        QTest::mouseClick(d.CancelButton, Qt::LeftButton);
    });
    SettingsRecord settings = settings_;
    settings.DMenu = false;
    EXPECT_FALSE(EditOptions(settings, host_, nullptr));
    EXPECT_FALSE(settings.DMenu);
    EXPECT_TRUE(host_.list.ReadAll().front().VMenu);
}

TEST_F(OptionsDlgTest, ChangeAllWithoutAListMakesNone) {
    TOptionsDlg& d = Open();
    test::ScriptedMessages messages;
    messages.answer(platform::MsgYes);
    QTest::mouseClick(d.TIntervalBtn, Qt::LeftButton);
    QTest::mouseClick(d.ViewBtn, Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(host_.list.ListFile()));
    EXPECT_TRUE(host_.restarts.empty());
}

} // namespace
} // namespace vexa
