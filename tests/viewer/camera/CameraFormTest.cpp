// The camera window end to end: a real nginx on 127.0.0.1 serves the pictures, the test gives
// the ticks and reads sizes in pixels.
#include "platform/Clock.h"
#include "platform/PageMemory.h"
#include "tests/support/NginxPeer.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/RtspPeers.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Swallower.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestEnvironment.h"
#include "tests/viewer/camera/CameraWindowControls.h"
#include "tests/viewer/camera/FakeCameraHost.h"
#include "tests/viewer/imaging/TestPictures.h"
#include "viewer/camera/PictureBox.h"
#include "viewer/camera/RowLabel.h"
#include "viewer/controls/CaptionBtn.h"
#include "viewer/controls/InsetButton.h"
#include "viewer/controls/NTrackBar.h"
#include "viewer/dialogs/TimeLapseDlg.h"
#include "viewer/imaging/Gamma.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/imaging/QImageConvert.h"
#include "viewer/imaging/ScalePicture.h"
#include "viewer/imaging/VideoFrame.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/util/DateTime.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace vexa {
namespace {

using test::Control;
using test::FakeCameraHost;
using test::GammaPanelOf;
using test::ImageStatusOf;
using test::MenuBarOf;
using test::MenuHeightOf;
using test::MenuItem;
using test::PaintBoxOf;
using test::PaintedPicture;
using test::RunEventsUntil;
using test::SaveAsOffer;
using test::ShownPicture;
using test::StateOf;
using test::StatusPanelHeightOf;
using test::StatusPanelOf;
using test::TimerStatusOf;

constexpr int kWait = 15000;

// A picture with a gradient, so that rescaled and gamma-corrected versions differ from it.
RgbPicture Gradient(int width, int height, int seed = 0) {
    RgbPicture picture(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.row(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<std::uint8_t>((x * 255) / std::max(1, width - 1));
            row[3 * x + 1] = static_cast<std::uint8_t>((y * 255) / std::max(1, height - 1));
            row[3 * x + 2] = static_cast<std::uint8_t>(seed * 40 + 60);
        }
    }
    return picture;
}

QByteArray Jpeg(int width, int height, int seed = 0) {
    return EncodeJpeg(Gradient(width, height, seed), 90);
}

QByteArray ReadAll(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Moves the gamma track bar and waits until the window applied it.
void SetGamma(TCameraForm& form, int position) {
    Control<TNTrackBar>(form, "BNTrackBar")->setPosition(position);
    const QTimer* rest = Control<QTimer>(form, "Timer1");
    ASSERT_TRUE(RunEventsUntil([&] { return !rest->isActive(); }, 15000));
}

enum class View { Thumbnail, Original, Resizable };

class CameraWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitPaths(dir_.path());
        clock_ = platform::SystemNow();
        platform::SetClockForTest([this] { return clock_; });
        host_.settings.LastTick = clock_;
        host_.settings.DefSaveDir = dir_.file(QStringLiteral("default/"));
        InitSockets();
        peer_.omitLastModified(QStringLiteral("/nolm/"));
        peer_.limitRate(QStringLiteral("/slow/"), 1024);
        ASSERT_TRUE(peer_.start()) << peer_.error().toStdString();
        QFile start(Paths().StartPictureFile);
        ASSERT_TRUE(start.open(QIODevice::WriteOnly));
        start.write(Jpeg(160, 120, 3));
    }

    void TearDown() override {
        form_.reset();
        DoneSockets();
        PictureSaveDialog::SetAnswerForTest({});
        platform::SetClockForTest({});
    }

    // An RTSP camera of the server `kind` ("gstreamer", "vlc") in the window.
    void StreamIntoTheWindowAndAutoSave(const QString& kind);

    // The served file at `path` (relative to the server's root).
    QString Url(const QString& path) const { return QString::fromUtf8(peer_.url(QLatin1Char('/') + path)); }

    CameraRecord Camera(const QString& path, View view = View::Original) {
        CameraRecord record;
        record.CamID = 7;
        record.Desc = QStringLiteral("Harbour");
        record.URL = Url(path);
        record.SaveDir = dir_.file(QStringLiteral("pics/"));
        record.SaveName = QStringLiteral("cam");
        record.Interval = 600;
        record.SaveNum = 1;
        record.ASave = true;
        record.WinWidth = 328;
        record.WinHeight = 316;
        record.VThumbnail = view == View::Thumbnail;
        record.VOriginal = view == View::Original;
        record.VResizable = view == View::Resizable;
        record.VMenu = true;
        record.VStatusLines = true;
        return record;
    }

    // Opens the window the way the main window does.
    TCameraForm& Open(const CameraRecord& record, int delay = 0) {
        host_.records[record.CamID] = record;
        form_ = std::make_unique<TCameraForm>(host_);
        form_->TakeCamera(record, host_.settings.SaveNumReset);
        form_->SetWinBounds(record.WinLeft, record.WinTop, record.WinWidth, record.WinHeight);
        form_->InitLayout();
        form_->ShowPictureFile(Paths().StartPictureFile);
        form_->show();
        form_->StartTimer(delay);
        return *form_;
    }

    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock_ += 1.0 / kSecondsPerDay;
            host_.settings.LastTick = clock_;
            form_->Tick();
        }
    }

    THttpCli* Newest() const {
        return form_->Feed().Fetches().empty() ? nullptr : form_->Feed().Fetches().back().get();
    }

    QString RowText(const THttpCli* fetch) const {
        const QLabel* label = fetch ? form_->StatusLabelOf(*fetch) : nullptr;
        return label ? label->text() : QString();
    }

    bool WaitForNewest(const QString& text) {
        return RunEventsUntil([&] { return RowText(Newest()) == text; }, kWait);
    }

    // Once the window took `jpeg`: decoded once since `decodes`, shown instead of `before` (as it
    // is in the original view). Returns what the window shows.
    RgbPicture ExpectShownInstead(TCameraForm& form, View view, const RgbPicture& before, const QByteArray& jpeg,
                                  std::uint64_t decodes) {
        RunEventsUntil([] { return false; }, 50);
        EXPECT_EQ(JpegDecodeCount() - decodes, 1u);
        RgbPicture shown = ShownPicture(form);
        EXPECT_FALSE(shown.samePixels(before));
        if (view == View::Original) {
            EXPECT_TRUE(shown.samePixels(DecodeJpeg(jpeg).picture));
        }
        return shown;
    }

    // Ticks until the finished fetches' rows are gone.
    void LetFetchesGo() {
        for (int i = 0; i <= LingerTicks; ++i) {
            Tick();
        }
    }

    // Starts a new fetch on the next tick, as Refresh Now does.
    void RefreshNow() {
        MenuItem(*form_, "MRefreshNow")->trigger();
        Tick();
    }

    QSize PictureArea() const { return PaintBoxOf(*form_)->size(); }

    test::TempDir dir_;
    platform::DateTime clock_ = 0;
    FakeCameraHost host_;
    test::NginxPeer peer_;
    std::unique_ptr<TCameraForm> form_;
};

const QDateTime kModified = QDateTime::currentDateTime().addSecs(-3600);

TEST_F(CameraWindowTest, ShowsAndSavesAServedPictureThenANewOne) {
    const QByteArray first = Jpeg(320, 240, 1);
    peer_.putFile(QStringLiteral("cam.jpg"), first, kModified);
    TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg")));
    EXPECT_EQ(form.windowTitle(), "Harbour - Vexaview");

    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
    EXPECT_EQ(PictureArea(), QSize(320, 240));
    EXPECT_EQ(form.width(), 320) << "the client is as wide as the picture";
    EXPECT_EQ(form.Picture().width, 320);
    EXPECT_EQ(form.PictureBytes(), first);
    const QString saved1 = dir_.file(QStringLiteral("pics/cam00001.jpg"));
    EXPECT_EQ(ReadAll(saved1), first);
    EXPECT_EQ(SaveAsOffer(form), saved1);
    EXPECT_EQ(StateOf(form).SaveNum, 2);
    EXPECT_TRUE(MenuItem(form, "MSaveAs")->isEnabled());
    // nginx sends Date and Last-Modified: the age is about an hour.
    EXPECT_NEAR((clock_ + form.Feed().AgeOffset()) * kSecondsPerDay, 3600, 5);
    Tick();
    EXPECT_TRUE(ImageStatusOf(form)->text().startsWith(QStringLiteral("1:00:")))
        << ImageStatusOf(form)->text().toStdString();

    const QByteArray second = Jpeg(320, 240, 2);
    peer_.putFile(QStringLiteral("cam.jpg"), second, kModified.addSecs(600));
    RefreshNow();
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
    EXPECT_EQ(ReadAll(dir_.file(QStringLiteral("pics/cam00002.jpg"))), second);
    EXPECT_EQ(form.PictureBytes(), second);
}

TEST_F(CameraWindowTest, AnUnchangedPictureIsSameAgeAndNotSavedAgain) {
    peer_.putFile(QStringLiteral("cam.jpg"), Jpeg(320, 240), kModified);
    TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg")));
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
    RefreshNow();
    ASSERT_TRUE(WaitForNewest(QStringLiteral("same age")));
    EXPECT_EQ(StateOf(form).SaveNum, 2);
    EXPECT_FALSE(QFileInfo::exists(dir_.file(QStringLiteral("pics/cam00002.jpg"))));
}

TEST_F(CameraWindowTest, WithoutLastModifiedTheChecksumFindsTheSameImage) {
    peer_.putFile(QStringLiteral("nolm/cam.jpg"), Jpeg(320, 240), kModified);
    TCameraForm& form = Open(Camera(QStringLiteral("nolm/cam.jpg")));
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
    // No Last-Modified: the age cannot be known.
    EXPECT_EQ(form.Feed().AgeOffset(), -9000.0);
    Tick();
    EXPECT_EQ(ImageStatusOf(form)->text(), "age unknown");
    EXPECT_EQ(form.Feed().LastKnownModified, 0.0);
    RefreshNow();
    ASSERT_TRUE(WaitForNewest(QStringLiteral("same image")));
    EXPECT_EQ(StateOf(form).SaveNum, 2);
}

TEST_F(CameraWindowTest, AWrongPathIsBadUrlPath) {
    TCameraForm& form = Open(Camera(QStringLiteral("missing.jpg")));
    ASSERT_TRUE(WaitForNewest(QStringLiteral("bad URL path")));
    EXPECT_FALSE(MenuItem(form, "MSaveAs")->isEnabled());
    EXPECT_TRUE(SaveAsOffer(form).isEmpty());
}

TEST_F(CameraWindowTest, ABodyThatIsNoPictureIsBadImageAndRetriedAfterFiveSeconds) {
    peer_.putFile(QStringLiteral("cam.jpg"), QByteArray("<html>camera offline</html>"), kModified);
    TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg")));
    ASSERT_TRUE(WaitForNewest(QStringLiteral("bad image")));
    EXPECT_EQ(form.Feed().Elapsed(), 600 - 5);
    EXPECT_EQ(form.Feed().LastKnownModified, 0.0) << "the retry asks for the picture in full";
    // The old picture (the placeholder) stays.
    EXPECT_EQ(form.Picture().width, 160);
    const THttpCli* failed = Newest();
    Tick(4);
    EXPECT_EQ(Newest(), failed);
    Tick();
    EXPECT_NE(Newest(), failed) << "the fifth tick starts the retry";
}

TEST_F(CameraWindowTest, AnOverlappingFetchAddsARowAndTheWindowShrinksBackWhenOneIsDropped) {
    peer_.putFile(QStringLiteral("slow/cam.jpg"), QByteArray(40000, 'x'), kModified);
    host_.settings.FetchTimeout = 3;
    TCameraForm& form = Open(Camera(QStringLiteral("slow/cam.jpg")));
    const int height = form.WinHeight();
    const int panel = StatusPanelHeightOf(form);
    THttpCli* first = Newest();
    ASSERT_TRUE(RunEventsUntil([&] { return first->State == fsReceivingBody; }, kWait));
    EXPECT_TRUE(RowText(first).contains(QStringLiteral("% of 39.1KB"))) << RowText(first).toStdString();

    RefreshNow();
    ASSERT_EQ(form.Feed().Fetches().size(), 2u);
    THttpCli* second = Newest();
    ASSERT_NE(first, second);
    EXPECT_EQ(first->State, fsReceivingBody) << "a fetch receiving its body keeps running";
    const int row = form.StatusLabelOf(*second)->height();
    EXPECT_EQ(form.WinHeight(), height + row);
    EXPECT_EQ(StatusPanelHeightOf(form), panel + row);
    EXPECT_EQ(form.StatusLabelOf(*second)->y(), form.StatusLabelOf(*first)->y() + row);

    // The first times out on the fourth tick since it started, lingers five more, then goes.
    Tick(3);
    EXPECT_EQ(RowText(first), "timeout");
    Tick(5);
    EXPECT_EQ(form.Feed().Fetches().size(), 2u);
    Tick();
    ASSERT_EQ(form.Feed().Fetches().size(), 1u);
    EXPECT_EQ(form.WinHeight(), height);
    EXPECT_EQ(StatusPanelHeightOf(form), panel);
    EXPECT_EQ(form.StatusLabelOf(*second)->y(), panel - row - 2) << "the remaining row moved up";
    // The last one leaves its empty row behind.
    Tick(10);
    EXPECT_TRUE(form.Feed().Fetches().empty());
    EXPECT_EQ(form.WinHeight(), height);
}

TEST_F(CameraWindowTest, ServerAnswersEndInTheirStatusTexts) {
    struct Case {
        const char* reply;
        const char* text;
    };
    const Case cases[] = {
        {"HTTP/1.0 302 Found\r\nLocation: /elsewhere.jpg\r\n\r\n", "relocated"},
        {"HTTP/1.0 401 Unauthorized\r\n\r\n", "bad password"},
        {"HTTP/1.0 403 Forbidden\r\n\r\n", "bad password"},
        {"HTTP/1.0 500 Internal Server Error\r\n\r\n", "bad URL"},
        // 303 has no text of its own: the row keeps its last state.
        {"HTTP/1.0 303 See Other\r\n\r\n", "checking age..."},
        // Closed before a complete header: status 0 and an empty body.
        {"HTTP/1.0 200", "bad image"},
    };
    for (const Case& c : cases) {
        test::ScriptedServer server({test::ScriptedServer::Send(c.reply), test::ScriptedServer::Close()});
        ASSERT_TRUE(server.start());
        CameraRecord record = Camera(QStringLiteral("cam.jpg"));
        record.URL = QString::fromLatin1(server.url("/cam.jpg"));
        Open(record);
        THttpCli* fetch = Newest();
        ASSERT_TRUE(RunEventsUntil([&] { return fetch->Done; }, kWait)) << c.reply;
        EXPECT_EQ(RowText(fetch), QString::fromLatin1(c.text)) << c.reply;
        form_.reset();
    }
}

TEST_F(CameraWindowTest, LastModifiedWithoutADateGivesAnUnknownAge) {
    const QByteArray reply = "HTTP/1.0 200 OK\r\nLast-Modified: Fri, 09 Mar 2001 14:05:07 GMT\r\n\r\n" + Jpeg(64, 48);
    test::ScriptedServer server({test::ScriptedServer::Send(reply), test::ScriptedServer::Close()});
    ASSERT_TRUE(server.start());
    CameraRecord record = Camera(QStringLiteral("cam.jpg"));
    record.URL = QString::fromLatin1(server.url("/cam.jpg"));
    TCameraForm& form = Open(record);
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
    Tick();
    EXPECT_EQ(ImageStatusOf(form)->text(), "age unknown");
    EXPECT_GT(form.Feed().LastKnownModified, 0.0) << "the next request carries If-Modified-Since";
    RefreshNow();
    ASSERT_TRUE(RunEventsUntil([&] { return server.requests().size() == 2; }, kWait));
    EXPECT_TRUE(server.requests()[1].contains("If-Modified-Since: Fri, 09 Mar 2001 14:05:07 GMT"));
}

TEST_F(CameraWindowTest, AnUnknownHostIsBadUrlServer) {
    CameraRecord record = Camera(QStringLiteral("cam.jpg"));
    record.URL = QStringLiteral("http://camera.invalid/cam.jpg");
    Open(record);
    EXPECT_EQ(RowText(Newest()), "getting DNS...");
    ASSERT_TRUE(WaitForNewest(QStringLiteral("bad URL server")));
}

TEST_F(CameraWindowTest, TheHostIsLookedUpOncePerWindowAndAgainAfterApplyCamera) {
    peer_.putFile(QStringLiteral("cam.jpg"), Jpeg(64, 48), kModified);
    CameraRecord record = Camera(QStringLiteral("cam.jpg"));
    record.URL = QStringLiteral("http://localhost:%1/cam.jpg").arg(peer_.port());
    TCameraForm& form = Open(record);
    EXPECT_EQ(RowText(Newest()), "getting DNS...");
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
    EXPECT_NE(form.Feed().AddressCache.addr, 0u);
    RefreshNow();
    EXPECT_EQ(RowText(Newest()), "connecting...") << "the cached address skips the lookup";
    ASSERT_TRUE(WaitForNewest(QStringLiteral("same age")));
    form.ApplyCamera(record, 0);
    EXPECT_EQ(RowText(Newest()), "getting DNS...");
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished"))) << "ApplyCamera forgets the last picture too";
}

TEST_F(CameraWindowTest, AFetchStillConnectingIsAbortedByTheNextOne) {
    test::Swallower hole(test::Swallower::Family::V4);
    ASSERT_TRUE(hole.ok());
    CameraRecord record = Camera(QStringLiteral("cam.jpg"));
    record.URL = QStringLiteral("http://127.0.0.1:%1/cam.jpg").arg(hole.port());
    TCameraForm& form = Open(record);
    THttpCli* first = Newest();
    EXPECT_EQ(RowText(first), "connecting...");
    RefreshNow();
    EXPECT_EQ(RowText(first), "aborting...");
    EXPECT_EQ(first->State, fsClosed);
    Tick(5);
    EXPECT_EQ(form.Feed().Fetches().front().get(), first);
    Tick();
    EXPECT_NE(form.Feed().Fetches().front().get(), first);
}

// No tick: the refusal itself ends the fetch, and the next check waits for the interval.
TEST_F(CameraWindowTest, ARefusedConnectionSaysSoAtOnce) {
    const quint16 closed = test::FreeLoopbackPort();
    CameraRecord record = Camera(QStringLiteral("cam.jpg"));
    record.URL = QStringLiteral("http://127.0.0.1:%1/cam.jpg").arg(closed);
    TCameraForm& form = Open(record);
    THttpCli* first = Newest();
    ASSERT_TRUE(test::RunEventsUntil([&] { return first->Done; }, 5000));
    EXPECT_EQ(RowText(first), "connection refused");
    EXPECT_EQ(first->State, fsClosed);
    EXPECT_EQ(form.Feed().Fetches().size(), 1u);

    // Once the fetch is gone the outcome stays readable, until the next check starts.
    const auto rowTexts = [&form] {
        QStringList texts;
        for (const QLabel* label : StatusPanelOf(form)->findChildren<QLabel*>()) {
            if (label->isVisible() && label != TimerStatusOf(form) && label != ImageStatusOf(form) &&
                !label->text().isEmpty()) {
                texts << label->text();
            }
        }
        return texts;
    };
    Tick(30);
    EXPECT_TRUE(form.Feed().Fetches().empty());
    EXPECT_EQ(rowTexts(), QStringList{"connection refused"});
    RefreshNow();
    const QStringList next = rowTexts();
    ASSERT_EQ(next.size(), 1);
    EXPECT_NE(next.front(), "connection refused") << "the new check's row took its place";
}

TEST_F(CameraWindowTest, TheCountdownRunsFromZeroToTheIntervalAndThenFetches) {
    peer_.putFile(QStringLiteral("cam.jpg"), Jpeg(64, 48), kModified);
    CameraRecord record = Camera(QStringLiteral("cam.jpg"));
    record.Interval = 60;
    TCameraForm& form = Open(record);
    EXPECT_EQ(TimerStatusOf(form)->text(), " 0/60");
    ASSERT_EQ(form.Feed().Fetches().size(), 1u);
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
    Tick(58);
    EXPECT_EQ(TimerStatusOf(form)->text(), " 58/60");
    Tick();
    EXPECT_EQ(TimerStatusOf(form)->text(), " 59/60");
    EXPECT_TRUE(form.Feed().Fetches().empty()) << "the first fetch was disposed of long ago";
    Tick();
    EXPECT_EQ(TimerStatusOf(form)->text(), " 0/60");
    EXPECT_EQ(form.Feed().Fetches().size(), 1u);
}

TEST_F(CameraWindowTest, AStartDelayPutsTheFirstFetchLater) {
    peer_.putFile(QStringLiteral("cam.jpg"), Jpeg(64, 48), kModified);
    TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg")), 4);
    Tick(3);
    EXPECT_TRUE(form.Feed().Fetches().empty());
    Tick();
    EXPECT_EQ(form.Feed().Fetches().size(), 1u);
}

// A window opens between two ticks of the main timer, so the last tick's time lags the clock.
// The first fetch still starts at once, and a delay of d seconds still means the d-th tick, so
// that cameras opened together stay two ticks apart.
TEST_F(CameraWindowTest, TheStartDelayCountsTicksWhereverBetweenTicksTheWindowOpens) {
    peer_.putFile(QStringLiteral("cam.jpg"), Jpeg(64, 48), kModified);
    struct Case {
        double sinceTick; // seconds since the main timer's last tick
        int delay;
    } const cases[] = {{0.0, 0}, {0.3, 0}, {0.7, 0}, {0.3, 2}, {0.7, 2}, {0.7, 4}, {0.95, 4}};
    const platform::DateTime lastTick = clock_;
    for (const Case& c : cases) {
        clock_ = lastTick + c.sinceTick / kSecondsPerDay;
        host_.settings.LastTick = lastTick;
        TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg")), c.delay);
        for (int tick = 1; tick <= c.delay; ++tick) {
            EXPECT_TRUE(form.Feed().Fetches().empty()) << c.sinceTick << " s, delay " << c.delay << ", tick " << tick;
            // The main timer's ticks keep their phase: whole seconds after the last one.
            clock_ = lastTick + tick / kSecondsPerDay;
            host_.settings.LastTick = clock_;
            form.Tick();
        }
        EXPECT_EQ(form.Feed().Fetches().size(), 1u) << c.sinceTick << " s, delay " << c.delay;
        form_.reset();
    }
}

TEST_F(CameraWindowTest, ThumbnailSizeIs194WideWithTheAspectOfThePicture) {
    peer_.putFile(QStringLiteral("cam.jpg"), Jpeg(320, 240), kModified);
    TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg"), View::Thumbnail));
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
    EXPECT_EQ(form.WinWidth(), 194);
    EXPECT_EQ(PictureArea(), QSize(186, 140));
    EXPECT_EQ(form.Picture().width, 186) << "the rescaled copy replaces the picture";
    EXPECT_EQ(form.height(), 140 + MenuHeightOf(form) + StatusPanelHeightOf(form));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the thumbnail view holds its size";
}

TEST_F(CameraWindowTest, ThumbnailSizeBeforeAnyPictureIs163PlusPanelsAndMenu) {
    QFile::remove(Paths().StartPictureFile);
    TCameraForm& form = Open(Camera(QStringLiteral("missing.jpg"), View::Thumbnail));
    EXPECT_EQ(form.WinWidth(), 194);
    EXPECT_EQ(form.WinHeight(), 163 + MenuHeightOf(form) + StatusPanelHeightOf(form));
}

TEST_F(CameraWindowTest, ViewTogglesKeepThePictureAreaAndChangeTheHeightByTheirPart) {
    peer_.putFile(QStringLiteral("cam.jpg"), Jpeg(320, 240), kModified);
    TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg")));
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
    ASSERT_EQ(PictureArea(), QSize(320, 240));
    const int height = form.WinHeight();
    const int panel = StatusPanelHeightOf(form);
    const int menu = MenuHeightOf(form);
    ASSERT_GT(menu, 0);
    EXPECT_EQ(PaintBoxOf(form)->y(), menu);

    MenuItem(form, "MMenu")->trigger();
    EXPECT_FALSE(MenuItem(form, "MMenu")->isChecked());
    EXPECT_FALSE(MenuItem(form, "PMenu")->isChecked());
    EXPECT_TRUE(MenuBarOf(form)->actions().isEmpty());
    EXPECT_EQ(form.WinHeight(), height - menu);
    EXPECT_EQ(PictureArea(), QSize(320, 240));
    EXPECT_EQ(PaintBoxOf(form)->y(), 0);

    MenuItem(form, "PBrightnessControl")->trigger();
    EXPECT_TRUE(MenuItem(form, "MBrightnessControl")->isChecked());
    EXPECT_EQ(form.WinHeight(), height - menu + 21);
    EXPECT_EQ(GammaPanelOf(form)->geometry(), QRect(0, 0, 320, 21));
    EXPECT_LT(Control<QLabel>(form, "Label1")->geometry().right(), CaptionStripLeft(form))
        << "the gamma text keeps left of the caption buttons on its row";
    EXPECT_EQ(PictureArea(), QSize(320, 240));

    MenuItem(form, "MStatusLines")->trigger();
    EXPECT_FALSE(MenuItem(form, "PStatusLines")->isChecked());
    EXPECT_EQ(form.WinHeight(), height - menu + 21 - panel);
    EXPECT_EQ(PictureArea(), QSize(320, 240));

    MenuItem(form, "PStatusLines")->trigger();
    MenuItem(form, "MBrightnessControl")->trigger();
    MenuItem(form, "PMenu")->trigger();
    EXPECT_EQ(form.WinHeight(), height);
    EXPECT_EQ(PictureArea(), QSize(320, 240));
    QStringList titles;
    for (QAction* menu : MenuBarOf(form)->actions()) {
        titles << menu->text();
    }
    EXPECT_EQ(titles, QStringList({"&Camera", "&View", "&Help"}));
}

// With the menu bar hidden the two caption buttons sit at the top right of the window, on the
// gamma panel's row: the gamma controls end left of them, in every view and after a resize, and
// take the whole row again once the menu bar is back.
TEST_F(CameraWindowTest, WithTheMenuHiddenTheGammaControlsKeepClearOfTheCaptionButtons) {
    peer_.putFile(QStringLiteral("cam.jpg"), Jpeg(320, 240), kModified);
    for (const View view : {View::Original, View::Thumbnail, View::Resizable}) {
        SCOPED_TRACE(static_cast<int>(view));
        CameraRecord record = Camera(QStringLiteral("cam.jpg"), view);
        record.VMenu = false;
        record.VBrightness = true;
        TCameraForm& form = Open(record);
        ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
        if (view == View::Resizable) {
            form.resize(form.width() + 90, form.height() + 60);
            QCoreApplication::processEvents();
        }
        const QWidget* panel = GammaPanelOf(form);
        ASSERT_TRUE(panel->isVisible());
        const auto faces = [&form] {
            std::vector<QRect> rects;
            for (const char* name : {"CaptionBtn1", "CaptionBtn2"}) {
                const QWidget* face = Control<TCaptionBtn>(form, name)->Face();
                rects.push_back(QRect(face->mapTo(&form, QPoint(0, 0)), face->size()));
            }
            return rects;
        };
        const auto gammaControls = [&form] {
            std::vector<std::pair<std::string, QRect>> rects;
            for (const char* name : {"BrightnessLockBtn", "InsetButton2", "BNTrackBar", "InsetButton3", "Label1"}) {
                const QWidget* control = Control<QWidget>(form, name);
                rects.emplace_back(name, QRect(control->mapTo(&form, QPoint(0, 0)), control->size()));
            }
            return rects;
        };
        ASSERT_EQ(Control<TCaptionBtn>(form, "CaptionBtn1")->Face()->parentWidget(), &form);
        for (const QRect& face : faces()) {
            ASSERT_TRUE(face.intersects(panel->geometry())) << "the buttons sit on the gamma panel's row";
            for (const auto& [name, rect] : gammaControls()) {
                EXPECT_FALSE(rect.intersects(face)) << name;
            }
        }
        EXPECT_EQ(Control<QLabel>(form, "Label1")->text(), GammaText(kGammaNeutral));

        // Back with the menu bar, the buttons sit on it and the track bar spans the row.
        MenuItem(form, "PMenu")->trigger();
        ASSERT_TRUE(MenuBarOf(form)->isVisible());
        EXPECT_EQ(Control<TCaptionBtn>(form, "CaptionBtn1")->Face()->parentWidget(), MenuBarOf(form));
        EXPECT_EQ(Control<TNTrackBar>(form, "BNTrackBar")->width(), panel->width() - 98);
        form_.reset();
    }
}

TEST_F(CameraWindowTest, F12ShrinksToTrayWithTheMenuShownOrHidden) {
    TCameraForm& form = Open(Camera(QStringLiteral("missing.jpg")));
    form.activateWindow();
    QTest::keyClick(&form, Qt::Key_F12);
    EXPECT_EQ(host_.shrinkCalls, 1);
    MenuItem(form, "MMenu")->trigger();
    QTest::keyClick(&form, Qt::Key_F12);
    EXPECT_EQ(host_.shrinkCalls, 2);
}

TEST_F(CameraWindowTest, CtrlWClosesTheWindowWithTheMenuShownOrHidden) {
    for (const bool hideMenu : {false, true}) {
        host_.windowClosedCalls = 0;
        TCameraForm& form = Open(Camera(QStringLiteral("missing.jpg")));
        if (hideMenu) {
            MenuItem(form, "MMenu")->trigger();
        }
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(host_.windowClosedCalls, 1) << hideMenu;
        EXPECT_FALSE(form.isVisible()) << hideMenu;
    }
}

TEST_F(CameraWindowTest, AResizableWindowKeepsTheSideTheUserDraggedAndTheAspect) {
    peer_.putFile(QStringLiteral("cam.jpg"), Jpeg(320, 240), kModified);
    TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg"), View::Resizable));
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
    EXPECT_LT(form.minimumWidth(), form.maximumWidth());
    const QSize area = PictureArea();

    // Only the right border: the width stays, the height follows.
    form.resize(400, form.height());
    EXPECT_EQ(PictureArea(), QSize(400, 300));
    // Only the bottom border: the height stays.
    form.resize(form.width(), form.height() + 60);
    EXPECT_EQ(PictureArea(), QSize(480, 360));
    // Narrower than 194 springs back.
    form.setMinimumSize(0, 0);
    form.resize(50, form.height());
    EXPECT_EQ(form.WinWidth(), 194);
    EXPECT_EQ(PictureArea().width(), 186);
    EXPECT_NE(PictureArea(), area);

    // Made so low that no picture fits: the picture is kept and the window snaps back.
    const QSize before = PictureArea();
    form.resize(form.width(), MenuHeightOf(form) + StatusPanelHeightOf(form));
    EXPECT_FALSE(form.Picture().empty());
    EXPECT_EQ(PictureArea(), before);
}

TEST_F(CameraWindowTest, SwitchingToOriginalSizeDecodesThePictureAgainAtFullSize) {
    peer_.putFile(QStringLiteral("cam.jpg"), Jpeg(320, 240), kModified);
    TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg"), View::Thumbnail));
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
    MenuItem(form, "POriginalSize")->trigger();
    EXPECT_TRUE(MenuItem(form, "MOriginalSize")->isChecked());
    EXPECT_FALSE(MenuItem(form, "MThumbnailSize")->isChecked());
    EXPECT_FALSE(MenuItem(form, "PThumbnailSize")->isChecked());
    EXPECT_EQ(PictureArea(), QSize(320, 240));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    MenuItem(form, "MResizable")->trigger();
    EXPECT_TRUE(MenuItem(form, "PResizable")->isChecked());
    EXPECT_LT(form.minimumWidth(), form.maximumWidth());
    // Triggering the checked size again changes nothing.
    MenuItem(form, "MResizable")->trigger();
    EXPECT_TRUE(MenuItem(form, "MResizable")->isChecked());
}

// Thumbnail, then Resizable, then wider: what is painted is the picture rescaled from its own
// size, not the thumbnail blown up.
TEST_F(CameraWindowTest, AViewChangeRescalesFromThePictureAtItsOwnSize) {
    RgbPicture stripes(640, 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const std::uint8_t level = ((x / 2 + y / 2) % 2) != 0 ? 230 : 20;
            std::fill_n(stripes.row(y) + 3 * x, 3, level);
        }
    }
    const QByteArray served = EncodeJpeg(stripes, 95);
    peer_.putFile(QStringLiteral("cam.jpg"), served, kModified);
    TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg"), View::Thumbnail));
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
    ASSERT_EQ(PictureArea(), QSize(186, 140));
    const RgbPicture full = DecodeJpeg(served).picture;
    const RgbPicture thumbnail = ScaledPicture(full, 186, 140);

    MenuItem(form, "MResizable")->trigger();
    form.resize(640, form.height());
    const QSize area = PictureArea();
    ASSERT_EQ(area.width(), 640);
    const QImage painted = PaintBoxOf(form)->grab().toImage().convertToFormat(QImage::Format_RGB888);
    const auto meanDifference = [&painted](const RgbPicture& expected) {
        double sum = 0;
        for (int y = 0; y < expected.height; ++y) {
            const std::uint8_t* want = expected.row(y);
            const uchar* got = painted.constScanLine(y);
            for (int i = 0; i < 3 * expected.width; ++i) {
                sum += std::abs(int(want[i]) - int(got[i]));
            }
        }
        return sum / (3.0 * expected.width * expected.height);
    };
    EXPECT_LT(meanDifference(ScaledPicture(full, area.width(), area.height())), 1.0);
    EXPECT_GT(meanDifference(ScaledPicture(thumbnail, area.width(), area.height())), 20.0)
        << "the blown-up thumbnail looks otherwise";
}

TEST_F(CameraWindowTest, ANewPictureResetsTheGammaUnlessLocked) {
    const QString a = dir_.file(QStringLiteral("a.jpg"));
    const QString b = dir_.file(QStringLiteral("b.jpg"));
    for (const QString& name : {a, b}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Jpeg(200, 150, name == a ? 1 : 2));
    }
    TCameraForm& form = Open(Camera(QStringLiteral("missing.jpg")));
    ASSERT_TRUE(form.ShowPictureFile(a));
    const RgbPicture pictureA = DecodeJpegFile(a).picture;
    ASSERT_TRUE(PaintedPicture(form).samePixels(pictureA));

    TNTrackBar* trackBar = Control<TNTrackBar>(form, "BNTrackBar");
    QLabel* gammaText = Control<QLabel>(form, "Label1");
    const QTimer* rest = Control<QTimer>(form, "Timer1");
    const auto rested = [&] { return RunEventsUntil([&] { return !rest->isActive(); }, kWait); };
    trackBar->setPosition(150);
    EXPECT_EQ(gammaText->text(), "1.50");
    EXPECT_TRUE(rest->isActive()) << "applied only once the track bar rests";
    EXPECT_TRUE(PaintedPicture(form).samePixels(pictureA));
    ASSERT_TRUE(rested());
    EXPECT_TRUE(PaintedPicture(form).samePixels(ApplyGamma(pictureA, 150)));

    ASSERT_TRUE(form.ShowPictureFile(b));
    EXPECT_EQ(trackBar->Position(), 100);
    EXPECT_EQ(gammaText->text(), "1.00");
    EXPECT_TRUE(PaintedPicture(form).samePixels(DecodeJpegFile(b).picture));

    trackBar->setPosition(150);
    ASSERT_TRUE(rested());
    Control<TInsetButton>(form, "BrightnessLockBtn")->setDown(true);
    ASSERT_TRUE(form.ShowPictureFile(a));
    EXPECT_EQ(gammaText->text(), "1.50");
    EXPECT_TRUE(PaintedPicture(form).samePixels(ApplyGamma(pictureA, 150))) << "shown at 1.50 at once";

    // The step buttons move the track bar by one.
    emit Control<TInsetButton>(form, "InsetButton3")->OnClick();
    EXPECT_EQ(trackBar->Position(), 151);
    emit Control<TInsetButton>(form, "InsetButton2")->OnClick();
    emit Control<TInsetButton>(form, "InsetButton2")->OnClick();
    EXPECT_EQ(trackBar->Position(), 149);
}

TEST_F(CameraWindowTest, AnUndecodableFileLeavesThePictureOnScreen) {
    TCameraForm& form = Open(Camera(QStringLiteral("missing.jpg")));
    const QString bad = dir_.file(QStringLiteral("bad.jpg"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Jpeg(100, 80).left(300));
    file.close();
    const QByteArray before = form.PictureBytes();
    EXPECT_FALSE(form.ShowPictureFile(bad));
    EXPECT_EQ(form.Picture().width, 160);
    EXPECT_EQ(form.PictureBytes(), before);
}

TEST_F(CameraWindowTest, SaveAsWritesThePictureAsShown) {
    peer_.putFile(QStringLiteral("cam.jpg"), Jpeg(320, 240), kModified);
    TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg"), View::Thumbnail));
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
    const QString target = dir_.file(QStringLiteral("shown.jpg"));
    QString proposedDir, proposedName;
    PictureSaveDialog::SetAnswerForTest([&](const PictureSaveDialog& dialog) -> std::optional<QString> {
        proposedDir = dialog.InitialDir;
        proposedName = dialog.FileName;
        return target;
    });
    MenuItem(form, "PSaveAs")->trigger();
    EXPECT_EQ(proposedDir, QFileInfo(dir_.file(QStringLiteral("pics/cam00001.jpg"))).absolutePath());
    EXPECT_EQ(proposedName, "cam00001.jpg");
    EXPECT_EQ(SaveAsOffer(form), target);
    const DecodeResult saved = DecodeJpegFile(target);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.picture.width, 186);
    EXPECT_EQ(saved.picture.height, 140);

    // Cancel keeps everything.
    PictureSaveDialog::SetAnswerForTest([](const PictureSaveDialog&) { return std::optional<QString>(); });
    MenuItem(form, "MSaveAs")->trigger();
    EXPECT_EQ(SaveAsOffer(form), target);
}

// A new picture is decoded once, by the feed judging it, at the size this view shows it; the
// window paints from that decode the very pixels it painted when it decoded the bytes again for
// the view (24-bit, then converted).
TEST_F(CameraWindowTest, EachNewPictureIsDecodedOnceAtTheViewsSizeAndPaintedAsBefore) {
    for (const View view : {View::Thumbnail, View::Original, View::Resizable}) {
        SCOPED_TRACE(static_cast<int>(view));
        peer_.putFile(QStringLiteral("cam.jpg"), Jpeg(640, 480, 1), kModified);
        TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg"), view));
        ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
        const QByteArray next = EncodeJpeg(test::TexturedPicture(640, 480, 6), 85);
        peer_.putFile(QStringLiteral("cam.jpg"), next, kModified.addSecs(60));
        const std::uint64_t decodes = JpegDecodeCount();
        RefreshNow();
        ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
        ASSERT_EQ(form.PictureBytes(), next);
        RunEventsUntil([] { return false; }, 50);
        const RgbPicture shown = ShownPicture(form);
        EXPECT_EQ(JpegDecodeCount() - decodes, 1u) << "judged, then painted from the same decode";
        const RgbPicture painted = PaintedPicture(form);

        const PictureSize size = form.Picture();
        RgbPicture expected;
        if (view == View::Original) {
            EXPECT_EQ(size, (PictureSize{640, 480}));
            expected = DecodeJpeg(next).picture;
        } else {
            EXPECT_LT(size.width, 640);
            expected = ScaledPicture(DecodeJpegAtLeast(next, size.width, size.height).picture, size.width, size.height);
        }
        EXPECT_TRUE(shown.samePixels(expected)) << "on the screen";
        EXPECT_TRUE(painted.samePixels(expected)) << "painted again";
    }
}

// A still picture is decoded as its bytes arrive, at the size its view needs: once, and held
// only until painted in every view. Bytes that turn out damaged (cut short after a good header)
// leave the picture shown before on the screen.
TEST_F(CameraWindowTest, ANewPictureIsDecodedOnceAndDamagedBytesLeaveThePictureShownBefore) {
    for (const View view : {View::Original, View::Thumbnail, View::Resizable}) {
        SCOPED_TRACE(static_cast<int>(view));
        const QByteArray first = EncodeJpeg(test::TexturedPicture(640, 480, 2), 85);
        peer_.putFile(QStringLiteral("cam.jpg"), first, kModified);
        TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg"), view));
        ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
        RunEventsUntil([] { return false; }, 50);
        const RgbPicture before = ShownPicture(form);

        const QByteArray next = EncodeJpeg(test::TexturedPicture(640, 480, 7), 85);
        peer_.putFile(QStringLiteral("cam.jpg"), next, kModified.addSecs(60));
        LetFetchesGo();
        const std::uint64_t decodes = JpegDecodeCount();
        RefreshNow();
        ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
        const RgbPicture shown = ExpectShownInstead(form, view, before, next, decodes);
        EXPECT_TRUE(RunEventsUntil([&] { return !form.HoldsDecodedPicture(); }, kWait));

        const QByteArray cut = EncodeJpeg(test::TexturedPicture(640, 480, 9), 85).left(next.size() * 2 / 3);
        peer_.putFile(QStringLiteral("cam.jpg"), cut, kModified.addSecs(120));
        LetFetchesGo();
        RefreshNow();
        ASSERT_TRUE(WaitForNewest(QStringLiteral("bad image")));
        RunEventsUntil([] { return false; }, 50);
        EXPECT_EQ(form.PictureBytes(), next);
        EXPECT_TRUE(ShownPicture(form).samePixels(shown)) << "the picture shown before stays";
    }
}

// A stream's new frame at its own size and neutral gamma has its one decode written straight
// into the window's buffer: no decoded copy is held even for a moment. The views that rescale
// keep theirs until a moment after painting. A part that turns out damaged (cut short after a
// good header, so the decode has written part of the area) leaves the picture shown before.
TEST_F(CameraWindowTest, ANewFrameAtItsOwnSizeIsDecodedStraightOntoTheScreen) {
    const auto part = [](const QByteArray& jpeg) {
        return "Content-Type: image/jpeg\r\nContent-Length: " + QByteArray::number(jpeg.size()) + "\r\n\r\n" + jpeg +
               "\r\n--B\r\n";
    };
    const QByteArray first = EncodeJpeg(test::TexturedPicture(640, 480, 2), 85);
    const QByteArray next = EncodeJpeg(test::TexturedPicture(640, 480, 7), 85);
    const QByteArray cut = EncodeJpeg(test::TexturedPicture(640, 480, 9), 85).left(next.size() * 2 / 3);
    for (const View view : {View::Original, View::Thumbnail, View::Resizable}) {
        SCOPED_TRACE(static_cast<int>(view));
        using test::ScriptedServer;
        ScriptedServer server({ScriptedServer::Send("HTTP/1.0 200 OK\r\nContent-Type: "
                                                    "multipart/x-mixed-replace;boundary=B\r\n\r\n--B\r\n" +
                                                    part(first)),
                               ScriptedServer::Pause(800), ScriptedServer::Send(part(next)), ScriptedServer::Pause(800),
                               ScriptedServer::Send(part(cut)), ScriptedServer::Pause(800),
                               ScriptedServer::Send(part(first)), ScriptedServer::Hold()});
        ASSERT_TRUE(server.start());
        CameraRecord record = Camera(QStringLiteral("cam.jpg"), view);
        record.URL = QString::fromLatin1(server.url("/video.mjpg"));
        TCameraForm& form = Open(record);
        ASSERT_TRUE(RunEventsUntil([&] { return form.PictureBytes() == first; }, kWait));
        RunEventsUntil([] { return false; }, 50);
        const RgbPicture before = ShownPicture(form);

        const std::uint64_t decodes = JpegDecodeCount();
        ASSERT_TRUE(RunEventsUntil([&] { return form.PictureBytes() == next; }, kWait));
        EXPECT_EQ(form.HoldsDecodedPicture(), view != View::Original);
        const RgbPicture shown = ExpectShownInstead(form, view, before, next, decodes);

        // The damaged part is judged before the good one after it comes.
        ASSERT_TRUE(RunEventsUntil([&] { return JpegDecodeCount() - decodes >= 2; }, kWait));
        RunEventsUntil([] { return false; }, 50);
        EXPECT_EQ(form.PictureBytes(), next);
        EXPECT_TRUE(ShownPicture(form).samePixels(shown)) << "the picture shown before stays";
        ASSERT_TRUE(RunEventsUntil([&] { return form.PictureBytes() == first; }, kWait));
        form_.reset();
    }
}

// Once painted, the window's buffer holds the picture: the decoded copy goes, and whatever
// paints again (shown again, a gamma change, a grab) makes the same picture from the bytes.
TEST_F(CameraWindowTest, TheDecodedPictureGoesOncePaintedAndARepaintShowsItAgain) {
    const QByteArray served = EncodeJpeg(test::TexturedPicture(320, 240), 90);
    for (const View view : {View::Original, View::Thumbnail}) {
        peer_.putFile(QStringLiteral("cam.jpg"), served, kModified);
        TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg"), view));
        ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
        const RgbPicture first = PaintedPicture(form);
        ASSERT_FALSE(first.empty());
        if (view == View::Original) {
            EXPECT_TRUE(first.samePixels(DecodeJpeg(served).picture));
        }
        ASSERT_TRUE(RunEventsUntil([&] { return !form.HoldsDecodedPicture(); }, kWait));
        EXPECT_EQ(platform::KeptPageBytes(), 0u) << "the let-go pictures' pages left the process";

        form.hide();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_TRUE(PaintedPicture(form).samePixels(first)) << "shown again";
        SetGamma(form, 150);
        EXPECT_TRUE(PaintedPicture(form).samePixels(ApplyGamma(first, 150)));
        ASSERT_TRUE(RunEventsUntil([&] { return !form.HoldsDecodedPicture(); }, kWait));
    }
}

// A video frame has no bytes to decode again: its picture stays.
TEST_F(CameraWindowTest, AFrameThatCameDecodedIsKept) {
    TCameraForm& form = Open(Camera(QStringLiteral("missing.jpg")));
    const RgbPicture frame = test::TexturedPicture(240, 180, 4);
    CameraPicture picture;
    picture.decoded = std::make_shared<const ScreenPicture>(ToScreenPicture(frame));
    ASSERT_TRUE(form.ShowPicture(picture));
    EXPECT_TRUE(PaintedPicture(form).samePixels(frame));
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.HoldsDecodedPicture());
    SetGamma(form, 40);
    EXPECT_TRUE(PaintedPicture(form).samePixels(ApplyGamma(frame, 40)));
}

// A video frame still in its decoder's layout, which converts into the picture it holds.
class HeldFrame final : public VideoFrame {
public:
    explicit HeldFrame(const RgbPicture& picture)
        : VideoFrame(picture.width, picture.height), picture_(ToScreenPicture(picture)) {}
    mutable int conversions = 0;

protected:
    bool Convert(std::uint8_t* rows, int stride) const override {
        ++conversions;
        for (int y = 0; y < height(); ++y) {
            std::copy_n(picture_.row(y), 4 * width(), rows + static_cast<std::ptrdiff_t>(y) * stride);
        }
        return true;
    }
    bool ExactRows() const override { return true; }

private:
    ScreenPicture picture_;
};

// Shown as it came, a frame is converted straight into the buffer the window paints, each time
// it is painted and not before (auto save is off: nothing codes it); through a gamma its
// picture is made once; Save As writes it.
TEST_F(CameraWindowTest, AVideoFrameIsConvertedWhereItIsPainted) {
    CameraRecord camera = Camera(QStringLiteral("missing.jpg"));
    camera.ASave = false;
    TCameraForm& form = Open(camera);
    const RgbPicture pixels = test::TexturedPicture(240, 176, 5);
    const auto frame = std::make_shared<HeldFrame>(pixels);
    CameraPicture picture;
    picture.frame = frame;
    emit form.Feed().pictureArrived(picture);
    EXPECT_EQ(frame->conversions, 0) << "converted before it was painted";
    EXPECT_EQ(form.Picture().width, 240);
    EXPECT_EQ(form.Picture().height, 176);
    QWidget* box = PaintBoxOf(form);
    for (int paint = 1; paint <= 2; ++paint) {
        QImage buffer(box->size(), QImage::Format_RGB32);
        buffer.fill(Qt::black);
        box->render(&buffer);
        EXPECT_EQ(frame->conversions, paint) << "converted for each paint, no picture kept between";
        EXPECT_TRUE(FromQImage(buffer.copy(0, 0, 240, 176)).samePixels(pixels));
    }

    SetGamma(form, 40);
    EXPECT_TRUE(PaintedPicture(form).samePixels(ApplyGamma(pixels, 40)));
    const int conversions = frame->conversions;
    EXPECT_TRUE(PaintedPicture(form).samePixels(ApplyGamma(pixels, 40)));
    EXPECT_EQ(frame->conversions, conversions) << "the frame's picture is kept";

    const QString target = dir_.file(QStringLiteral("frame.jpg"));
    PictureSaveDialog::SetAnswerForTest([&](const PictureSaveDialog&) { return std::optional<QString>(target); });
    MenuItem(form, "PSaveAs")->trigger();
    EXPECT_EQ(ReadAll(target), EncodeJpeg(ApplyGamma(pixels, 40), kSaveQuality));
}

// Save As writes what it always wrote: the picture rescaled from its own size, through the gamma.
TEST_F(CameraWindowTest, SaveAsWritesTheSameFileInEveryViewAndGamma) {
    const QByteArray served = EncodeJpeg(test::TexturedPicture(640, 480, 2), 85);
    const RgbPicture full = DecodeJpeg(served).picture;
    struct Case {
        const char* name;
        View view;
        int gamma;
    } cases[] = {{"original", View::Original, 100},
                 {"original at 1.50", View::Original, 150},
                 {"thumbnail", View::Thumbnail, 100},
                 {"thumbnail at 0.60", View::Thumbnail, 60}};
    for (const Case& c : cases) {
        peer_.putFile(QStringLiteral("cam.jpg"), served, kModified);
        TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg"), c.view));
        ASSERT_TRUE(WaitForNewest(QStringLiteral("finished"))) << c.name;
        ASSERT_TRUE(RunEventsUntil([&] { return !form.HoldsDecodedPicture(); }, kWait)) << c.name;
        SetGamma(form, c.gamma);
        const QString target = dir_.file(QStringLiteral("%1.jpg").arg(QString::fromLatin1(c.name)));
        PictureSaveDialog::SetAnswerForTest([&](const PictureSaveDialog&) { return std::optional<QString>(target); });
        MenuItem(form, "PSaveAs")->trigger();
        RgbPicture expected = c.view == View::Original ? full : ScaledPicture(full, 186, 140);
        expected = ApplyGamma(expected, c.gamma);
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(file.readAll(), EncodeJpeg(expected, kSaveQuality)) << c.name;
    }
}

// The dialog is modal but the feed goes on: a picture that arrives while the user chooses a name
// is the one on screen when the file is written.
TEST_F(CameraWindowTest, SaveAsWritesThePictureOnScreenWhenTheNameIsChosen) {
    peer_.putFile(QStringLiteral("cam.jpg"), Jpeg(320, 240), kModified);
    TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg")));
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
    const QString target = dir_.file(QStringLiteral("chosen.jpg"));
    PictureSaveDialog::SetAnswerForTest([&](const PictureSaveDialog&) {
        test::DeliverPicture(form, Jpeg(200, 150, 2));
        return std::optional<QString>(target);
    });
    MenuItem(form, "PSaveAs")->trigger();
    const DecodeResult saved = DecodeJpegFile(target);
    ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
    EXPECT_EQ(saved.picture.width, 200);
    EXPECT_EQ(saved.picture.height, 150);
}

TEST_F(CameraWindowTest, ASaveAsThatCannotBeWrittenIsReportedInABox) {
    peer_.putFile(QStringLiteral("cam.jpg"), Jpeg(320, 240), kModified);
    TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg")));
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
    const QString target = dir_.file(QStringLiteral("no/such/folder/x.jpg"));
    PictureSaveDialog::SetAnswerForTest([&](const PictureSaveDialog&) { return std::optional<QString>(target); });
    test::ScriptedMessages messages;
    MenuItem(form, "PSaveAs")->trigger();
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].icon, platform::MsgIcon::Error);
    EXPECT_EQ(messages.asked()[0].owner, &form);
    EXPECT_EQ(SaveAsOffer(form), target) << "the chosen name is kept";
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(CameraWindowTest, ARightClickOnThePictureOrTheStatusPanelOpensThePopUpMenu) {
    TCameraForm& form = Open(Camera(QStringLiteral("missing.jpg")));
    for (QWidget* where : {static_cast<QWidget*>(PaintBoxOf(form)), StatusPanelOf(form)}) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), where->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(where, &event);
        EXPECT_TRUE(Control<QMenu>(form, "PopupMenu1")->isVisible());
        Control<QMenu>(form, "PopupMenu1")->hide();
    }
}

TEST_F(CameraWindowTest, WithTheMasterSwitchNothingIsSavedButSaveAsOffersTheDefaultName) {
    host_.settings.AutoSaveMaster = true;
    peer_.putFile(QStringLiteral("cam.jpg"), Jpeg(320, 240), kModified);
    TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg")));
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
    EXPECT_EQ(StateOf(form).SaveNum, 1);
    EXPECT_FALSE(QDir(dir_.file(QStringLiteral("pics"))).exists());
    EXPECT_EQ(SaveAsOffer(form), dir_.file(QStringLiteral("default/picture.jpg")));
}

TEST_F(CameraWindowTest, AutoSaveItemsFlipTogether) {
    TCameraForm& form = Open(Camera(QStringLiteral("missing.jpg")));
    ASSERT_TRUE(MenuItem(form, "MAutoSave")->isChecked());
    MenuItem(form, "PAutoSave")->trigger();
    EXPECT_FALSE(MenuItem(form, "MAutoSave")->isChecked());
    EXPECT_FALSE(MenuItem(form, "PAutoSave")->isChecked());
    MenuItem(form, "MAutoSave")->trigger();
    EXPECT_TRUE(MenuItem(form, "MAutoSave")->isChecked());
    EXPECT_TRUE(MenuItem(form, "PAutoSave")->isChecked());
}

TEST_F(CameraWindowTest, ClosingByMenuOrTitleBarStoresTheStateExactlyOnce) {
    for (const bool byMenu : {true, false}) {
        host_.windowClosedCalls = 0;
        CameraRecord record = Camera(QStringLiteral("missing.jpg"));
        record.SaveNum = 41;
        TCameraForm& form = Open(record);
        MenuItem(form, "MStatusLines")->trigger();
        // The picture on screen is kept in memory: the window leaves no file behind.
        const auto tempFiles = [] {
            return QDir(Paths().DataDir).entryList({QStringLiteral("~*")}, QDir::Files | QDir::Hidden);
        };
        EXPECT_TRUE(tempFiles().isEmpty());
        if (byMenu) {
            MenuItem(form, "Close1")->trigger();
        } else {
            form.close();
        }
        form.close();
        EXPECT_EQ(host_.windowClosedCalls, 1) << byMenu;
        EXPECT_TRUE(tempFiles().isEmpty());
        EXPECT_TRUE(form.Feed().Fetches().empty());
        EXPECT_EQ(TimerStatusOf(form)->text(), "not connected");
        const CameraRecord& stored = host_.records[7];
        EXPECT_EQ(stored.SaveNum, 41);
        EXPECT_FALSE(stored.VStatusLines);
        EXPECT_TRUE(stored.VOriginal);
        EXPECT_TRUE(stored.VMenu);
        EXPECT_EQ(stored.WinWidth, form.WinWidth());
        EXPECT_EQ(stored.WinHeight, form.WinHeight());
    }
}

TEST_F(CameraWindowTest, PropertiesAppliesTheEditedCameraAndFetchesAtOnce) {
    peer_.putFile(QStringLiteral("other.jpg"), Jpeg(320, 240), kModified);
    TCameraForm& form = Open(Camera(QStringLiteral("missing.jpg")));
    ASSERT_TRUE(WaitForNewest(QStringLiteral("bad URL path")));
    host_.editAnswer = [this](CameraRecord& record) {
        record.Desc = QStringLiteral("Pier");
        record.URL = Url(QStringLiteral("other.jpg"));
        record.Interval = 30;
        return true;
    };
    MenuItem(form, "PProperties")->trigger();
    EXPECT_EQ(form.windowTitle(), "Pier - Vexaview");
    EXPECT_EQ(host_.records[7].Desc, "Pier");
    EXPECT_EQ(host_.renamedCalls, 1);
    EXPECT_EQ(form.Feed().Interval(), 30);
    EXPECT_EQ(form.Feed().Fetches().size(), 1u) << "the old fetches were closed, a new one started";
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));

    // Cancel changes nothing.
    host_.editAnswer = nullptr;
    MenuItem(form, "MProperties")->trigger();
    EXPECT_EQ(form.windowTitle(), "Pier - Vexaview");
}

TEST_F(CameraWindowTest, GroupCommandsHelpAndAboutGoToTheMainWindow) {
    TCameraForm& form = Open(Camera(QStringLiteral("missing.jpg")));
    for (const TCaptionBtn* button :
         {Control<TCaptionBtn>(form, "CaptionBtn1"), Control<TCaptionBtn>(form, "CaptionBtn2")}) {
        EXPECT_EQ(button->FontColor(), QColor(0, 0, 128)); // navy glyphs
    }
    emit Control<TCaptionBtn>(form, "CaptionBtn1")->OnClick();
    emit Control<TCaptionBtn>(form, "CaptionBtn2")->OnClick();
    MenuItem(form, "MContents")->trigger();
    MenuItem(form, "MAbout")->trigger();
    EXPECT_EQ(host_.restoreCalls, 1);
    EXPECT_EQ(host_.minimizeCalls, 1);
    EXPECT_EQ(host_.helpContexts, QList<int>{100});
    EXPECT_EQ(host_.aboutCalls, 1);

    host_.allMinimized = true;
    form.setWindowState(Qt::WindowMinimized);
    form.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(host_.leaveCalls, 1);
}

TEST(CameraFormMenus, BothMenusMakeATimeLapseOfTheWindowsCamera) {
    FakeCameraHost host;
    test::TempDir dir;
    CameraRecord record;
    record.CamID = 7;
    record.Desc = QStringLiteral("Harbour");
    record.SaveDir = dir.path() + QLatin1Char('/');
    record.SaveName = QStringLiteral("harbour");
    record.Interval = 600;
    host.records[7] = record;
    TCameraForm form(host);
    form.TakeCamera(record, false);
    QStringList outputs;
    SetTimeLapseRunnersForTest([&](TTimeLapseDlg& dialog) { outputs << dialog.Output->text(); }, {});
    MenuItem(form, "MTimeLapse")->trigger();
    MenuItem(form, "PTimeLapse")->trigger();
    SetTimeLapseRunnersForTest({}, {});
    ASSERT_EQ(outputs.size(), 2);
    // In the camera's picture folder, named after the camera.
    EXPECT_TRUE(outputs[0].startsWith(record.SaveDir + QStringLiteral("Harbour"))) << outputs[0].toStdString();
    EXPECT_EQ(outputs[0], outputs[1]);
}

} // namespace
} // namespace vexa

namespace vexa {
namespace {

// A body that does not decode is "bad image" and nothing else: the picture on screen keeps its
// checksum, age and saved files, Save As stays as it was, and the retry five ticks later is
// judged afresh.
TEST_F(CameraWindowTest, AnUndecodableBodyChangesNothingButTheRowAndIsRetried) {
    const QByteArray whole = Jpeg(320, 240, 1);
    QByteArray cutAndClosed = whole.left(whole.size() / 2);
    cutAndClosed += QByteArray("\xFF\xD9", 2);
    struct Case {
        const char* name;
        QByteArray first;
        QByteArray retry;
        const char* retryText;
    } const cases[] = {
        {"error page twice", QByteArray("<html>camera offline</html>"), QByteArray("<html>still offline</html>"),
         "bad image"},
        {"same error page twice", QByteArray("<html>camera offline</html>"), QByteArray("<html>camera offline</html>"),
         "bad image"},
        {"truncated, then whole", whole.left(whole.size() / 2), whole, "finished"},
        {"cut and closed, then whole", cutAndClosed, whole, "finished"},
    };
    for (const Case& c : cases) {
        peer_.putFile(QStringLiteral("cam.jpg"), c.first, kModified);
        TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg")));
        ASSERT_TRUE(WaitForNewest(QStringLiteral("bad image"))) << c.name;
        EXPECT_EQ(form.LastCrc(), 0u) << c.name;
        EXPECT_EQ(form.Feed().AgeOffset(), kAgeNotMeasured) << c.name;
        EXPECT_EQ(StateOf(form).SaveNum, 1) << c.name;
        EXPECT_TRUE(SaveAsOffer(form).isEmpty()) << c.name;
        EXPECT_FALSE(MenuItem(form, "MSaveAs")->isEnabled()) << c.name;
        EXPECT_FALSE(MenuItem(form, "PSaveAs")->isEnabled()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(dir_.file(QStringLiteral("pics/cam00001.jpg")))) << c.name;
        EXPECT_EQ(form.Picture().width, 160) << c.name << ": the placeholder stays";
        EXPECT_EQ(form.Feed().LastKnownModified, 0.0) << c.name;

        peer_.putFile(QStringLiteral("cam.jpg"), c.retry, kModified);
        const THttpCli* failed = Newest();
        Tick(5);
        ASSERT_NE(Newest(), failed) << c.name << ": the fifth tick retries";
        ASSERT_TRUE(WaitForNewest(QString::fromLatin1(c.retryText)))
            << c.name << ": " << RowText(Newest()).toStdString();
        if (QByteArray(c.retryText) == "finished") {
            EXPECT_EQ(form.Picture().width, 320) << c.name;
            EXPECT_EQ(StateOf(form).SaveNum, 2) << c.name;
            EXPECT_EQ(ReadAll(dir_.file(QStringLiteral("pics/cam00001.jpg"))), whole) << c.name;
            EXPECT_TRUE(MenuItem(form, "MSaveAs")->isEnabled()) << c.name;
        } else {
            EXPECT_EQ(StateOf(form).SaveNum, 1) << c.name;
            EXPECT_EQ(form.Feed().Elapsed(), 600 - 5) << c.name << ": retried again";
        }
        form_.reset();
        QDir(dir_.file(QStringLiteral("pics"))).removeRecursively();
    }
}

// The main timer's ticks come whole seconds apart while a fetch may end, or Refresh Now be
// chosen, anywhere between two of them: the countdown still counts ticks from the last one.
TEST_F(CameraWindowTest, RetryAndRefreshNowCountTicksWhereverBetweenTicksTheyHappen) {
    peer_.putFile(QStringLiteral("cam.jpg"), QByteArray("<html>camera offline</html>"), kModified);
    for (const double sinceTick : {0.1, 0.6, 0.9}) {
        TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg")));
        const platform::DateTime lastTick = host_.settings.LastTick;
        clock_ = lastTick + sinceTick / kSecondsPerDay;
        ASSERT_TRUE(WaitForNewest(QStringLiteral("bad image")));
        const THttpCli* failed = Newest();
        for (int tick = 1; tick <= 5; ++tick) {
            EXPECT_EQ(Newest(), failed) << sinceTick << " s, tick " << tick;
            clock_ = lastTick + tick / kSecondsPerDay;
            host_.settings.LastTick = clock_;
            form.Tick();
        }
        EXPECT_NE(Newest(), failed) << sinceTick << " s: the fifth tick retries";

        const THttpCli* retry = Newest();
        const platform::DateTime tick5 = host_.settings.LastTick;
        clock_ = tick5 + sinceTick / kSecondsPerDay;
        MenuItem(form, "MRefreshNow")->trigger();
        EXPECT_EQ(form.Feed().Elapsed(), 600);
        clock_ = tick5 + 1 / kSecondsPerDay;
        host_.settings.LastTick = clock_;
        form.Tick();
        EXPECT_NE(Newest(), retry) << sinceTick << " s: Refresh Now fetches on the next tick";
        form_.reset();
        clock_ = host_.settings.LastTick;
    }
}

// A declared length beyond the largest picture ends the fetch with its header: "bad image",
// nothing saved, the temporary file gone.
TEST_F(CameraWindowTest, ABodyDeclaredBeyondTheLimitIsBadImage) {
    test::ScriptedServer huge({test::ScriptedServer::Send("HTTP/1.0 200 OK\r\nContent-Length: 4294967296\r\n\r\n"),
                               test::ScriptedServer::Endless(QByteArray(65536, '\xFF'))});
    ASSERT_TRUE(huge.start());
    CameraRecord record = Camera(QStringLiteral("cam.jpg"));
    record.URL = QString::fromLatin1(huge.url("/cam.jpg"));
    TCameraForm& form = Open(record);
    ASSERT_TRUE(WaitForNewest(QStringLiteral("bad image")));
    const THttpCli* fetch = Newest();
    EXPECT_TRUE(fetch->BodyTooLarge);
    EXPECT_FALSE(QFileInfo::exists(fetch->TempFile));
    EXPECT_EQ(StateOf(form).SaveNum, 1);
    EXPECT_FALSE(MenuItem(form, "MSaveAs")->isEnabled());
    EXPECT_EQ(form.Feed().Elapsed(), 600 - 5);
}

// The longest row texts in the narrowest window of every view stop before the age column, and
// whole characters are shown: none is cut through by the label's edge.
TEST_F(CameraWindowTest, RowTextsStopAtTheAgeColumnInEveryView) {
    test::ScriptedServer silent({test::ScriptedServer::Hold()});
    ASSERT_TRUE(silent.start());
    for (const View view : {View::Thumbnail, View::Original, View::Resizable}) {
        CameraRecord record = Camera(QStringLiteral("cam.jpg"), view);
        record.URL = QString::fromLatin1(silent.url("/cam.jpg"));
        record.WinWidth = 194;
        TCameraForm& form = Open(record);
        ASSERT_TRUE(WaitForNewest(QStringLiteral("checking age...")));
        THttpCli& fetch = *form.Feed().Fetches().back();
        fetch.AgeOffset = -(99 * 3600.0 + 59 * 60 + 59) / kSecondsPerDay - clock_;
        Tick();
        const QLabel* status = form.StatusLabelOf(fetch);
        const QLabel* age = form.AgeLabelOf(fetch);
        ASSERT_NE(status, nullptr);
        ASSERT_NE(age, nullptr);
        // What each row label draws, measured in its own font.
        const auto shownWidth = [](const QLabel* label) {
            const auto* row = dynamic_cast<const RowLabel*>(label);
            return row ? label->fontMetrics().horizontalAdvance(row->ShownText()) : 1 << 20;
        };
        const auto check = [&](const char* what, bool withRow = true) {
            if (withRow) {
                EXPECT_LE(status->geometry().right(), age->x()) << what;
                EXPECT_LE(shownWidth(status), status->contentsRect().width()) << what;
            }
            EXPECT_LE(TimerStatusOf(form)->geometry().right(), ImageStatusOf(form)->x()) << what;
            EXPECT_LE(shownWidth(TimerStatusOf(form)), TimerStatusOf(form)->contentsRect().width()) << what;
        };
        check("checking age...");
        fetch.ContentLength = kMaxBodyBytes;
        fetch.Received = static_cast<std::int32_t>(kMaxBodyBytes - 1);
        form.Feed().HandleProgress(fetch);
        EXPECT_TRUE(status->text().startsWith(QStringLiteral(" 99% of 6"))) << status->text().toStdString();
        check("progress");
        form.StopFetches();
        EXPECT_EQ(TimerStatusOf(form)->text(), "not connected");
        check("not connected", false);
        form_.reset();
    }
}

TEST_F(CameraWindowTest, AnUntrustedCertificateIsTrustedOnlyOnTheUsersWord) {
    QTemporaryDir certs;
    const test::CertificateFiles cert = test::MakeSelfSigned(certs.path(), QStringLiteral("cam"));
    ASSERT_TRUE(cert.ok());
    const QByteArray pin = test::CertificateFingerprint(cert.cert);
    test::NginxPeer secure;
    secure.putFile(QStringLiteral("cam.jpg"), Jpeg(320, 240, 5), kModified);
    secure.enableTls(cert.cert, cert.key);
    ASSERT_TRUE(secure.start()) << secure.error().toStdString();
    CameraRecord record = Camera(QStringLiteral("cam.jpg"));
    record.URL = QString::fromLatin1(secure.url(QStringLiteral("/cam.jpg")));

    TCameraForm& form = Open(record);
    EXPECT_FALSE(MenuItem(form, "MTrustCertificate")->isEnabled());
    ASSERT_TRUE(WaitForNewest(QStringLiteral("untrusted certificate")));
    EXPECT_TRUE(MenuItem(form, "MTrustCertificate")->isEnabled());
    EXPECT_TRUE(MenuItem(form, "PTrustCertificate")->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(dir_.file(QStringLiteral("pics/cam00001.jpg"))));

    {
        test::ScriptedMessages messages;
        messages.answer(platform::MsgNo);
        MenuItem(form, "MTrustCertificate")->trigger();
        ASSERT_EQ(messages.asked().size(), 1);
        EXPECT_EQ(messages.asked()[0].defaultButton, platform::MsgNo);
        EXPECT_TRUE(messages.asked()[0].text.contains(QString::fromLatin1(pin.left(4))));
    }
    EXPECT_TRUE(CameraExtrasFile::AtPaths().Read(7).pinnedFingerprint.isEmpty());
    {
        test::ScriptedMessages messages;
        messages.answer(platform::MsgYes);
        MenuItem(form, "PTrustCertificate")->trigger();
    }
    EXPECT_EQ(CameraExtrasFile::AtPaths().Read(7).pinnedFingerprint, pin);
    EXPECT_FALSE(MenuItem(form, "MTrustCertificate")->isEnabled());
    Tick(); // the trust fetches at once
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
    EXPECT_EQ(ReadAll(dir_.file(QStringLiteral("pics/cam00001.jpg"))), Jpeg(320, 240, 5));

    // Another certificate than the pinned one is refused until the user trusts it anew.
    ASSERT_TRUE(CameraExtrasFile::AtPaths().Write(7, {QByteArray(64, '0'), false}));
    form.ApplyCamera(record, 0);
    ASSERT_TRUE(WaitForNewest(QStringLiteral("certificate changed")));
    EXPECT_TRUE(MenuItem(form, "MTrustCertificate")->isEnabled());
}

TEST_F(CameraWindowTest, FollowRedirectsIsTheCamerasOwnChoice) {
    TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg")));
    EXPECT_FALSE(MenuItem(form, "MFollowRedirects")->isChecked());
    MenuItem(form, "MFollowRedirects")->trigger();
    EXPECT_TRUE(MenuItem(form, "MFollowRedirects")->isChecked());
    EXPECT_TRUE(MenuItem(form, "PFollowRedirects")->isChecked());
    EXPECT_TRUE(CameraExtrasFile::AtPaths().Read(7).followRedirects);
    EXPECT_FALSE(CameraExtrasFile::AtPaths().Read(8).followRedirects);
    MenuItem(form, "PFollowRedirects")->trigger();
    EXPECT_FALSE(MenuItem(form, "MFollowRedirects")->isChecked());
    EXPECT_FALSE(CameraExtrasFile::AtPaths().Read(7).followRedirects);
}

TEST_F(CameraWindowTest, AnRtspCameraStreamsIntoTheWindowAndAutoSavesOnePicturePerInterval) {
    for (const char* kind : {"gstreamer", "vlc"}) {
        SCOPED_TRACE(kind);
        StreamIntoTheWindowAndAutoSave(QString::fromLatin1(kind));
    }
}

void CameraWindowTest::StreamIntoTheWindowAndAutoSave(const QString& kind) {
    test::AnyRtspPeer server(kind);
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    CameraRecord record = Camera(QString());
    record.URL = QString::fromUtf8(server.url());
    record.Interval = 60;
    record.SaveDir = dir_.file(QStringLiteral("pics-%1/").arg(kind));
    TCameraForm& form = Open(record);
    const auto streaming = [&] {
        const QLabel* row = form.SourceStatusLabel();
        return row != nullptr && row->text().startsWith(QStringLiteral("streaming H.264 320×240"));
    };
    ASSERT_TRUE(RunEventsUntil([&] { return streaming() && form.Picture().width == 320; }, kWait))
        << (form.SourceStatusLabel() ? form.SourceStatusLabel()->text().toStdString() : "no row");
    EXPECT_EQ(form.Picture().height, 240);
    EXPECT_TRUE(MenuItem(form, "PSaveAs")->isEnabled());

    // Many frames, one saved picture, until the interval has run out.
    const QDir pics(dir_.file(QStringLiteral("pics-%1").arg(kind)));
    RunEventsUntil([] { return false; }, 1000);
    ASSERT_EQ(pics.entryList(QDir::Files), QStringList{"cam00001.jpg"});
    const DecodeResult first = DecodeJpegFile(pics.filePath(QStringLiteral("cam00001.jpg")));
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.picture.width, 320);
    Tick(60);
    ASSERT_TRUE(RunEventsUntil([&] { return pics.entryList(QDir::Files).size() == 2; }, kWait));
    RunEventsUntil([] { return false; }, 500);
    EXPECT_EQ(pics.entryList(QDir::Files), (QStringList{"cam00001.jpg", "cam00002.jpg"}));

    // A closed camera leaves its stream at once.
    form.StopFetches();
    const int painted = form.Picture().width;
    RunEventsUntil([] { return false; }, 300);
    EXPECT_EQ(form.Picture().width, painted);
}

} // namespace
} // namespace vexa
