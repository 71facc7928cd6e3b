// The main window's camera-window list: opening one camera window, a second Open, the state a
// closing window hands back, the lost-camera boxes and the heartbeat's order.
#include "platform/gui/Metrics.h"
#include "tests/viewer/camera/CameraWindowControls.h"
#include "tests/viewer/mainwindow/TickedMainWindowFixture.h"
#include "viewer/controls/NListView.h"
#include "viewer/controls/NTreeView.h"
#include "viewer/dialogs/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListWidget>

using vexa::test::Control;
using vexa::test::ListVOf;
using vexa::test::MenuItem;

namespace vexa {
namespace {

using test::RecordingMonitor;

class CameraWindowsTest : public test::TickedMainWindowFixture {
protected:
    // Shown at the picture's own size, so the picture is the one decoded.
    static CameraRecord Original(CameraRecord record) {
        record.VResizable = false;
        record.VOriginal = true;
        return record;
    }

    TMainForm& StartWith(const QList<CameraRecord>& cameras) {
        return TickedMainWindowFixture::StartWith(cameras, "General\r\nWeather\r\n");
    }
};

TEST_F(CameraWindowsTest, OpeningPlacesTheWindowByTheOpeningGroup) {
    const platform::ScreenSize screen = platform::PrimaryScreenSize();
    CameraRecord camera = Camera(5, QStringLiteral("Pier"), 0);
    camera.WinLeft = 100;
    camera.WinTop = 50;
    camera.WinWidth = 400;
    camera.WinHeight = 300;
    const struct {
        int group;
        QPoint place;
    } cases[] = {
        {0, {100, 50}},
        {1, {0, 0}},
        {2, {(screen.width - 400) / 2, (screen.height - 300) / 2}},
    };
    for (const auto& c : cases) {
        settings_.OpeningGroup = c.group;
        TMainForm& form = StartWith({camera});
        form.OpenCameraWindow(5, 0, nullptr, {}, true);
        TCameraForm* window = Window(5);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(QPoint(window->WinLeft(), window->WinTop()), c.place) << "group " << c.group;
        EXPECT_EQ(window->WinWidth(), 400) << "group " << c.group;
        EXPECT_TRUE(window->testAttribute(Qt::WA_Moved)) << "placed by us, not by the window manager";
        form_.reset(); // the next case starts from the prepared files again
    }
}

TEST_F(CameraWindowsTest, TheCaptionIsCutTo50AndTheStartPictureShowsFirst) {
    const QString desc = QStringLiteral("Äquite long \"name\" / with slashes, more");
    TMainForm& form = StartWith({Original(Camera(5, desc, 0))});
    ASSERT_EQ(Stored(5)->Desc, desc);
    form.OpenCameraWindow(5, 0, nullptr, {}, true);
    TCameraForm* window = Window(5);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), (desc + QStringLiteral(" - Vexaview")).left(50));
    EXPECT_EQ(window->Picture().width, 160);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(HelpContextOf(window), kHelpCameraWindow);
}

TEST_F(CameraWindowsTest, AHandedOverPictureAndAddressAreTaken) {
    TMainForm& form =
        StartWith({Original(Camera(5, QStringLiteral("Pier"), 0)), Original(Camera(6, QStringLiteral("Quay"), 0))});
    CameraPicture picture;
    picture.jpeg = EncodeJpeg(test::FlatPicture(64, 48), 80);
    platform::SockAddrIn address{};
    address.family = 2;
    address.port = 0x5000;
    address.addr = 0x0100007f;
    form.OpenCameraWindow(5, 0, &address, picture, false);
    form.OpenCameraWindow(6, 0, nullptr, {}, false);
    ASSERT_NE(Window(5), nullptr);
    ASSERT_NE(Window(6), nullptr);
    EXPECT_EQ(Window(5)->Picture().width, 64);
    EXPECT_EQ(Window(5)->Feed().AddressCache.addr, 0x0100007fu);
    EXPECT_EQ(Window(5)->Feed().AddressCache.port, 0x5000);
    EXPECT_EQ(Window(6)->Feed().AddressCache.addr, 0u);
}

TEST_F(CameraWindowsTest, ASecondOpenRestoresTheMinimizedWindowInsteadOfASecondOne) {
    TMainForm& form = StartWith({Camera(5, QStringLiteral("Pier"), 0)});
    form.OpenCameraWindow(5, 0, nullptr, {}, true);
    TCameraForm* window = Window(5);
    ASSERT_NE(window, nullptr);
    window->showMinimized();
    ASSERT_TRUE(window->isMinimized());
    form.OpenCameraWindow(5, 0, nullptr, {}, true);
    EXPECT_EQ(form.CameraWindows().Windows().size(), 1u);
    EXPECT_EQ(Window(5), window);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(CameraWindowsTest, AVanishedCameraOpensNothing) {
    TMainForm& form = StartWith({Camera(5, QStringLiteral("Pier"), 0)});
    Write(Paths().CamListFile, QByteArray()); // another copy of the data removed it
    form.OpenCameraWindow(5, 0, nullptr, {}, true);
    EXPECT_TRUE(form.CameraWindows().Windows().empty());
    EXPECT_TRUE(messages_.asked().isEmpty());
}

TEST_F(CameraWindowsTest, TheWindowsStateGoesBackIntoItsRecordOnCloseAndAtExit) {
    settings_.IncludeNum = true; // each saved picture takes the next number
    CameraRecord pier = Camera(5, QStringLiteral("Pier"), 0);
    CameraRecord quay = Camera(6, QStringLiteral("Quay"), 0);
    pier.SaveDir = quay.SaveDir = folder_.file(QStringLiteral("pics/"));
    pier.SaveNum = 15;
    quay.SaveNum = 3;
    TMainForm& form = StartWith({pier, quay});
    form.OpenCameraWindow(5, 0, nullptr, {}, true);
    form.OpenCameraWindow(6, 0, nullptr, {}, true);
    TCameraForm* five = Window(5);
    five->SetWinBounds(30, 40, 420, 340);
    test::DeliverPicture(*five, EncodeJpeg(RgbPicture(8, 8), 90));
    test::DeliverPicture(*five, EncodeJpeg(RgbPicture(8, 8), 90));
    MenuItem(*five, "MAutoSave")->trigger();
    const QRect fiveBounds(five->WinLeft(), five->WinTop(), five->WinWidth(), five->WinHeight());
    five->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window(5), nullptr);
    std::optional<CameraRecord> stored = Stored(5);
    ASSERT_TRUE(stored);
    EXPECT_EQ(fiveBounds.topLeft(), QPoint(30, 40));
    EXPECT_EQ(QRect(stored->WinLeft, stored->WinTop, stored->WinWidth, stored->WinHeight), fiveBounds);
    EXPECT_EQ(stored->SaveNum, 17);
    EXPECT_FALSE(stored->ASave);

    TCameraForm* six = Window(6);
    six->SetWinBounds(200, 100, 500, 400);
    test::DeliverPicture(*six, EncodeJpeg(RgbPicture(8, 8), 90));
    const QRect sixBounds(six->WinLeft(), six->WinTop(), six->WinWidth(), six->WinHeight());
    form_.reset(); // Exit
    stored = Stored(6);
    ASSERT_TRUE(stored);
    EXPECT_EQ(QRect(stored->WinLeft, stored->WinTop, stored->WinWidth, stored->WinHeight), sixBounds);
    EXPECT_EQ(stored->SaveNum, 4);
    EXPECT_TRUE(messages_.asked().isEmpty());
}

TEST_F(CameraWindowsTest, WithSaveNumResetAWindowStartsAtZeroAndItsNumberIsStored) {
    settings_.SaveNumReset = true;
    settings_.IncludeNum = true;
    CameraRecord camera = Camera(5, QStringLiteral("Pier"), 0);
    camera.SaveNum = 40;
    camera.SaveDir = folder_.file(QStringLiteral("pics/"));
    TMainForm& form = StartWith({camera});
    form.OpenCameraWindow(5, 0, nullptr, {}, true);
    EXPECT_EQ(test::StateOf(*Window(5)).SaveNum, 0);
    for (int i = 0; i < 3; ++i) {
        test::DeliverPicture(*Window(5), EncodeJpeg(RgbPicture(8, 8), 90));
    }
    EXPECT_EQ(QDir(folder_.file(QStringLiteral("pics"))).entryList(QDir::Files).size(), 3);
    Window(5)->close();
    EXPECT_EQ(Stored(5)->SaveNum, 3);
}

TEST_F(CameraWindowsTest, AWindowTheListDoesNotHoldGetsALostCameraBox) {
    TMainForm& form = StartWith({Camera(5, QStringLiteral("Pier"), 0)});
    TCameraForm stray(form);
    stray.TakeCamera(Camera(5, QStringLiteral("Pier"), 0), false);
    form.WindowClosed(stray); // the list is empty
    form.OpenCameraWindow(5, 0, nullptr, {}, true);
    form.WindowClosed(stray); // the list holds another window
    ASSERT_EQ(messages_.asked().size(), 2);
    EXPECT_EQ(messages_.asked()[0].text, QStringLiteral("MainForm lost a camera (2)"));
    EXPECT_EQ(messages_.asked()[1].text, QStringLiteral("MainForm lost a camera (1)"));
    EXPECT_EQ(messages_.asked()[1].icon, platform::MsgIcon::Information);
    EXPECT_NE(Window(5), nullptr);
}

TEST_F(CameraWindowsTest, TheHeartbeatTicksTheWindowsThenTheMonitorAndHandsOverTheLastCrc) {
    TMainForm& form = StartWith({Camera(5, QStringLiteral("Pier"), 0)});
    RecordingMonitor monitor;
    form.SetMonitorLink(&monitor);
    form.OpenCameraWindow(5, 10, nullptr, {}, true);
    TCameraForm* window = Window(5);
    const int before = window->Feed().Elapsed();
    int elapsedAtMonitorTick = before;
    monitor.onTick = [&] { elapsedAtMonitorTick = window->Feed().Elapsed(); };
    Tick();
    EXPECT_EQ(form.Settings().LastTick, clock_);
    EXPECT_GT(elapsedAtMonitorTick, before) << "the window had its tick before the monitor";
    window->Feed().SetLastCrc(0xCAFE);
    window->close();
    EXPECT_EQ(monitor.calls, (QStringList{"tick", "closed 5 crc 51966"}));
    form.SetMonitorLink(nullptr);
}

// Three cameras served by nginx on 127.0.0.1, selected with Shift+click and opened together.
class StaggeredOpenTest : public CameraWindowsTest {
protected:
    void SetUp() override {
        CameraWindowsTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartServing());
    }
};

TEST_F(StaggeredOpenTest, ThreeSelectedCamerasStartTheirFirstFetches0And2And4SecondsApart) {
    QList<CameraRecord> cameras;
    const char* names[] = {"Alpha", "Bravo", "Charlie"};
    for (int i = 0; i < 3; ++i) {
        cameras << Served(20 + i, QString::fromLatin1(names[i]), 200 + 10 * i, 60);
    }
    TMainForm& form = StartWith(cameras);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(ListVOf(form)->count(), 3);
    QTest::mouseClick(ListVOf(form)->viewport(), Qt::LeftButton, {},
                      ListVOf(form)->visualItemRect(ListVOf(form)->item(0)).center());
    QTest::mouseClick(ListVOf(form)->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      ListVOf(form)->visualItemRect(ListVOf(form)->item(2)).center());
    ASSERT_EQ(ListVOf(form)->selectedItems().size(), 3);
    ASSERT_EQ(form.FocusedList(), FocusList::CameraList);

    MenuItem(form, "Open2")->trigger();
    ASSERT_EQ(form.CameraWindows().Windows().size(), 3u);
    const auto fetches = [&](int camId) { return Window(camId)->Feed().Fetches().size(); };
    EXPECT_EQ(fetches(20), 1u);
    EXPECT_EQ(fetches(21), 0u);
    EXPECT_EQ(fetches(22), 0u);
    Tick();
    EXPECT_EQ(fetches(21), 0u) << "1 s";
    Tick();
    EXPECT_EQ(fetches(21), 1u) << "2 s";
    EXPECT_EQ(fetches(22), 0u) << "2 s";
    Tick();
    EXPECT_EQ(fetches(22), 0u) << "3 s";
    Tick();
    EXPECT_EQ(fetches(22), 1u) << "4 s";
    for (int i = 0; i < 3; ++i) {
        TCameraForm* window = Window(20 + i);
        EXPECT_TRUE(test::RunEventsUntil([&] { return window->Picture().width == 200 + 10 * i; }, 15000)) << names[i];
    }
}

} // namespace
} // namespace vexa
