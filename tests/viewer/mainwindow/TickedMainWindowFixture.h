#pragma once

// A main window whose heartbeat the test gives: a clock the test moves, the window's timer stopped, a
// start picture on disk, and nginx on 127.0.0.1 for the tests that serve pictures.
#include "platform/HostLookup.h"
#include "tests/support/NginxPeer.h"
#include "tests/support/PeerProcess.h"
#include "tests/viewer/mainwindow/MainWindowControls.h"
#include "tests/viewer/mainwindow/MainWindowFixture.h"
#include "viewer/camera/CameraForm.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/mainwindow/MainFormMonitor.h"
#include "viewer/monitor/CamMon.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/util/DateTime.h"

#include <QTest>
#include <QTimer>
#include <algorithm>

namespace vexa::test {

inline RgbPicture FlatPicture(int width, int height, std::uint8_t level = 90) {
    RgbPicture picture(width, height);
    for (int y = 0; y < height; ++y) {
        std::fill_n(picture.row(y), 3 * width, level);
    }
    return picture;
}

class TickedMainWindowFixture : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        clock_ = platform::SystemNow();
        platform::SetClockForTest([this] { return clock_; });
        ASSERT_TRUE(SaveJpegFile(FlatPicture(160, 120), Paths().StartPictureFile, 80).isEmpty());
    }

    void TearDown() override {
        form_.reset();
        if (serving_) {
            platform::WaitForLookups(5000);
            DoneSockets();
        }
        MainWindowFixture::TearDown();
    }

    // Starts nginx; peer_'s options (request log, locations) go before.
    void StartServing() {
        InitSockets();
        serving_ = true;
        ASSERT_TRUE(peer_.start()) << peer_.error().toStdString();
    }

    // A camera shown at its picture's size whose picture (width x 100, grey id * 10) nginx serves,
    // modified `ageSeconds` ago.
    CameraRecord Served(int id, const QString& desc, int width, int ageSeconds) {
        const QString file = QStringLiteral("cam%1.jpg").arg(id);
        const QString local = folder_.file(file);
        EXPECT_TRUE(SaveJpegFile(FlatPicture(width, 100, static_cast<std::uint8_t>(id * 10)), local, 80).isEmpty());
        peer_.putFile(file, Read(local), QDateTime::currentDateTime().addSecs(-ageSeconds));
        CameraRecord c = Camera(id, desc, 0);
        c.VResizable = false;
        c.VOriginal = true;
        c.URL = QString::fromUtf8(peer_.url(QLatin1Char('/') + file));
        return c;
    }

    // The files written, the main window made and its timer stopped, not shown.
    TMainForm& StartWith(const QList<CameraRecord>& cameras, const QByteArray& cabinets = "General\r\n") {
        Prepare(cabinets);
        for (const CameraRecord& c : cameras) {
            Add(c);
        }
        TMainForm& form = Start();
        Control<QTimer>(form, "Timer1")->stop();
        return form;
    }

    // As StartWith, the window shown and active.
    TMainForm& StartShown(const QList<CameraRecord>& cameras, const QByteArray& cabinets = "General\r\n") {
        TMainForm& form = StartWith(cameras, cabinets);
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        return form;
    }

    // One heartbeat a second; tickWaitMs_ lets events run after each.
    void Tick(int seconds = 1) {
        for (int i = 0; i < seconds; ++i) {
            clock_ += 1.0 / kSecondsPerDay;
            form_->Timer1Timer();
            if (tickWaitMs_ > 0) {
                QTest::qWait(tickWaitMs_);
            }
        }
    }

    TCameraForm* Window(int camId) const { return form_->CameraWindows().Find(camId); }
    MonitorChain& Chain() const { return dynamic_cast<MainFormMonitor&>(*form_->Monitor()).Chain(); }
    TCamMon* Entry(int camId) const { return Chain().FindByCamera(camId); }

    static bool WaitForChecks(const TCamMon& entry) {
        return RunEventsUntil(
            [&entry] {
                return std::all_of(entry.Fetches().begin(), entry.Fetches().end(),
                                   [](const auto& fetch) { return fetch->Done; });
            },
            15000);
    }

    platform::DateTime clock_ = 0;
    int tickWaitMs_ = 0;
    NginxPeer peer_;

private:
    bool serving_ = false;
};

} // namespace vexa::test
