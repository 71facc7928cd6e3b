// The camera window end to end: a real nginx on 127.0.0.1 serves the pictures, the test gives
// the ticks and reads sizes in pixels.
#include "platform/Clock.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TestEnvironment.h"
#include "tests/viewer/camera/CameraPeer.h"
#include "tests/viewer/camera/FakeCameraHost.h"
#include "viewer/camera/PictureBox.h"
#include "viewer/controls/InsetButton.h"
#include "viewer/controls/NTrackBar.h"
#include "viewer/imaging/Gamma.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/startup/Paths.h"
#include "viewer/util/DateTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace vexa {
namespace {

using test::CameraPeer;
using test::FakeCameraHost;
using test::RunEventsUntil;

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

    CameraRecord Camera(const QString& path, View view = View::Original) {
        CameraRecord record;
        record.CamID = 7;
        record.Desc = QStringLiteral("Harbour");
        record.URL = peer_.url(path);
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

    THttpCli* Newest() const { return form_->Fetches().empty() ? nullptr : form_->Fetches().back().get(); }

    QString RowText(const THttpCli* fetch) const {
        const QLabel* label = fetch ? form_->StatusLabelOf(*fetch) : nullptr;
        return label ? label->text() : QString();
    }

    bool WaitForNewest(const QString& text) {
        return RunEventsUntil([&] { return RowText(Newest()) == text; }, kWait);
    }

    // Starts a new fetch on the next tick, as Refresh Now does.
    void RefreshNow() {
        form_->PRefreshNowClick();
        Tick();
    }

    QSize PictureArea() const { return form_->PaintBox->size(); }

    test::TempDir dir_;
    platform::DateTime clock_ = 0;
    FakeCameraHost host_;
    CameraPeer peer_;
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
    EXPECT_EQ(form.WinWidth(), 320 + form.FrameWidth);
    EXPECT_EQ(form.Picture.width, 320);
    EXPECT_EQ(ReadAll(form.PictureFile), first);
    const QString saved1 = dir_.file(QStringLiteral("pics/cam00001.jpg"));
    EXPECT_EQ(ReadAll(saved1), first);
    EXPECT_EQ(form.LastSaved, saved1);
    EXPECT_EQ(form.SaveNum, 2);
    EXPECT_TRUE(form.MSaveAs->isEnabled());
    // nginx sends Date and Last-Modified: the age is about an hour.
    EXPECT_NEAR((clock_ + form.AgeOffset) * kSecondsPerDay, 3600, 5);
    Tick();
    EXPECT_TRUE(form.ImageStatus->text().startsWith(QStringLiteral("1:00:"))) << form.ImageStatus->text().toStdString();

    const QByteArray second = Jpeg(320, 240, 2);
    peer_.putFile(QStringLiteral("cam.jpg"), second, kModified.addSecs(600));
    RefreshNow();
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
    EXPECT_EQ(ReadAll(dir_.file(QStringLiteral("pics/cam00002.jpg"))), second);
    EXPECT_EQ(ReadAll(form.PictureFile), second);
}

TEST_F(CameraWindowTest, AnUnchangedPictureIsSameAgeAndNotSavedAgain) {
    peer_.putFile(QStringLiteral("cam.jpg"), Jpeg(320, 240), kModified);
    TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg")));
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
    RefreshNow();
    ASSERT_TRUE(WaitForNewest(QStringLiteral("same age")));
    EXPECT_EQ(form.SaveNum, 2);
    EXPECT_FALSE(QFileInfo::exists(dir_.file(QStringLiteral("pics/cam00002.jpg"))));
}

TEST_F(CameraWindowTest, WithoutLastModifiedTheChecksumFindsTheSameImage) {
    peer_.putFile(QStringLiteral("nolm/cam.jpg"), Jpeg(320, 240), kModified);
    TCameraForm& form = Open(Camera(QStringLiteral("nolm/cam.jpg")));
    ASSERT_TRUE(WaitForNewest(QStringLiteral("finished")));
    // No Last-Modified: the age cannot be known.
    EXPECT_EQ(form.AgeOffset, -9000.0);
    Tick();
    EXPECT_EQ(form.ImageStatus->text(), "age unknown");
    EXPECT_EQ(form.LastKnownModified, 0.0);
    RefreshNow();
    ASSERT_TRUE(WaitForNewest(QStringLiteral("same image")));
    EXPECT_EQ(form.SaveNum, 2);
}

TEST_F(CameraWindowTest, AWrongPathIsBadUrlPath) {
    TCameraForm& form = Open(Camera(QStringLiteral("missing.jpg")));
    ASSERT_TRUE(WaitForNewest(QStringLiteral("bad URL path")));
    EXPECT_FALSE(form.MSaveAs->isEnabled());
    EXPECT_TRUE(form.LastSaved.isEmpty());
}

TEST_F(CameraWindowTest, ABodyThatIsNoPictureIsBadImageAndRetriedAfterFiveSeconds) {
    peer_.putFile(QStringLiteral("cam.jpg"), QByteArray("<html>camera offline</html>"), kModified);
    TCameraForm& form = Open(Camera(QStringLiteral("cam.jpg")));
    ASSERT_TRUE(WaitForNewest(QStringLiteral("bad image")));
    EXPECT_EQ(form.Elapsed, 600 - 5);
    EXPECT_EQ(form.LastKnownModified, 0.0) << "the retry asks for the picture in full";
    // The old picture (the placeholder) stays.
    EXPECT_EQ(form.Picture.width, 160);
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
    const int panel = form.StatusPanelHeight();
    THttpCli* first = Newest();
    ASSERT_TRUE(RunEventsUntil([&] { return first->State == fsReceivingBody; }, kWait));
    EXPECT_TRUE(RowText(first).contains(QStringLiteral("% of 39.1KB"))) << RowText(first).toStdString();

    RefreshNow();
    ASSERT_EQ(form.Fetches().size(), 2u);
    THttpCli* second = Newest();
    ASSERT_NE(first, second);
    EXPECT_EQ(first->State, fsReceivingBody) << "a fetch receiving its body keeps running";
    const int row = form.StatusLabelOf(*second)->height();
    EXPECT_EQ(form.WinHeight(), height + row);
    EXPECT_EQ(form.StatusPanelHeight(), panel + row);
    EXPECT_EQ(form.StatusLabelOf(*second)->y(), form.StatusLabelOf(*first)->y() + row);

    // The first times out on the fourth tick since it started, lingers five more, then goes.
    Tick(3);
    EXPECT_EQ(RowText(first), "timeout");
    Tick(5);
    EXPECT_EQ(form.Fetches().size(), 2u);
    Tick();
    ASSERT_EQ(form.Fetches().size(), 1u);
    EXPECT_EQ(form.WinHeight(), height);
    EXPECT_EQ(form.StatusPanelHeight(), panel);
    EXPECT_EQ(form.StatusLabelOf(*second)->y(), panel - row - 2) << "the remaining row moved up";
    // The last one leaves its empty row behind.
    Tick(10);
    EXPECT_TRUE(form.Fetches().empty());
    EXPECT_EQ(form.WinHeight(), height);
}

} // namespace
} // namespace vexa
