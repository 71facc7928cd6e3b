// What a camera window repaints while a stream's pictures arrive: the picture area with each
// picture, the rest of the window only where something in it changed.
#include "platform/Clock.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/viewer/camera/CameraWindowControls.h"
#include "tests/viewer/camera/FakeCameraHost.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/net/HttpCli.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/util/DateTime.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace vexa {
namespace {

using test::FakeCameraHost;
using test::ScriptedServer;

constexpr int kFrames = 8;

// A picture of `width` x 3/4 `width` that differs with `n`.
QByteArray FrameJpeg(int width, int n) {
    const int height = width * 3 / 4;
    RgbPicture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(n * 30);
            p[1] = static_cast<std::uint8_t>(x);
            p[2] = static_cast<std::uint8_t>(y);
        }
    }
    return EncodeJpeg(picture, 90);
}

QByteArray Part(const QByteArray& jpeg) {
    return "Content-Type: image/jpeg\r\nContent-Length: " + QByteArray::number(jpeg.size()) + "\r\n\r\n" + jpeg +
           "\r\n--B\r\n";
}

// Counts the paint events of the widgets inside one window.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(const QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

    int Of(const QWidget* widget) const {
        const auto found = counts_.find(widget);
        return found == counts_.end() ? 0 : found->second;
    }
    // "name: count" of every widget painted but the ones given.
    std::string OthersThan(std::initializer_list<const QWidget*> expected) const {
        std::string others;
        for (const auto& [widget, count] : counts_) {
            if (std::find(expected.begin(), expected.end(), widget) == expected.end()) {
                others += std::string(widget->metaObject()->className()) + " '" + widget->objectName().toStdString() +
                          "': " + std::to_string(count) + "; ";
            }
        }
        return others;
    }
    void Clear() { counts_.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->window() == &window_) {
                ++counts_[widget];
            }
        }
        return false;
    }

private:
    const QWidget& window_;
    std::map<const QWidget*, int> counts_;
};

class CameraRepaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitPaths(dir_.path());
        host_.settings.LastTick = platform::Now();
        host_.settings.StreamFps = 25;
        host_.settings.FetchTimeout = 30;
        InitSockets();
    }
    void TearDown() override {
        form_.reset();
        DoneSockets();
    }

    // The window on the stream, showing a start picture of the stream's size first.
    TCameraForm& Open(const QByteArray& url, int width, int interval = 600) {
        QFile start(Paths().StartPictureFile);
        start.open(QIODevice::WriteOnly);
        start.write(FrameJpeg(width, 0));
        start.close();
        CameraRecord record;
        record.CamID = 3;
        record.Desc = QStringLiteral("Quay");
        record.URL = QString::fromLatin1(url);
        record.SaveDir = dir_.file(QStringLiteral("pics/"));
        record.Interval = interval;
        record.ASave = false;
        record.WinWidth = 328;
        record.WinHeight = 316;
        record.VOriginal = true;
        record.VMenu = true;
        record.VBrightness = true;
        record.VStatusLines = true;
        host_.records[record.CamID] = record;
        form_ = std::make_unique<TCameraForm>(host_);
        form_->TakeCamera(record, false);
        form_->SetWinBounds(0, 0, record.WinWidth, record.WinHeight);
        form_->InitLayout();
        form_->ShowPictureFile(Paths().StartPictureFile);
        form_->show();
        form_->StartTimer(0);
        return *form_;
    }

    void Tick() {
        host_.settings.LastTick += 1.0 / kSecondsPerDay;
        form_->Tick();
    }

    // Waits until the window shows the frame `n`.
    bool WaitForFrame(int width, int n) {
        const QByteArray frame = FrameJpeg(width, n);
        return test::RunEventsUntil([&] { return form_->PictureBytes() == frame; }, 10000);
    }

    test::TempDir dir_;
    FakeCameraHost host_;
    std::unique_ptr<TCameraForm> form_;
};

// New pictures of the size shown repaint the picture area only: not the menu bar, the caption
// buttons on it, the gamma panel or the status rows, whose texts did not change. A tick that
// changes the status texts repaints the rows, still not the menu bar. Also for a picture
// narrower than a thumbnail, whose window is wider than the picture.
TEST_F(CameraRepaintTest, ANewPictureRepaintsOnlyThePictureArea) {
    for (const int width : {320, 160}) {
        SCOPED_TRACE(width);
        std::vector<ScriptedServer::Step> script{ScriptedServer::Send(
            "HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=B\r\n\r\n--B\r\n")};
        for (int n = 1; n <= kFrames; ++n) {
            script.push_back(ScriptedServer::Send(Part(FrameJpeg(width, n))));
            script.push_back(ScriptedServer::Pause(150));
        }
        script.push_back(ScriptedServer::Hold());
        ScriptedServer server(script);
        ASSERT_TRUE(server.start());
        TCameraForm& form = Open(server.url("/video.mjpg"), width);
        // The first frames start the stream's row; from the third on the window is settled.
        ASSERT_TRUE(WaitForFrame(width, 3));
        test::RunEventsUntil([] { return false; }, 50);

        PaintCounter paints(form);
        ASSERT_TRUE(WaitForFrame(width, kFrames));
        test::RunEventsUntil([] { return false; }, 50);
        const QWidget* picture = test::PaintBoxOf(form);
        EXPECT_GE(paints.Of(picture), kFrames - 4) << "each new picture is painted";
        EXPECT_EQ(paints.OthersThan({picture}), "") << "painted besides the picture";

        // A tick changes the countdown and shows the picture's age; the next one changes the
        // countdown and the stream's rates, and leaves the age as it was.
        Tick();
        test::RunEventsUntil([] { return false; }, 50);
        std::map<QLabel*, QString> before;
        for (QLabel* label : form.findChildren<QLabel*>()) {
            before[label] = label->text();
        }
        paints.Clear();
        Tick();
        test::RunEventsUntil([] { return false; }, 100);
        int changed = 0;
        for (const auto& [label, text] : before) {
            if (label->text() != text) {
                ++changed;
                EXPECT_GE(paints.Of(label), 1) << label->text().toStdString();
            } else if (!text.isEmpty() && label->isVisible()) {
                EXPECT_EQ(paints.Of(label), 0) << "the same text painted again: " << text.toStdString();
            }
        }
        EXPECT_GE(changed, 1) << "the countdown moved";
        EXPECT_EQ(paints.Of(test::MenuBarOf(form)), 0);
        EXPECT_EQ(paints.Of(test::GammaPanelOf(form)), 0);
        form_.reset();
    }
}

// A fetch that starts while the last one's row lingers takes a row of its own, and the next one
// makes the oldest give way: in one tick a row goes and another comes, and the window keeps its
// size. Only the status rows repaint then: not the picture, which stays in its place, nor the
// menu bar, the gamma panel or a label whose text and place stayed. (A tick that does change the
// window's size repaints all of it: the window's buffer is made anew.)
TEST_F(CameraRepaintTest, AStatusRowGoingAndAnotherComingRepaintsOnlyTheRows) {
    const QByteArray jpeg = FrameJpeg(320, 1);
    ScriptedServer server({ScriptedServer::Send("HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                                                QByteArray::number(jpeg.size()) + "\r\n\r\n" + jpeg),
                           ScriptedServer::Close()});
    ASSERT_TRUE(server.start());
    // Fetches every third tick, each row lingering five: two rows at a time.
    TCameraForm& form = Open(server.url("/pic.jpg"), 320, 3);
    ASSERT_TRUE(WaitForFrame(320, 1));
    test::RunEventsUntil([] { return false; }, 50);
    PaintCounter paints(form);
    const QWidget* picture = test::PaintBoxOf(form);
    QWidget* panel = test::StatusPanelOf(form);
    int rowsChanged = 0;
    for (int tick = 0; tick < 16; ++tick) {
        SCOPED_TRACE(tick);
        const QSize size = form.size();
        std::map<QLabel*, std::pair<QString, QRect>> labels;
        for (QLabel* label : panel->findChildren<QLabel*>()) {
            labels[label] = {label->text(), label->geometry()};
        }
        std::vector<QPointer<QLabel>> alive;
        for (const auto& entry : labels) {
            alive.emplace_back(entry.first);
        }
        paints.Clear();
        Tick();
        test::RunEventsUntil([] { return false; }, 60);
        const QList<QLabel*> after = panel->findChildren<QLabel*>();
        const bool rowGone =
            std::any_of(alive.begin(), alive.end(), [](const QPointer<QLabel>& l) { return l.isNull(); });
        const bool rowCame = std::any_of(after.begin(), after.end(), [&](QLabel* l) { return !labels.contains(l); });
        if (form.size() == size && rowGone && rowCame) {
            ++rowsChanged;
            EXPECT_EQ(paints.Of(picture), 0) << "the picture painted again";
            EXPECT_EQ(paints.Of(test::MenuBarOf(form)), 0);
            EXPECT_EQ(paints.Of(test::GammaPanelOf(form)), 0);
            for (const QPointer<QLabel>& label : alive) {
                if (label && label->text() == labels[label].first && label->geometry() == labels[label].second) {
                    EXPECT_EQ(paints.Of(label), 0) << "painted again in place: " << label->text().toStdString();
                }
            }
        }
        // What is on the screen is what the window paints afresh: nothing left unpainted.
        const QImage shown = form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage fresh = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown.size(), form.size());
        EXPECT_TRUE(shown == fresh) << "the screen differs from the window painted afresh";
    }
    EXPECT_GE(rowsChanged, 2) << "rows came and went";
}

} // namespace
} // namespace vexa
