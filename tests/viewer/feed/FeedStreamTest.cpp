// A camera feed against streams: the window's one connection and its paced, decoded frames;
// the monitor's single frame; stalls, ends and reconnects; stills that never end.
#include "tests/support/PeerProcess.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/StreamPeers.h"
#include "tests/support/TestEnvironment.h"
#include "viewer/feed/CameraFeed.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/net/HttpCli.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/SettingsRecord.h"
#include "viewer/util/DateTime.h"

#include "platform/HostLookup.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <set>

using namespace vexa;
using vexa::test::ScriptedServer;

namespace {

// A small picture that differs with `n`, so each frame is news.
QByteArray FrameJpeg(int n) {
    RgbPicture picture(16, 12);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* p = picture.row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(n * 40);
            p[1] = static_cast<std::uint8_t>(x * 15);
            p[2] = static_cast<std::uint8_t>(y * 20);
        }
    }
    return EncodeJpeg(picture);
}

QByteArray Part(const QByteArray& jpeg) {
    return "Content-Type: image/jpeg\r\nContent-Length: " + QByteArray::number(jpeg.size()) + "\r\n\r\n" + jpeg +
           "\r\n--B\r\n";
}

const QByteArray kHead = "HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=B\r\n\r\n--B\r\n";

class FeedStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitPaths(dir_.path());
        InitSockets();
        settings_.FetchTimeout = 3;
        settings_.StreamFps = 10;
        settings_.MInterval = 300;
        settings_.LastTick = platform::Now();
    }
    void TearDown() override {
        feed_.reset();
        platform::WaitForLookups(5000);
        DoneSockets();
    }

    CameraFeed& MakeFeed(const QByteArray& url, FeedPolicy policy, int interval) {
        feed_ = std::make_unique<CameraFeed>(settings_, policy);
        FeedCamera camera;
        camera.camId = 1;
        camera.url = QString::fromLatin1(url);
        camera.interval = interval;
        feed_->TakeCamera(camera);
        QObject::connect(feed_.get(), &CameraFeed::pictureArrived, [this](const CameraPicture& p) {
            pictures_.push_back(p);
            if (p.autoSaves) {
                saved_.push_back(p);
            }
        });
        QObject::connect(feed_.get(), &CameraFeed::fetchText, [this](const THttpCli* f, const QString& text) {
            texts_ << text;
            if (f != nullptr) {
                serials_.insert(f->Serial);
            }
        });
        QObject::connect(feed_.get(), &CameraFeed::fetchNoticed,
                         [this](const THttpCli& f) { serials_.insert(f.Serial); });
        return *feed_;
    }

    // One heartbeat: the clock moves a second and the events of that second run.
    void Tick(int waitMs = 150) {
        settings_.LastTick += 1.0 / kSecondsPerDay;
        feed_->Tick();
        test::RunEventsUntil([] { return false; }, waitMs);
    }

    test::TempDir dir_;
    SettingsRecord settings_;
    std::unique_ptr<CameraFeed> feed_;
    std::vector<CameraPicture> pictures_;
    std::vector<CameraPicture> saved_;
    QStringList texts_;
    std::set<std::uint64_t> serials_;
};

} // namespace

// A burst of frames: the first is shown at once, then only the newest at its turn; every shown
// frame comes decoded, the ones between are never decoded. The stream stays the one connection
// across intervals, says "streaming" with its rates, and auto save gets its first frame, then
// the first frame of each later interval.
TEST_F(FeedStreamTest, AWindowShowsTheNewestFrameOnOneConnection) {
    QByteArray burst;
    for (int i = 1; i <= 6; ++i) {
        burst += Part(FrameJpeg(i));
    }
    ScriptedServer server({ScriptedServer::Send(kHead + burst), ScriptedServer::Pause(1500),
                           ScriptedServer::Send(Part(FrameJpeg(7))), ScriptedServer::Hold()});
    ASSERT_TRUE(server.start());
    settings_.FetchTimeout = 30;
    CameraFeed& feed = MakeFeed(server.url("/video.mjpg"), FeedPolicy::Window(), 2);
    feed.Start(0);
    ASSERT_TRUE(test::RunEventsUntil([&] { return pictures_.size() >= 2; }, 5000));
    ASSERT_EQ(pictures_.size(), 2u);
    EXPECT_EQ(pictures_[0].jpeg, FrameJpeg(1));
    EXPECT_EQ(pictures_[1].jpeg, FrameJpeg(6)) << "frames 2 to 5 were behind and dropped";
    for (const CameraPicture& p : pictures_) {
        ASSERT_TRUE(p.decoded);
        EXPECT_EQ(p.decoded->width, 16);
    }
    for (int i = 0; i < 6; ++i) {
        Tick();
    }
    ASSERT_TRUE(test::RunEventsUntil([&] { return pictures_.size() >= 3; }, 5000));
    for (int i = 0; i < 3; ++i) {
        Tick();
    }
    EXPECT_EQ(server.connections(), 1) << "intervals ran out, the stream stayed the only connection";
    EXPECT_EQ(feed.Fetches().size(), 1u);
    EXPECT_EQ(pictures_.back().jpeg, FrameJpeg(7));
    EXPECT_TRUE(texts_.filter(QRegularExpression("^streaming [0-9.]+ fps [0-9.]+[KM]B/s$")).size() > 0)
        << texts_.join(", ").toStdString();
    ASSERT_GE(saved_.size(), 2u);
    EXPECT_EQ(saved_[0].jpeg, FrameJpeg(1)) << "the first frame is saved at once";
    EXPECT_EQ(saved_.back().jpeg, FrameJpeg(7));
    std::set<std::uint32_t> savedCrcs;
    for (const CameraPicture& p : saved_) {
        EXPECT_TRUE(savedCrcs.insert(p.crc).second) << "a frame saved twice";
    }
}

// The monitor checks a stream by its first frame: judged as a picture, then the connection
// closes; the next check opens a new one.
TEST_F(FeedStreamTest, TheMonitorTakesTheFirstFrameAndCloses) {
    ScriptedServer server(
        {ScriptedServer::Send(kHead + Part(FrameJpeg(1)) + Part(FrameJpeg(2))), ScriptedServer::Hold()});
    ASSERT_TRUE(server.start());
    CameraFeed& feed = MakeFeed(server.url("/video.mjpg"), FeedPolicy::Monitor(), 60);
    feed.Start(0);
    ASSERT_TRUE(test::RunEventsUntil([&] { return !pictures_.empty(); }, 5000));
    test::RunEventsUntil([] { return false; }, 200);
    ASSERT_EQ(pictures_.size(), 1u);
    EXPECT_EQ(pictures_[0].jpeg, FrameJpeg(1));
    ASSERT_EQ(feed.Fetches().size(), 1u);
    EXPECT_TRUE(feed.Fetches().front()->Done);
    EXPECT_EQ(feed.Fetches().front()->State, fsClosed);
    feed.RefreshNow();
    Tick(500);
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(pictures_.size(), 1u) << "the same first frame again is no news";
}

// A check of a stream camera that fails is judged as a still picture's: a stream that ends
// before its first frame brought no picture and is tried again 5 seconds later, each time; one
// that stays silent ends as "timeout" and waits for the next interval. No growing delay: that
// is a live stream's.
TEST_F(FeedStreamTest, AFailedCheckOfAStreamFollowsTheStillPicturesRule) {
    const struct {
        std::vector<ScriptedServer::Step> script;
        const char* text;
        int nextCheck; // seconds after the failure
    } cases[] = {
        {{ScriptedServer::Send(kHead), ScriptedServer::Close()}, "bad image", kRetrySeconds},
        // Counted from the time-out, 3 seconds into the check.
        {{ScriptedServer::Send(kHead), ScriptedServer::Hold()}, "timeout", 20 - 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        texts_.clear();
        ScriptedServer server(c.script);
        ASSERT_TRUE(server.start());
        CameraFeed& feed = MakeFeed(server.url("/video.mjpg"), FeedPolicy::Monitor(), 20);
        feed.Start(0);
        for (int round = 1; round <= 2; ++round) {
            int waited = 0;
            while (!texts_.contains(QLatin1String(c.text)) && waited < 10) {
                Tick(100);
                ++waited;
            }
            ASSERT_TRUE(texts_.contains(QLatin1String(c.text))) << texts_.join(", ").toStdString();
            texts_.clear();
            const int connections = server.connections();
            int seconds = 0;
            while (server.connections() == connections && seconds < 30) {
                Tick(100);
                ++seconds;
            }
            EXPECT_NEAR(seconds, c.nextCheck, 1) << "round " << round;
        }
        EXPECT_TRUE(pictures_.empty());
        feed_.reset();
    }
}

// A stream that stalls ends as "timeout"; one that closes, or a server that is gone, is tried
// again after 5, 10, 20 ... seconds, and a frame brings the delay back to 5.
TEST_F(FeedStreamTest, StallsAndEndsReconnectWithAGrowingDelay) {
    {
        ScriptedServer server({ScriptedServer::Send(kHead + Part(FrameJpeg(1))), ScriptedServer::Hold()});
        ASSERT_TRUE(server.start());
        CameraFeed& feed = MakeFeed(server.url("/s"), FeedPolicy::Window(), 1);
        feed.Start(0);
        ASSERT_TRUE(test::RunEventsUntil([&] { return !pictures_.empty(); }, 5000));
        int ticks = 0;
        while (!texts_.contains("timeout") && ticks < 10) {
            Tick();
            ++ticks;
        }
        EXPECT_TRUE(texts_.contains("timeout"));
        EXPECT_EQ(server.connections(), 1);
        int wait = 0;
        while (server.connections() < 2 && wait < 10) {
            Tick();
            ++wait;
        }
        EXPECT_EQ(server.connections(), 2);
        EXPECT_NEAR(wait, 5, 1) << "the first reconnect comes after 5 seconds";
    }
    texts_.clear();
    pictures_.clear();
    serials_.clear();
    {
        ScriptedServer server({ScriptedServer::Send(kHead + Part(FrameJpeg(2))), ScriptedServer::Close()});
        ASSERT_TRUE(server.start());
        CameraFeed& feed = MakeFeed(server.url("/s"), FeedPolicy::Window(), 1);
        feed.Start(0);
        ASSERT_TRUE(test::RunEventsUntil([&] { return texts_.contains("stream closed"); }, 5000));
        server.stop();
    }
    // The server is gone: each attempt fails, and the wait before the next one grows.
    std::vector<int> startedAt;
    std::size_t seen = serials_.size();
    for (int tick = 1; tick <= 45 && startedAt.size() < 3; ++tick) {
        Tick(100);
        if (serials_.size() > seen) {
            seen = serials_.size();
            startedAt.push_back(tick);
        }
    }
    ASSERT_EQ(startedAt.size(), 3u) << texts_.join(", ").toStdString();
    EXPECT_NEAR(startedAt[0], 5, 1);
    EXPECT_NEAR(startedAt[1] - startedAt[0], 10, 1);
    EXPECT_NEAR(startedAt[2] - startedAt[1], 20, 1);
}

// A picture whose body never ends: however many intervals run out, the camera never holds
// more than two fetches, the older one making way.
TEST_F(FeedStreamTest, AStillThatNeverEndsNeverPilesUp) {
    ScriptedServer server(
        {ScriptedServer::Send("HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 100000\r\n\r\n\xff\xd8"),
         ScriptedServer::Hold()});
    ASSERT_TRUE(server.start());
    CameraFeed& feed = MakeFeed(server.url("/cam.jpg"), FeedPolicy::Window(), 1);
    settings_.FetchTimeout = 600;
    feed.Start(0);
    std::size_t most = 0;
    for (int i = 0; i < 8; ++i) {
        Tick(100);
        most = std::max(most, feed.Fetches().size());
    }
    EXPECT_GE(server.connections(), 4);
    EXPECT_LE(most, 2u);
    EXPECT_TRUE(texts_.contains("aborting...") || server.connections() > 2);
}

// The real servers, each fed from a generated test source: a window feed shows their frames
// decoded, at most at the cap, on one connection.
TEST_F(FeedStreamTest, RealServers) {
    test::TempDir clipDir;
    const QString clip = test::MakeTestClip(clipDir.path(), 320, 240, 25, 4);
    ASSERT_FALSE(clip.isEmpty()) << "ffmpeg is installed by scripts/deps";
    auto expectLive = [&](const QByteArray& url, int width, const char* peer) {
        pictures_.clear();
        settings_.StreamFps = 5;
        CameraFeed& feed = MakeFeed(url, FeedPolicy::Window(), 60);
        feed.Start(0);
        ASSERT_TRUE(test::RunEventsUntil([&] { return pictures_.size() >= 3; }, 20000)) << peer;
        ASSERT_TRUE(pictures_.back().decoded) << peer;
        EXPECT_EQ(pictures_.back().decoded->width, width) << peer;
        ASSERT_EQ(feed.Fetches().size(), 1u) << peer;
        const THttpCli& stream = *feed.Fetches().front();
        test::RunEventsUntil([] { return false; }, 1500);
        EXPECT_TRUE(stream.Stream) << peer;
        EXPECT_LT(static_cast<int>(pictures_.size()), stream.Frames) << peer << ": frames beyond the cap not shown";
        feed.Stop();
    };
    {
        test::FfmpegPeer ffmpeg;
        ASSERT_TRUE(ffmpeg.startStream(320, 240, 25, "multipart/x-mixed-replace;boundary=ffmpeg"))
            << ffmpeg.error().toStdString();
        expectLive(ffmpeg.url(), 320, "ffmpeg");
    }
    {
        test::VlcPeer vlc;
        ASSERT_TRUE(vlc.start(clip, "multipart/x-mixed-replace;boundary=B")) << vlc.error().toStdString();
        expectLive(vlc.url(), 320, "VLC");
        test::MotionPeer motion;
        ASSERT_TRUE(motion.start(vlc.url())) << motion.error().toStdString();
        // motion scales what it re-serves to its own picture size.
        expectLive(motion.url(), 640, "motion");
    }
}
