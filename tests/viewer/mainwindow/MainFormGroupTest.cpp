// The window group, the drops and the import as the main window wires them.
#include "tests/viewer/camera/CameraWindowControls.h"
#include "tests/viewer/mainwindow/MainWindowControls.h"
#include "tests/viewer/mainwindow/MainWindowFixture.h"
#include "viewer/camera/CameraForm.h"
#include "viewer/controls/CaptionBtn.h"
#include "viewer/controls/InsetButton.h"
#include "viewer/controls/ModalResult.h"
#include "viewer/controls/NListView.h"
#include "viewer/controls/NTreeView.h"
#include "viewer/dialogs/ImportForm.h"
#include "viewer/dialogs/OptionsDlg.h"
#include "viewer/dialogs/PassForm.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/mainwindow/CabinetDrop.h"
#include "viewer/mainwindow/TrayIcon.h"
#include "viewer/mainwindow/WindowGroup.h"
#include "viewer/storage/TrayPassword.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using vexa::test::Control;
using vexa::test::ListVOf;
using vexa::test::MenuItem;
using vexa::test::TreeOf;

namespace vexa {
namespace {

// Runs the main window with a tray that counts as present. The password, import and options
// dialogs are answered by runner functions that the tests install, so none waits for a user.
// StartWith prepares the folder and shows the window.
class MainFormGroupTest : public test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // True whatever the desktop offers, so that shrinking takes the tray path on every machine
        // that runs the tests.
        TrayIcon::SetAvailabilityForTest([] { return true; });
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        TrayIcon::SetAvailabilityForTest(nullptr);
        // The runners outlive a single test, and the lambdas that the tests install refer to their
        // own local variables. Those are gone when the test body has ended, so no runner may stay
        // installed for the next test.
        SetPassFormRunnerForTest(nullptr);
        SetImportFormRunnerForTest(nullptr);
        SetOptionsRunnerForTest({});
    }

    // Cabinets and cameras have to be on disk before Start, because the window reads them while it
    // is created; tests that need other settings change settings_ before they call this. The
    // cabinets are General at position 0 and Weather at position 1, the numbers given as third
    // argument of Camera.
    TMainForm& StartWith(const QList<CameraRecord>& cameras) {
        Prepare("General\r\nWeather\r\n");
        for (const CameraRecord& c : cameras) {
            Add(c);
        }
        TMainForm& form = Start();
        Control<QTimer>(form, "Timer1")->stop();
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        return form;
    }
    QStringList Listed() const {
        QStringList out;
        for (int i = 0; i < ListVOf(*form_)->count(); ++i) {
            out << ListVOf(*form_)->item(i)->text();
        }
        return out;
    }
    TCameraForm* Open(int camId) {
        form_->OpenCameraWindow(camId, 5000, nullptr, {}, true);
        return form_->CameraWindows().Find(camId);
    }
};

} // namespace

// Runs the same round twice, with F12 pressed in the main window and then in the camera window.
// Each round shrinks the group, opens camera 3 while it is hidden, and comes back after one
// refused and one accepted password. The accepted entries differ from the stored "Geheim" in their
// capitals, so the comparison has to ignore case.
TEST_F(MainFormGroupTest, F12FromEitherWindowAndBackWithThePassword) {
    settings_.TrayPassword = ProtectTrayPassword(QStringLiteral("Geheim"));
    TMainForm& form = StartWith({Camera(2, QStringLiteral("Pier"), 0), Camera(3, QStringLiteral("Dock"), 1)});
    TCameraForm* pier = Open(2);
    ASSERT_NE(pier, nullptr);
    ASSERT_TRUE(pier->isVisible());

    QStringList entries = {QStringLiteral("wrong"), QStringLiteral("GEHEIM")};
    // Hands out one entry each time the dialog is run. When none is left it cancels, so a password
    // that is wrongly refused ends in a failed check and not in an endless round of questions.
    SetPassFormRunnerForTest([&](TPassForm& dialog) {
        if (entries.isEmpty()) {
            return int(mrCancel);
        }
        dialog.Edit1->setText(entries.takeFirst());
        return int(mrOk);
    });

    for (QWidget* window : {static_cast<QWidget*>(&form), static_cast<QWidget*>(pier)}) {
        const qsizetype before = messages_.asked().size();
        window->activateWindow();
        QTest::keyClick(window, Qt::Key_F12);
        ASSERT_TRUE(form.InTray()) << window->objectName().toStdString();
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(pier->isVisible());

        // A window the monitor opens meanwhile stays hidden until the group comes back.
        TCameraForm* dock = Open(3);
        ASSERT_NE(dock, nullptr);
        EXPECT_FALSE(dock->isVisible());

        emit form.Group().Tray().Icon()->activated(QSystemTrayIcon::Trigger);
        // Polls while events are handled, because the return may come from a later event and not
        // from within the signal.
        QTRY_VERIFY_WITH_TIMEOUT(!form.InTray(), 10000);
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(pier->isVisible());
        EXPECT_TRUE(dock->isVisible());
        ASSERT_EQ(messages_.asked().size(), before + 1);
        EXPECT_EQ(messages_.asked().back().caption, QStringLiteral("Wrong Password"));
        EXPECT_EQ(messages_.asked().back().owner, &form);
        dock->close();
        // Carries out the delayed deletion now, so that the next round opens camera 3 as a new
        // window while the group is hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        entries = {QStringLiteral("wrong"), QStringLiteral("geheim")};
    }
}

// With CIncludeMain off, "Restore/top all" brings back the camera windows and leaves the main
// window minimized; switched on later, the same button restores the main window too. "Minimize
// all" includes the main window even while the setting is off.
TEST_F(MainFormGroupTest, CaptionButtonsOfBothKindsOfWindow) {
    settings_.CIncludeMain = false;
    TMainForm& form = StartWith({Camera(2, QStringLiteral("Pier"), 0), Camera(4, QStringLiteral("Quay"), 0)});
    TCameraForm* pier = Open(2);
    TCameraForm* quay = Open(4);
    ASSERT_TRUE(pier && quay);
    EXPECT_EQ(Control<TCaptionBtn>(form, "CaptionBtn1")->Hint(), QStringLiteral("Restore/top all"));
    EXPECT_EQ(Control<TCaptionBtn>(form, "CaptionBtn2")->Hint(), QStringLiteral("Minimize all"));
    EXPECT_EQ(Control<TCaptionBtn>(form, "CaptionBtn1")->Glyph(), QChar('2'));

    emit Control<TCaptionBtn>(*pier, "CaptionBtn2")->OnClick(); // "Minimize all" on a camera window
    EXPECT_TRUE(form.AllMinimized());
    EXPECT_TRUE(form.isMinimized() && pier->isMinimized() && quay->isMinimized());

    emit Control<TCaptionBtn>(*quay, "CaptionBtn1")->OnClick(); // "Restore/top all" there, without the main window
    EXPECT_FALSE(form.AllMinimized());
    EXPECT_FALSE(pier->isMinimized() || quay->isMinimized());
    EXPECT_TRUE(form.isMinimized());

    emit Control<TCaptionBtn>(form, "CaptionBtn2")->OnClick();
    EXPECT_TRUE(pier->isMinimized());
    // The user restores one camera window: the whole group is visible again.
    pier->setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(form.AllMinimized());
    EXPECT_TRUE(quay->isVisible());

    form.Settings().CIncludeMain = true;
    emit Control<TCaptionBtn>(form, "CaptionBtn1")->OnClick();
    EXPECT_FALSE(form.isMinimized());
}

TEST_F(MainFormGroupTest, ExitFromTheTrayMenuEndsTheProgram) {
    TMainForm& form = StartWith({});
    form.ShrinkToTray();
    ASSERT_TRUE(form.Group().Tray().IsAdded());
    bool quit = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &form, [&] { quit = true; });
    // Queued for the moment exec runs, since a request to quit that comes before the event loop
    // has started has no effect.
    QTimer::singleShot(0, form.Group().Tray().TrayExit, &QAction::trigger);
    // If the menu item does not end the loop, this does so with code 1, and the check for 0 fails
    // instead of hanging.
    QTimer::singleShot(2000, qApp, [] { QCoreApplication::exit(1); }); // backstop
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(quit);
    // The connection above lives as long as the form. Destroying the form here drops it while the
    // captured variable quit still exists.
    form_.reset();
}

// Imports a folder whose only camera has CamID 2, a number that Pier already uses here, and
// cabinet 0. The new cabinet Friends takes position 2 after General and Weather, and the imported
// Abroad below it position 3, so the camera has to move from cabinet 0 to 3 and must not replace
// Pier.
TEST_F(MainFormGroupTest, ImportShowsTheNewCabinetsAndKeepsTheSelection) {
    TMainForm& form = StartWith({Camera(2, QStringLiteral("Pier"), 1)});
    TreeOf(form)->setCurrentItem(TreeOf(form)->topLevelItem(1));
    const QString source = folder_.path() + QStringLiteral("/other");
    QDir().mkpath(source);
    {
        CameraList other(source + QStringLiteral("/zcamsl.dat"), source + QStringLiteral("/zcamtl.dat"));
        other.CreateIfMissing();
        CameraRecord imported = Camera(2, QStringLiteral("Far away"), 0);
        imported.URL = QStringLiteral("http://127.0.0.1:9/far.jpg");
        ASSERT_TRUE(other.Store(imported));
    }
    Write(source + QStringLiteral("/zcamkl.dat"), "Abroad\r\n");
    SetImportFormRunnerForTest([&](TImportForm& dialog) {
        dialog.Edit1->setText(source);
        dialog.Edit2->setText(QStringLiteral("Friends"));
        return int(mrOk);
    });
    MenuItem(form, "Import1")->trigger();

    EXPECT_EQ(Read(Paths().CabinetFile), "General\r\nWeather\r\nFriends\r\n\tAbroad\r\n");
    ASSERT_EQ(TreeOf(form)->topLevelItemCount(), 3);
    EXPECT_EQ(TreeOf(form)->topLevelItem(2)->text(0), QStringLiteral("Friends"));
    EXPECT_EQ(TreeOf(form)->currentItem(), TreeOf(form)->topLevelItem(1));
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("Pier")});
    TreeOf(form)->setCurrentItem(TreeOf(form)->topLevelItem(2)->child(0));
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("Far away")});
    EXPECT_TRUE(form.isEnabled());
}

// Goes through a drag in the order of a real one, over first and then drop, with the camera list
// as source and its selected item as the load. The drop on Weather changes Pier from cabinet 0 to
// 1 in the file; Quay, not selected, stays in cabinet 0.
TEST_F(MainFormGroupTest, DropsReachTheFiles) {
    TMainForm& form = StartWith({Camera(2, QStringLiteral("Pier"), 0), Camera(4, QStringLiteral("Quay"), 0)});
    ASSERT_TRUE(TreeOf(form)->HasNDragDrop());
    ASSERT_TRUE(ListVOf(form)->HasNDragDrop());
    TreeOf(form)->setCurrentItem(TreeOf(form)->topLevelItem(0));
    ListVOf(form)->item(0)->setSelected(true); // Pier
    QTreeWidgetItem* weather = TreeOf(form)->topLevelItem(1);
    const QPoint at = TreeOf(form)->visualItemRect(weather).center();
    bool accept = false;
    int cursor = crNoChoice;
    TreeOf(form)->NDragOver(ListVOf(form), at.x(), at.y(), accept, cursor);
    TreeOf(form)->NDragDrop(ListVOf(form), at.x(), at.y(), Qt::LeftButton, crCabInsert);
    EXPECT_EQ(Placement(), (QStringList{QStringLiteral("2:1"), QStringLiteral("4:0")}));
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("Quay")});
}

namespace {

// The monitor list, watching camera 3, restarting its entry when the interval changes for all.
class RestartingMonitor : public test::RecordingMonitor {
public:
    // Answers true for camera 3 alone and writes down the interval and the delay it was given, so
    // the test can check both from one text.
    bool RestartEntry(const CameraRecord& record, int delay) override {
        if (record.CamID != 3) {
            return false;
        }
        calls << QStringLiteral("restart %1 %2 after %3").arg(record.CamID).arg(record.Interval).arg(delay);
        return true;
    }
};

} // namespace

// Changes three settings for all cameras and then cancels the dialog, to show that each button
// stores its change at once. The effect is checked in three places: the records on disk, the open
// window of camera 2 and the monitor entry of camera 3.
TEST_F(MainFormGroupTest, ChangeAllReachesEveryRecordAndOpenWindow) {
    TMainForm& form = StartWith({Camera(2, QStringLiteral("Pier"), 0), Camera(3, QStringLiteral("Dock"), 1),
                                 Camera(4, QStringLiteral("Quay"), 1)});
    RestartingMonitor monitor;
    form.SetMonitorLink(&monitor);
    TCameraForm* pier = Open(2);
    ASSERT_NE(pier, nullptr);
    const QString folder = folder_.path() + QStringLiteral("/all pictures");
    messages_.answer(platform::MsgYes); // all cameras into the folder?
    messages_.answer(platform::MsgYes); // all cameras every 30 seconds?
    SetOptionsRunnerForTest([&](TOptionsDlg& d) {
        d.show();
        d.DefSaveDir->setText(folder);
        QTest::mouseClick(d.FolderBtn, Qt::LeftButton);
        d.TInterval->setText(QStringLiteral("30"));
        QTest::mouseClick(d.TIntervalBtn, Qt::LeftButton);
        d.DMenu->setChecked(false);
        QTest::mouseClick(d.ViewBtn, Qt::LeftButton);
        QTest::mouseClick(d.CancelButton, Qt::LeftButton); // Change All stays in force
    });
    MenuItem(form, "Options1")->trigger();

    for (const CameraRecord& r : CameraList::AtPaths().ReadAll()) {
        EXPECT_EQ(r.SaveDir, folder + QLatin1Char('/')) << r.CamID;
        EXPECT_EQ(r.Interval, 30) << r.CamID;
        EXPECT_FALSE(r.VMenu) << r.CamID;
    }
    // The open window saves its next picture there.
    test::DeliverPicture(*pier, EncodeJpeg(RgbPicture(8, 8), 90));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(pier->Feed().Interval(), 30);
    EXPECT_FALSE(Control<QMenuBar>(*pier, "MainMenu")->isVisible());
    // Camera 2, earlier in the list, restarted its window first.
    EXPECT_TRUE(monitor.calls.contains(QStringLiteral("restart 3 30 after 2")))
        << monitor.calls.join(", ").toStdString();
    // The monitor is a local variable, while the form lives on until the fixture takes it down, so
    // the link is cut first.
    form.SetMonitorLink(nullptr);
}

// Types the same password in both boxes, confirms, and reads the settings file back from disk. The
// password is stored in its protected form, and the check accepts it in capitals, the letter ü
// included.
TEST_F(MainFormGroupTest, ConfirmedOptionsAreSaved) {
    TMainForm& form = StartWith({});
    SetOptionsRunnerForTest([&](TOptionsDlg& d) {
        d.show();
        d.ConfirmDelete->setChecked(true);
        d.Edit1->setText(QStringLiteral("Schlüssel"));
        d.Edit2->setText(QStringLiteral("Schlüssel"));
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
    });
    MenuItem(form, "Options1")->trigger();
    const LoadedSettings saved = LoadSettings(Paths().SettingsFile, QSize(1280, 900));
    EXPECT_TRUE(saved.settings.ConfirmDelete);
    EXPECT_TRUE(IsProtectedTrayPassword(saved.settings.TrayPassword));
    EXPECT_TRUE(CheckTrayPassword(saved.settings.TrayPassword, QStringLiteral("SCHLÜSSEL")));
}

} // namespace vexa
