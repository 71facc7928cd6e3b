// The monitor's desktop notices as the main window sends them to a notification service on a
// private session bus, and what a click on one does. nginx on 127.0.0.1 serves the pictures.
#include "viewer/mainwindow/MonitorNotices.h"
#include "tests/support/NotificationPeers.h"
#include "tests/viewer/mainwindow/TickedMainWindowFixture.h"
#include "viewer/controls/ModalResult.h"
#include "viewer/controls/NListView.h"
#include "viewer/dialogs/PassForm.h"
#include "viewer/mainwindow/TrayIcon.h"
#include "viewer/mainwindow/WindowGroup.h"
#include "viewer/storage/TrayPassword.h"

#include <QLineEdit>
#include <QToolButton>

namespace vexa {
namespace {

class MonitorNoticesTest : public test::TickedMainWindowFixture {
protected:
    void SetUp() override {
        TickedMainWindowFixture::SetUp();
        ASSERT_TRUE(bus_.start()) << bus_.error().toStdString();
        ASSERT_TRUE(service_.start(bus_.address()));
        savedBus_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus_.address().toLocal8Bit());
        TrayIcon::SetAvailabilityForTest([] { return true; });
        ASSERT_NO_FATAL_FAILURE(StartServing());
    }
    void TearDown() override {
        TickedMainWindowFixture::TearDown();
        TrayIcon::SetAvailabilityForTest(nullptr);
        SetPassFormRunnerForTest(nullptr);
        qputenv("DBUS_SESSION_BUS_ADDRESS", savedBus_);
    }

    // Checked every 5 seconds.
    CameraRecord Served(int id, const QString& desc, int width, int ageSeconds) {
        CameraRecord c = TickedMainWindowFixture::Served(id, desc, width, ageSeconds);
        c.Interval = 5;
        return c;
    }

    TMainForm& StartWatching(const CameraRecord& camera) {
        TMainForm& form = StartShown({camera});
        test::ListVOf(form)->setFocus();
        test::ListVOf(form)->setCurrentRow(0);
        test::Button(form, "SpeedButton7")->click();
        return form;
    }

    bool WaitForNotices(std::size_t count) const {
        return test::RunEventsUntil([&] { return service_.received().size() >= count; }, 10000);
    }
    // Lets the service's answers reach the viewer.
    static void Settle() {
        test::RunEventsUntil([] { return false; }, 300);
    }

    test::PrivateSessionBus bus_;
    test::RecordingNotificationService service_;
    QByteArray savedBus_;
};

TEST_F(MonitorNoticesTest, AWindowTheMonitorOpensIsToldAndTheNoticesClickBringsItToTheFront) {
    TMainForm& form = StartWatching(Served(10, QStringLiteral("Alpha"), 240, 5));
    ASSERT_TRUE(test::RunEventsUntil([&] { return Window(10) != nullptr; }, 15000));
    TCameraForm* window = Window(10);
    // Shown at once (the offscreen platform activates every window it shows, so whether the
    // focus stays is seen on a real desktop; the rule is DecideShowing's).
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->testAttribute(Qt::WA_ShowWithoutActivating)); // only for its first showing

    ASSERT_TRUE(WaitForNotices(1));
    const test::ReceivedNotice notice = service_.received()[0];
    EXPECT_EQ(notice.summary, QStringLiteral("New picture from Alpha"));
    EXPECT_EQ(notice.body, QStringLiteral("The monitor opened the camera's window."));
    EXPECT_EQ(notice.imageSize, QSize(240, 100)); // the picture that opened the window
    EXPECT_EQ(notice.actions.value(0), QStringLiteral("default"));

    // Clicking the notice brings the window to the front, active.
    Settle();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    service_.invoke(notice.id);
    ASSERT_TRUE(test::RunEventsUntil([&] { return window->isActiveWindow(); }, 10000));
    EXPECT_EQ(form_->CameraWindows().Windows().size(), 1u);
}

TEST_F(MonitorNoticesTest, InTheTrayTheNoticeSaysSoAndItsClickAsksThePasswordFirst) {
    settings_.TrayPassword = ProtectTrayPassword(QStringLiteral("Geheim"));
    TMainForm& form = StartWatching(Served(10, QStringLiteral("Alpha"), 200, 5));
    form.ShrinkToTray();
    ASSERT_TRUE(form.InTray());
    ASSERT_TRUE(test::RunEventsUntil([&] { return Window(10) != nullptr; }, 15000));
    TCameraForm* window = Window(10);
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(WaitForNotices(1));
    const test::ReceivedNotice notice = service_.received()[0];
    EXPECT_EQ(notice.summary, QStringLiteral("New picture from Alpha"));
    EXPECT_TRUE(notice.body.contains(QStringLiteral("tray"))) << notice.body.toStdString();
    EXPECT_EQ(notice.imageSize, QSize(200, 100));
    Settle();

    // The dialog given up: everything stays hidden.
    int asked = 0;
    SetPassFormRunnerForTest([&](TPassForm&) {
        ++asked;
        return int(mrCancel);
    });
    service_.invoke(notice.id, QStringLiteral("default"), false); // a service that keeps it on screen
    ASSERT_TRUE(test::RunEventsUntil([&] { return asked == 1; }, 10000));
    Settle();
    EXPECT_TRUE(form.InTray());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(form.isVisible());

    // The right password: the group is back and the camera's window in front.
    SetPassFormRunnerForTest([&](TPassForm& dialog) {
        ++asked;
        dialog.Edit1->setText(QStringLiteral("geheim"));
        return int(mrOk);
    });
    service_.invoke(notice.id);
    ASSERT_TRUE(test::RunEventsUntil([&] { return !form.InTray(); }, 10000));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(test::RunEventsUntil([&] { return window->isActiveWindow(); }, 10000));
}

TEST_F(MonitorNoticesTest, StaleAndRecoveredAreToldWithThePictureAndTheClickOpensTheWindow) {
    settings_.StaleFactor = 1;
    settings_.MInterval = 60; // the served pictures are older: no window opens
    TMainForm& form = StartWatching(Served(10, QStringLiteral("Alpha"), 180, 3600));
    TCamMon* entry = Entry(10);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(WaitForChecks(*entry));
    for (int check = 0; check < 3 && !entry->Stale(); ++check) {
        Tick(5);
        ASSERT_TRUE(WaitForChecks(*entry));
    }
    ASSERT_TRUE(entry->Stale());
    ASSERT_TRUE(WaitForNotices(1));
    EXPECT_EQ(service_.received()[0].summary, QStringLiteral("Alpha is stale"));
    EXPECT_EQ(service_.received()[0].imageSize, QSize(180, 100));
    Settle();

    // A changed picture, still older than the limit: recovered, replacing the stale notice.
    const QString local = folder_.file(QStringLiteral("cam10.jpg"));
    ASSERT_TRUE(SaveJpegFile(test::FlatPicture(90, 100, 200), local, 80).isEmpty());
    peer_.putFile(QStringLiteral("cam10.jpg"), Read(local), QDateTime::currentDateTime().addSecs(-1800));
    Tick(5);
    ASSERT_TRUE(WaitForChecks(*entry));
    ASSERT_EQ(entry->ColumnText(kColumnConnection), "recovered");
    ASSERT_TRUE(WaitForNotices(2));
    const test::ReceivedNotice recovered = service_.received()[1];
    EXPECT_EQ(recovered.summary, QStringLiteral("Alpha has recovered"));
    EXPECT_EQ(recovered.replacesId, service_.received()[0].id);
    EXPECT_EQ(recovered.imageSize, QSize(90, 100));
    EXPECT_EQ(Window(10), nullptr);

    // Its click opens the window, and the entry leaves the camera to it.
    Settle();
    service_.invoke(recovered.id);
    ASSERT_TRUE(test::RunEventsUntil([&] { return Window(10) != nullptr; }, 10000));
    EXPECT_TRUE(Window(10)->isVisible());
    EXPECT_FALSE(entry->Watching());
    EXPECT_FALSE(form.InTray());
}

TEST_F(MonitorNoticesTest, WithTheOptionClearedNothingIsSent) {
    settings_.DesktopNotices = false;
    settings_.StaleFactor = 1;
    StartWatching(Served(10, QStringLiteral("Alpha"), 120, 5));
    ASSERT_TRUE(test::RunEventsUntil([&] { return Window(10) != nullptr; }, 15000));
    Settle();
    EXPECT_TRUE(service_.received().empty());
}

TEST(MonitorNoticeText, NamesTheCameraInEachNews) {
    const struct {
        MonitorNews news;
        const char* summary;
        const char* inBody;
    } cases[] = {
        {MonitorNews::Opened, "New picture from Porch & Gate", "opened the camera's window"},
        {MonitorNews::WaitingInTray, "New picture from Porch & Gate", "waits in the tray"},
        {MonitorNews::Stale, "Porch & Gate is stale", "stopped changing"},
        {MonitorNews::Recovered, "Porch & Gate has recovered", "changes again"},
    };
    for (const auto& c : cases) {
        const platform::DesktopNotice notice = MonitorNotice(c.news, QStringLiteral("Porch & Gate"));
        EXPECT_EQ(notice.summary.toStdString(), c.summary);
        EXPECT_TRUE(notice.body.contains(QString::fromUtf8(c.inBody))) << notice.body.toStdString();
        EXPECT_TRUE(notice.image.isNull());
    }
}

} // namespace
} // namespace vexa
