// The feed with an RTSP camera behind it, against GStreamer's RTSP server on 127.0.0.1: the
// views' rules (every frame shown, one saved per interval; the monitor's one frame per check,
// judged by its look) without a widget. The heartbeat is driven by hand.
#include "viewer/feed/CameraFeed.h"

#include "tests/support/RtspPeers.h"
#include "viewer/storage/SettingsRecord.h"
#include "viewer/util/DateTime.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <vector>

namespace vexa {
namespace {

using test::GstRtspPeer;
using test::RunEventsUntil;

struct Seen {
    std::vector<CameraPicture> pictures;
    QStringList texts; // the source's, in order
};

class RtspFeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings_.FetchTimeout = 5;
        settings_.LastTick = platform::Now();
    }

    std::unique_ptr<CameraFeed> MakeFeed(const FeedPolicy& policy, const QByteArray& url, const QString& user = {},
                                         const QString& password = {}) {
        auto feed = std::make_unique<CameraFeed>(settings_, policy);
        FeedCamera camera;
        camera.camId = 5;
        camera.url = QString::fromUtf8(url);
        camera.userId = user;
        camera.password = password;
        camera.interval = kInterval;
        feed->TakeCamera(camera);
        QObject::connect(feed.get(), &CameraFeed::pictureArrived, feed.get(),
                         [this](const CameraPicture& picture) { seen_.pictures.push_back(picture); });
        QObject::connect(feed.get(), &CameraFeed::fetchText, feed.get(),
                         [this](const THttpCli* fetch, const QString& text) {
                             EXPECT_EQ(fetch, nullptr) << "a stream makes no fetches";
                             seen_.texts.push_back(text);
                         });
        return feed;
    }

    // The heartbeat a whole interval on.
    void NextInterval(CameraFeed& feed) {
        settings_.LastTick += kInterval / kSecondsPerDay;
        feed.Tick();
    }

    bool SawText(const QString& start) const {
        return std::any_of(seen_.texts.begin(), seen_.texts.end(),
                           [&](const QString& t) { return t.startsWith(start); });
    }

    static constexpr int kInterval = 30;
    SettingsRecord settings_;
    Seen seen_;
};

TEST_F(RtspFeedTest, AWindowGetsEveryFrameAndAutoSaveOnePerInterval) {
    GstRtspPeer server(GstRtspPeer::Options{});
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    auto feed = MakeFeed(FeedPolicy::Window(), server.url());
    feed->Start(0);
    ASSERT_TRUE(RunEventsUntil([&] { return seen_.pictures.size() >= 4; }, 15000))
        << seen_.texts.join('|').toStdString();
    for (const CameraPicture& picture : seen_.pictures) {
        ASSERT_TRUE(picture.decoded);
        EXPECT_EQ(picture.decoded->width, 320);
        EXPECT_EQ(picture.decoded->height, 240);
        EXPECT_TRUE(picture.jpeg.isEmpty()) << "frames are coded only when saved";
        EXPECT_NEAR((platform::Now() + picture.ageOffset) * kSecondsPerDay, 0, 5) << "a frame is fresh";
    }
    EXPECT_TRUE(seen_.pictures[0].autoSaves);
    EXPECT_FALSE(seen_.pictures[1].autoSaves);
    EXPECT_FALSE(seen_.pictures[2].autoSaves);
    EXPECT_TRUE(SawText(QStringLiteral("streaming H.264 320×240"))) << seen_.texts.join('|').toStdString();

    // The next interval's first frame is saved again, the rest of it not.
    const std::size_t before = seen_.pictures.size();
    NextInterval(*feed);
    ASSERT_TRUE(RunEventsUntil([&] { return seen_.pictures.size() >= before + 2; }, 10000));
    EXPECT_TRUE(seen_.pictures[before].autoSaves);
    EXPECT_FALSE(seen_.pictures[before + 1].autoSaves);

    // Stopped, nothing more comes, and at once.
    QElapsedTimer stopping;
    stopping.start();
    feed->Stop();
    EXPECT_LT(stopping.elapsed(), 2000);
    const std::size_t stopped = seen_.pictures.size();
    RunEventsUntil([] { return false; }, 500);
    EXPECT_EQ(seen_.pictures.size(), stopped);
}

TEST_F(RtspFeedTest, TheMonitorTakesOneFramePerCheckAndJudgesItsLook) {
    // A still scene, and one with the time of day, which a check a second later sees changed.
    const struct {
        bool clock;
        bool secondIsNew;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock ? "clock" : "still");
        seen_ = Seen{};
        GstRtspPeer::Options options;
        options.clock = c.clock;
        GstRtspPeer server(options);
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        auto feed = MakeFeed(FeedPolicy::Monitor(), server.url());
        feed->Start(0);
        ASSERT_TRUE(RunEventsUntil([&] { return !seen_.pictures.empty(); }, 15000))
            << seen_.texts.join('|').toStdString();
        ASSERT_TRUE(seen_.pictures[0].decoded);
        // One frame, then the stream is closed until the next check.
        RunEventsUntil([] { return false; }, 1200);
        EXPECT_EQ(seen_.pictures.size(), 1u);

        seen_.texts.clear();
        NextInterval(*feed);
        const bool judged = RunEventsUntil(
            [&] { return seen_.pictures.size() > 1 || seen_.texts.contains(QStringLiteral("same image")); }, 15000);
        ASSERT_TRUE(judged) << seen_.texts.join('|').toStdString();
        EXPECT_EQ(seen_.pictures.size() > 1, c.secondIsNew) << seen_.texts.join('|').toStdString();
        feed->Stop();
    }
}

TEST_F(RtspFeedTest, CredentialsOpenTheStreamOrSayWhyNot) {
    GstRtspPeer::Options options;
    options.user = "viewer";
    options.password = "s3cret:/@";
    options.auth = QStringLiteral("digest");
    GstRtspPeer server(options);
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const struct {
        const char* password;
        bool opens;
    } cases[] = {{"s3cret:/@", true}, {"wrong", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        seen_ = Seen{};
        auto feed =
            MakeFeed(FeedPolicy::Window(), server.url(), QStringLiteral("viewer"), QString::fromLatin1(c.password));
        feed->Start(0);
        RunEventsUntil([&] { return !seen_.pictures.empty() || SawText(QStringLiteral("authorization required")); },
                       15000);
        EXPECT_EQ(!seen_.pictures.empty(), c.opens) << seen_.texts.join('|').toStdString();
        EXPECT_EQ(SawText(QStringLiteral("authorization required")), !c.opens) << seen_.texts.join('|').toStdString();
        for (const QString& text : seen_.texts) {
            EXPECT_FALSE(text.contains(QStringLiteral("s3cret"))) << "a password never shows";
        }
        feed->Stop();
    }
}

} // namespace
} // namespace vexa
