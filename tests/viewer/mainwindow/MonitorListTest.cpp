// The monitor list in the main window: the monitor command and its staggers, removing rows,
// the focus rules, drops, the hand-over to and from camera windows, and the column fit. A real
// nginx on 127.0.0.1 serves the pictures; the test gives the ticks.
#include "platform/HostLookup.h"
#include "platform/gui/Metrics.h"
#include "platform/gui/WindowBounds.h"
#include "tests/viewer/mainwindow/TickedMainWindowFixture.h"
#include "viewer/controls/InsetButton.h"
#include "viewer/controls/NListView.h"
#include "viewer/controls/NReportView.h"
#include "viewer/controls/NTreeView.h"
#include "viewer/dialogs/OptionsDlg.h"
#include "viewer/monitor/MonitorPanel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <atomic>

using vexa::test::Button;
using vexa::test::Control;
using vexa::test::ListMOf;
using vexa::test::ListVOf;
using vexa::test::MenuItem;
using vexa::test::TreeOf;

namespace vexa {
namespace {

using test::FlatPicture;

// Drives the lists with real mouse clicks instead of setting selections directly, because the
// commands depend on which list has the focus as well as on what is selected in it. Rows reads
// back the monitor list as the user sees it.
class MonitorListTest : public test::TickedMainWindowFixture {
protected:
    // A fatal failure inside StartServing would return only from that function; the macro passes
    // it on, so SetUp stops and the test body is not run without a server.
    void SetUp() override {
        TickedMainWindowFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartServing());
    }

    TMainForm& StartWith(const QList<CameraRecord>& cameras) { return StartShown(cameras); }

    // The names come from top to bottom, so comparing them checks the sorting as well as the
    // content.
    QStringList Rows() const {
        QStringList rows;
        for (int i = 0; i < ListMOf(*form_)->topLevelItemCount(); ++i) {
            rows << ListMOf(*form_)->topLevelItem(i)->text(kColumnWatching);
        }
        return rows;
    }

    // Item views receive their mouse events on the viewport, and visualItemRect answers in the
    // viewport's coordinates, so the click has to go there and not to the view itself.
    static void Click(QAbstractItemView* view, const QRect& rect, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    // The row is the present position in the list, not a camera id, so it points to another camera
    // once the list has been sorted again.
    void ClickCamera(int row, Qt::KeyboardModifiers modifiers = {}) {
        Click(ListVOf(*form_), ListVOf(*form_)->visualItemRect(ListVOf(*form_)->item(row)), modifiers);
    }
    // Besides selecting, the click moves the focus to the monitor list, which changes what the
    // following commands act on.
    void ClickMonitorRow(int row, Qt::KeyboardModifiers modifiers = {}) {
        Click(ListMOf(*form_), ListMOf(*form_)->visualItemRect(ListMOf(*form_)->topLevelItem(row)), modifiers);
    }
};

// For a single camera the command switches watching on and off. For a selection that is only
// partly watched it adds the missing cameras and leaves the watched one alone.
TEST_F(MonitorListTest, TheMonitorCommandTogglesOneCameraAndStaggersSeveral) {
    const char* names[] = {"Alpha", "Bravo", "Charlie", "Delta"};
    QList<CameraRecord> cameras;
    for (int i = 0; i < 4; ++i) {
        // The ids are 10 to 13. The last argument, 3600 here against 5 in the tests where a new
        // picture opens a window, makes the checks end in "image old".
        cameras << Served(10 + i, QString::fromLatin1(names[i]), 120, 3600);
    }
    TMainForm& form = StartWith(cameras);
    ASSERT_EQ(ListVOf(form)->count(), 4);

    ClickCamera(0);
    Button(form, "SpeedButton7")->click();
    ASSERT_EQ(Rows(), QStringList{"Alpha"});
    EXPECT_EQ(Entry(10)->Fetches().size(), 1u); // checked at once
    // The second click takes the row out and the third puts it back. The count of one fetch
    // afterwards shows that the entry begins anew and does not carry on from the first check.
    Button(form, "SpeedButton7")->click();
    EXPECT_TRUE(Rows().isEmpty());
    Button(form, "SpeedButton7")->click();
    ASSERT_EQ(Rows(), QStringList{"Alpha"});
    EXPECT_EQ(Entry(10)->Fetches().size(), 1u);
    // The pointer is kept to show later that the watched camera still has the same entry and was
    // not removed and added again.
    TCamMon* alpha = Entry(10);

    // All four: the three new ones start 0, 4 and 8 seconds apart; the watched one stays.
    ClickCamera(3, Qt::ShiftModifier);
    // Row 0 is still the anchor of the selection, so a shift click on row 3 takes in all four.
    ASSERT_EQ(ListVOf(form)->selectedItems().size(), 4);
    MenuItem(form, "MMonitor")->trigger();
    EXPECT_EQ(Rows(), (QStringList{"Alpha", "Bravo", "Charlie", "Delta"}));
    EXPECT_EQ(Entry(10), alpha);
    std::map<int, int> firstCheck;
    // Round 0 looks before any heartbeat, because the first new camera is fetched by the command
    // itself. Nine heartbeats are one more than the last start at 8 needs.
    for (int tick = 0; tick <= 9; ++tick) {
        if (tick > 0) {
            Tick();
        }
        for (int camId : {11, 12, 13}) {
            // Only the first sighting is noted, since a fetch may still be listed on the following
            // ticks and would otherwise overwrite the start time.
            if (!Entry(camId)->Fetches().empty() && firstCheck.count(camId) == 0) {
                firstCheck[camId] = tick;
            }
        }
    }
    EXPECT_EQ(firstCheck, (std::map<int, int>{{11, 0}, {12, 4}, {13, 8}}));
    // The loop saw only that the last fetch had begun; its result needs the server's answer.
    ASSERT_TRUE(WaitForChecks(*Entry(13)));
    EXPECT_EQ(Entry(13)->ColumnText(kColumnConnection), "image old");
    EXPECT_TRUE(form.CameraWindows().Windows().empty());
}

// The same button that adds cameras from the camera list removes the selected rows when the
// monitor list has the focus.
TEST_F(MonitorListTest, WithTheFocusInTheMonitorListItsSelectedRowsAreRemoved) {
    TMainForm& form =
        StartWith({Served(10, QStringLiteral("Alpha"), 120, 3600), Served(11, QStringLiteral("Bravo"), 120, 3600),
                   Served(12, QStringLiteral("Charlie"), 120, 3600)});
    ClickCamera(0);
    ClickCamera(2, Qt::ShiftModifier);
    Button(form, "SpeedButton7")->click();
    ASSERT_EQ(Rows().size(), 3);

    ClickMonitorRow(0);
    // Everything below depends on the focus being here, so the test ends at once if the click did
    // not move it.
    ASSERT_EQ(form.FocusedList(), FocusList::MonitorList);
    // The monitor list's column of the command table.
    EXPECT_TRUE(MenuItem(form, "MMonitor")->isEnabled());
    EXPECT_TRUE(MenuItem(form, "Open2")->isEnabled());
    EXPECT_TRUE(MenuItem(form, "Properties")->isEnabled());
    EXPECT_TRUE(MenuItem(form, "MWebsite")->isEnabled());
    EXPECT_TRUE(MenuItem(form, "Rename1")->isEnabled());
    EXPECT_FALSE(MenuItem(form, "MDelete")->isEnabled());
    EXPECT_FALSE(Button(form, "SpeedButton3")->isEnabled());
    EXPECT_FALSE(Button(form, "SpeedButton4")->isEnabled());
    EXPECT_TRUE(Button(form, "SpeedButton7")->isEnabled());
    EXPECT_EQ(form.CurrentCamera(), 10);
    // A selection change there keeps Delete disabled.
    MenuItem(form, "MDelete")->setEnabled(true);
    // Delete was enabled by hand just before, so finding it disabled again proves that the
    // selection change itself does it and that the state is not merely left from the earlier focus
    // change.
    ClickMonitorRow(2, Qt::ControlModifier);
    EXPECT_FALSE(MenuItem(form, "MDelete")->isEnabled());
    EXPECT_EQ(form.Monitor()->SelectedCameras(), (std::vector<std::int32_t>{10, 12}));

    // Rows 0 and 2 go together and Bravo moves up to row 0, which is the row clicked next.
    Button(form, "SpeedButton7")->click();
    EXPECT_EQ(Rows(), QStringList{"Bravo"});
    ClickMonitorRow(0);
    // The panel's own menu item takes the same way out as the button.
    Control<MonitorPanel>(form, "Panel2")->Remove1->trigger();
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(messages_.asked().isEmpty());
}

// Follows one camera through the whole hand-over: the monitor finds a new picture, the window
// opens with it and the entry falls silent; on closing, the window's last checksum goes back to
// the entry, so its next check recognises the picture.
TEST_F(MonitorListTest, ANewPictureOpensTheCameraWindowWithTheMonitorsPictureAndClosingItResumes) {
    settings_.Alarm = true;
    // The alarm is on but its sound file does not exist. The check further down that nothing was
    // asked shows that this raises no message.
    settings_.AlarmName = folder_.file(QStringLiteral("no-such-horn.wav"));
    // A long interval keeps a second scheduled check out of the test.
    settings_.MInterval = 600;
    TMainForm& form = StartWith({Served(10, QStringLiteral("Alpha"), 240, 5)});
    ClickCamera(0);
    Button(form, "SpeedButton7")->click();
    TCamMon* entry = Entry(10);
    // The 15000 is an upper limit in milliseconds; the wait ends as soon as the window exists.
    ASSERT_TRUE(test::RunEventsUntil([&] { return Window(10) != nullptr; }, 15000));
    TCameraForm* window = Window(10);
    // Shown from the monitor's file, without waiting for a download of its own.
    EXPECT_EQ(window->Picture().width, 240);
    // The window receives the address the monitor already found, with the port in network byte
    // order.
    EXPECT_EQ(window->Feed().AddressCache.port, platform::HostToNetShort(peer_.port()));
    EXPECT_FALSE(entry->Watching());
    EXPECT_EQ(entry->ColumnText(kColumnImageAge), "window open");
    EXPECT_TRUE(entry->Fetches().empty());
    EXPECT_TRUE(messages_.asked().isEmpty());
    // Heartbeats go on while the window is open, and the entry must let them pass without
    // fetching.
    Tick(3);
    EXPECT_TRUE(entry->Fetches().empty());

    // The checksum is 0 until the window has finished a fetch of its own. Closing earlier would
    // leave the entry nothing to compare with, and "same image" could not be expected.
    ASSERT_TRUE(test::RunEventsUntil([&] { return window->LastCrc() != 0; }, 15000));
    window->close();
    // Closing only schedules the window's deletion, and a plain processEvents call does not always
    // carry that out. Sending the deferred deletions makes the window disappear now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window(10), nullptr);
    EXPECT_TRUE(entry->Watching());
    // The entry checks at once on resuming instead of waiting out its 600 seconds.
    EXPECT_EQ(entry->Fetches().size(), 1u);
    ASSERT_TRUE(WaitForChecks(*entry));
    EXPECT_EQ(entry->ColumnText(kColumnConnection), "same image");
    // An unchanged picture must not open the window again, or closing it would never last.
    EXPECT_EQ(Window(10), nullptr);
}

// The window takes the address the monitor found, of either family: a camera on [::1] whose name
// answers only once is fetched by its window without a second look-up.
TEST_F(MonitorListTest, AnIpv6AddressFoundByTheMonitorIsHandedToTheWindow) {
    // Without an IPv6 loopback the second server could not be reached, so the test is skipped and
    // not failed.
    if (!test::HasIpv6Loopback()) {
        GTEST_SKIP() << "no IPv6 loopback";
    }
    test::NginxPeer peer6;
    peer6.listenOnIpv6();
    const QByteArray picture = EncodeJpeg(FlatPicture(200, 100), 80);
    peer6.putFile(QStringLiteral("cam.jpg"), picture, QDateTime::currentDateTime().addSecs(-5));
    ASSERT_TRUE(peer6.start()) << peer6.error().toStdString();
    platform::SockAddrIn v6;
    ASSERT_TRUE(platform::NumericAddress("::1", peer6.port(), v6));
    v6.port = 0; // a look-up answers without the port
    std::atomic<int> lookups{0};
    // The viewer goes first, so that no look-up after the test reaches the system's resolver.
    const auto resolverBack = qScopeGuard([this] {
        // The order matters. First the form goes, so that nothing starts a new look-up, then the
        // running ones end, and only then is the resolver replaced, because it refers to lookups
        // and v6 on this stack. The guard is declared after both and therefore runs before they
        // are destroyed, also when an ASSERT leaves the test early.
        form_.reset();
        platform::WaitForLookups(5000);
        platform::SetResolver({});
    });
    platform::SetResolver([&](const std::string& host) {
        // fetch_add returns the count before adding, so only the first question for this name gets
        // the address. Other names fail the first comparison and are not counted.
        if (host == "camera6.test" && lookups.fetch_add(1) == 0) {
            return platform::LookupAnswer{{v6}, 0};
        }
        return platform::LookupAnswer{{}, platform::WSAHOST_NOT_FOUND};
    });
    settings_.MInterval = 600;
    CameraRecord camera = Camera(10, QStringLiteral("Alpha"), 0);
    camera.VResizable = false;
    camera.VOriginal = true;
    camera.URL = QStringLiteral("http://camera6.test:%1/cam.jpg").arg(peer6.port());
    TMainForm& form = StartWith({camera});
    ClickCamera(0);
    Button(form, "SpeedButton7")->click();
    ASSERT_TRUE(test::RunEventsUntil([&] { return Window(10) != nullptr; }, 15000));
    TCameraForm* window = Window(10);
    EXPECT_EQ(window->Picture().width, 200);
    const platform::SockAddrIn handed = window->Feed().AddressCache;
    // Family and address are compared with what the resolver gave. The port is checked on its own,
    // because the look-up answered with 0 and the port comes from the camera's URL.
    EXPECT_EQ(handed.family, v6.family);
    EXPECT_EQ(handed.addr6, v6.addr6);
    EXPECT_EQ(handed.port, platform::HostToNetShort(peer6.port()));
    // The window's own first fetch reaches the camera: a second look-up would have failed.
    ASSERT_TRUE(test::RunEventsUntil([&] { return window->LastCrc() != 0; }, 15000));
    // One look-up has served both the monitor's check and the window's fetch.
    EXPECT_EQ(lookups.load(), 1);
}

// Covers both orders, opening before watching and watching before opening. Either way the entry
// shows "window open" and fetches nothing.
TEST_F(MonitorListTest, AnOpenWindowKeepsItsEntryQuiet) {
    TMainForm& form =
        StartWith({Served(10, QStringLiteral("Alpha"), 120, 5), Served(11, QStringLiteral("Bravo"), 120, 5)});
    // Open first, then watch: "window open" and nothing fetched.
    ClickCamera(0);
    MenuItem(form, "Open2")->trigger();
    ASSERT_NE(Window(10), nullptr);
    // Opening a window can take the focus away, so this click returns it to the camera list before
    // the button is used.
    ClickCamera(0);
    Button(form, "SpeedButton7")->click();
    TCamMon* alpha = Entry(10);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->Item->text(kColumnImageAge), "window open");
    EXPECT_EQ(alpha->Item->text(kColumnTimer), "");
    // Ten heartbeats, with the list of fetches looked at after each one, so that even a short
    // fetch in between would be noticed.
    for (int i = 0; i < 10; ++i) {
        Tick();
        ASSERT_TRUE(alpha->Fetches().empty());
    }
    // Watch first, then open from the monitor list: the entry stops.
    ClickCamera(1);
    Button(form, "SpeedButton7")->click();
    TCamMon* bravo = Entry(11);
    ASSERT_TRUE(bravo->Watching());
    // Alpha still has its row although it is quiet, so Bravo is row 1.
    ClickMonitorRow(1);
    ASSERT_EQ(form.FocusedList(), FocusList::MonitorList);
    MenuItem(form, "Open2")->trigger();
    ASSERT_NE(Window(11), nullptr);
    EXPECT_FALSE(bravo->Watching());
    EXPECT_EQ(bravo->ColumnText(kColumnImageAge), "window open");
}

// A changed record reaches the monitor list through UpdateCaptions and a deleted camera through
// the Delete command; in both cases the row, its order and its entry have to follow.
TEST_F(MonitorListTest, ChangedAndDeletedCamerasKeepTheListInStep) {
    TMainForm& form =
        StartWith({Served(10, QStringLiteral("Alpha"), 120, 3600), Served(11, QStringLiteral("Bravo"), 120, 3600)});
    ClickCamera(0);
    ClickCamera(1, Qt::ShiftModifier);
    Button(form, "SpeedButton7")->click();
    ASSERT_EQ(Rows(), (QStringList{"Alpha", "Bravo"}));

    CameraRecord changed = *Stored(10);
    changed.Desc = QStringLiteral("Zulu");
    changed.Interval = 45;
    ASSERT_TRUE(CameraList::AtPaths().Store(changed));
    form.UpdateCaptions(changed);
    // "Zulu" sorts behind "Bravo", so the renamed row also changes its place.
    EXPECT_EQ(Rows(), (QStringList{"Bravo", "Zulu"}));
    EXPECT_EQ(Entry(10)->Interval(), 45);
    // The new interval starts a new count, 0 of 45.
    EXPECT_EQ(Entry(10)->ColumnText(kColumnTimer), "0/45");

    QCoreApplication::processEvents(); // the camera list sorts itself after the event
    ASSERT_EQ(ListVOf(form)->item(0)->text(), "Bravo");
    // After the sort row 0 is Bravo, camera 11, so that is the one deleted. No question comes up
    // because SetUp turned ConfirmDelete off.
    ClickCamera(0);
    MenuItem(form, "MDelete")->trigger();
    EXPECT_EQ(Rows(), QStringList{"Zulu"});
    EXPECT_EQ(Entry(11), nullptr);
}

TEST_F(MonitorListTest, ChangeAllOfTheRefreshIntervalRestartsTheWatchedCameras) {
    TMainForm& form =
        StartWith({Served(10, QStringLiteral("Alpha"), 120, 3600), Served(11, QStringLiteral("Bravo"), 120, 3600)});
    ClickCamera(0);
    ClickCamera(1, Qt::ShiftModifier);
    Button(form, "SpeedButton7")->click();
    ASSERT_NE(Entry(10), nullptr);
    ASSERT_NE(Entry(11), nullptr);
    test::ScriptedMessages messages;
    // The answer has to be ready before the menu item is triggered, since the question comes up
    // while the options dialog is still being handled.
    messages.answer(platform::MsgYes); // all cameras every 30 seconds?
    // Runs in place of the modal dialog. The interval button applies the change to all cameras at
    // once, so it stays in force although the dialog is then left with Cancel.
    SetOptionsRunnerForTest([](TOptionsDlg& d) {
        d.show();
        d.TInterval->setText(QStringLiteral("30"));
        QTest::mouseClick(d.TIntervalBtn, Qt::LeftButton);
        QTest::mouseClick(d.CancelButton, Qt::LeftButton);
    });
    MenuItem(form, "Options1")->trigger();
    // The runner outlives this test unless it is cleared, and would then answer the options dialog
    // in later tests too.
    SetOptionsRunnerForTest({});
    // Both entries take the new interval, two seconds apart in the order of the list file.
    EXPECT_EQ(Entry(10)->Interval(), 30);
    EXPECT_EQ(Entry(11)->Interval(), 30);
    EXPECT_EQ(Entry(10)->ColumnText(kColumnTimer), "0/30");
    // A timer set ahead makes the stagger: 28 of 30 leaves two seconds until Bravo's check, while
    // Alpha starts at 0.
    EXPECT_EQ(Entry(11)->ColumnText(kColumnTimer), "28/30");
}

// The handlers are called directly with the source control, since the source is what decides.
TEST_F(MonitorListTest, OnlyCamerasDraggedFromTheCameraListAreTaken) {
    TMainForm& form = StartWith({Served(10, QStringLiteral("Alpha"), 120, 3600)});
    ClickCamera(0);
    // It starts as true and is false before the second call, so each result must have been set by
    // the handler.
    bool accept = true;
    ListMOf(form)->OnNDragOver()(TreeOf(form), 5, 5, accept);
    EXPECT_FALSE(accept);
    ListMOf(form)->OnNDragOver()(ListVOf(form), 5, 5, accept);
    EXPECT_TRUE(accept);
    ListMOf(form)->OnNDragDrop()(TreeOf(form), 5, 5, Qt::LeftButton);
    EXPECT_TRUE(Rows().isEmpty());
    // The camera list keeps the focus through the drop.
    ListMOf(form)->OnNDragDrop()(ListVOf(form), 5, 5, Qt::LeftButton);
    EXPECT_EQ(Rows(), QStringList{"Alpha"});
    // A drop works like the monitor command, so dropping a camera that is already watched takes it
    // out again.
    ListMOf(form)->OnNDragDrop()(ListVOf(form), 5, 5, Qt::LeftButton);
    EXPECT_TRUE(Rows().isEmpty());
}

TEST_F(MonitorListTest, TheHeartbeatDrivesTheEntriesAndTheColumnsFitTheWindow) {
    TMainForm& form = StartWith({Served(10, QStringLiteral("Alpha"), 120, 3600)});
    ClickCamera(0);
    Button(form, "SpeedButton7")->click();
    TCamMon* entry = Entry(10);
    EXPECT_EQ(entry->ColumnText(kColumnTimer), "0/600");
    // Three heartbeats count as three seconds.
    Tick(3);
    EXPECT_EQ(entry->ColumnText(kColumnTimer), "3/600");
    // The text the entry computes and the text in the visible row are separate, so both are
    // checked.
    EXPECT_EQ(entry->Item->text(kColumnTimer), "3/600");

    // One narrow and one wide window, so the name column has to shrink as well as grow.
    for (const int width : {500, 800}) {
        const QRect outer = platform::OuterBounds(&form);
        platform::SetOuterBounds(&form, QRect(outer.topLeft(), QSize(width, 500)));
        QApplication::processEvents();
        // Read back after the events, as the window system need not grant exactly the size asked
        // for.
        const int outerWidth = platform::OuterBounds(&form).width();
        const int others =
            ListMOf(form)->columnWidth(1) + ListMOf(form)->columnWidth(2) + ListMOf(form)->columnWidth(3);
        const int strip = platform::ScaleToScreen(16, &form);
        // The same sum as in MonitorNameColumnWidth, but with real columns. With the others at 300
        // together and a scale of 1, a window 800 wide would leave 800 - 300 - 14 - 16 = 470.
        EXPECT_EQ(ListMOf(form)->columnWidth(0), outerWidth - others - 14 - strip) << width;
        // The label is a separate control and has to follow the column's width by itself.
        EXPECT_EQ(Control<MonitorPanel>(form, "Panel2")->Label1->width(), ListMOf(form)->columnWidth(0)) << width;
        // A maximum of 0 means there is nothing to scroll to, so the columns fit the list.
        EXPECT_EQ(ListMOf(form)->horizontalScrollBar()->maximum(), 0) << width;
    }
}

} // namespace
} // namespace vexa
