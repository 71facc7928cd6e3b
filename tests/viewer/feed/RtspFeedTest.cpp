// The feed with an RTSP camera behind it, against GStreamer's RTSP server on 127.0.0.1: the
// views' rules (every frame shown, one saved per interval; the monitor's one frame per check,
// judged by its look) without a widget. The heartbeat is driven by hand.
#include "viewer/feed/CameraFeed.h"

#include "tests/support/PeerProcess.h"
#include "tests/support/RtspPeers.h"
#include "tests/support/ScriptedServer.h"
#include "viewer/feed/RtspFeedSource.h"
#include "viewer/rtsp/RtspSource.h"
#include "viewer/rtsp/RtspStatus.h"
#include "viewer/storage/SettingsRecord.h"
#include "viewer/util/DateTime.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <vector>

namespace vexa {
namespace {

using test::GstRtspPeer;
using test::RunEventsUntil;

// What the feed under test has emitted so far, in order of arrival. Tests that run several feeds
// assign a fresh Seen before each, or the counts and text searches would also find the previous
// feed's entries.
struct Seen {
    std::vector<CameraPicture> pictures;
    QStringList texts; // the source's, in order
};

class RtspFeedTest : public ::testing::Test {
protected:
    // LastTick is the clock the heartbeat goes by. It starts at the real time and from then on
    // moves when a test advances it, so intervals of 30 seconds pass without waiting for them.
    void SetUp() override {
        settings_.FetchTimeout = 5;
        settings_.LastTick = platform::Now();
    }

    // Returns a feed that has its camera but is not started, with the signals connected first so
    // that the first text or picture is not missed. The handlers write to the fixture, so the feed
    // must not outlive it; the feed is also the context object, which ends the connections with
    // it.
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
        // LastTick counts in days, so 30 seconds add 30 / 86400, about 0.00035. The division has
        // to be done in floating point, as whole numbers would give 0 and the clock would stand
        // still.
        settings_.LastTick += kInterval / kSecondsPerDay;
        feed.Tick();
    }

    // Heartbeats a second apart until a check starts ("connecting"), at most `most`; the
    // number of seconds that took, or 0 when none started.
    int SecondsToNextCheck(CameraFeed& feed, int most) {
        // Earlier checks have left their own "connecting" in the list, so a new check shows as a
        // rise in the count, not as the presence of the text.
        const auto checks = seen_.texts.count(QStringLiteral("connecting"));
        for (int second = 1; second <= most; ++second) {
            settings_.LastTick += 1 / kSecondsPerDay;
            feed.Tick();
            // The condition is never met, so this runs the event loop for the full 20 ms and lets
            // a check that the tick started report itself. A search over 32 seconds of the test's
            // clock thus takes well under a second of real time.
            RunEventsUntil([] { return false; }, 20);
            if (seen_.texts.count(QStringLiteral("connecting")) > checks) {
                return second;
            }
        }
        return 0;
    }

    // Compares the beginning alone, as a text may go on after the part a test cares about.
    bool SawText(const QString& start) const {
        return std::any_of(seen_.texts.begin(), seen_.texts.end(),
                           [&](const QString& t) { return t.startsWith(start); });
    }

    // Seconds between two checks of a monitor, and the span in which a window's feed marks one
    // picture for saving.
    static constexpr int kInterval = 30;
    SettingsRecord settings_;
    Seen seen_;
};

TEST_F(RtspFeedTest, AWindowGetsEveryFrameAndAutoSaveOnePerInterval) {
    GstRtspPeer server(GstRtspPeer::Options{});
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    auto feed = MakeFeed(FeedPolicy::Window(), server.url());
    // The count runs on across tests, so the checks below compare it with this starting value and
    // not with 0.
    const std::uint64_t convertedBefore = RtspFramesConverted();
    feed->Start(0);
    ASSERT_TRUE(RunEventsUntil([&] { return seen_.pictures.size() >= 4; }, 15000))
        << seen_.texts.join('|').toStdString();
    EXPECT_EQ(RtspFramesConverted(), convertedBefore) << "nothing showed them, so nothing converted them";
    for (const CameraPicture& picture : seen_.pictures) {
        ASSERT_TRUE(picture.frame);
        // A window's picture carries the frame as it came from the stream; the picture for the
        // screen is made on request, through AtHand below.
        EXPECT_FALSE(picture.decoded);
        EXPECT_EQ(picture.frame->width(), 320);
        EXPECT_EQ(picture.frame->height(), 240);
        EXPECT_TRUE(picture.jpeg.isEmpty()) << "frames are coded only when saved";
        // ageOffset is the picture's time with its sign turned, so adding the present gives the
        // age in days. Times 86400 that is seconds, and up to 5 of them either way pass.
        EXPECT_NEAR((platform::Now() + picture.ageOffset) * kSecondsPerDay, 0, 5) << "a frame is fresh";
    }
    EXPECT_TRUE(seen_.pictures[0].autoSaves);
    EXPECT_FALSE(seen_.pictures[1].autoSaves);
    EXPECT_FALSE(seen_.pictures[2].autoSaves);
    EXPECT_TRUE(SawText(QStringLiteral("streaming H.264 320×240"))) << seen_.texts.join('|').toStdString();
    // Wanted, a frame converts once and keeps its picture.
    const std::shared_ptr<const ScreenPicture> converted = seen_.pictures.back().AtHand();
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->width, 320);
    EXPECT_EQ(converted->height, 240);
    // Shared pointers compare by address, so this asks for the very same picture object, not for
    // an equal one. The count below confirms that the second call converted nothing.
    EXPECT_EQ(seen_.pictures.back().AtHand(), converted);
    EXPECT_EQ(RtspFramesConverted(), convertedBefore + 1);

    // The next interval's first frame is saved again, the rest of it not.
    const std::size_t before = seen_.pictures.size();
    // No events run between taking `before` and this tick, so pictures[before] is the first
    // picture to arrive after the clock moved on, the one that has to carry the mark.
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
    // Half a second of events gives a frame that was still queued when Stop returned the chance to
    // show up and fail the test.
    RunEventsUntil([] { return false; }, 500);
    EXPECT_EQ(seen_.pictures.size(), stopped);
}

// Frames are converted at the size the views show them: the largest box of all, or the
// frame's own size while a view names none (a camera window beside a grid cell).
TEST_F(RtspFeedTest, FramesComeConvertedAtTheSizeTheViewsShowThem) {
    GstRtspPeer server(GstRtspPeer::Options{});
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    auto feed = MakeFeed(FeedPolicy::Window(), server.url());
    // The three numbers serve as identities: the feed tells its views apart by address, so they
    // have to be separate variables that live until they leave, while their value plays no part.
    const int cell = 0;
    const int otherCell = 0;
    const int window = 0;
    // The box is named before the view joins, so that there is no moment in which the view counts
    // as one that wants the full size.
    feed->SetFrameBox(&cell, QSize(100, 100));
    feed->Join(&cell, 0);
    feed->SetFrameBox(&otherCell, QSize(160, 90));
    feed->Join(&otherCell, 0);
    // Waits for two more pictures and looks at the last, since the first may have been under way
    // with the old size when the boxes changed.
    const auto nextSize = [&] {
        const std::size_t before = seen_.pictures.size();
        EXPECT_TRUE(RunEventsUntil([&] { return seen_.pictures.size() >= before + 2; }, 15000))
            << seen_.texts.join('|').toStdString();
        const std::shared_ptr<const ScreenPicture> frame = seen_.pictures.back().AtHand();
        // The size the frame announces before conversion must match that of the converted picture.
        EXPECT_EQ(QSize(frame->width, frame->height),
                  QSize(seen_.pictures.back().frame->width(), seen_.pictures.back().frame->height()));
        return QSize(frame->width, frame->height);
    };
    // The boxes 100 × 100 and 160 × 90 combine side by side into 160 × 100, the larger width and
    // the larger height. A 320 × 240 frame is then limited by the height: 100 * 4 / 3 is 133.
    EXPECT_EQ(nextSize(), QSize(133, 100)) << "fits 160 × 100, the shape kept";
    feed->Join(&window, 0);
    // This view joined without a box, so the frame's own size applies although the two cells are
    // still there.
    EXPECT_EQ(nextSize(), QSize(320, 240));
    feed->Leave(&window);
    feed->Leave(&cell);
    // With the box of 160 × 90 alone left, the height limits again: 90 * 4 / 3 is 120. The size
    // must therefore shrink when views leave, not just grow when they join.
    EXPECT_EQ(nextSize(), QSize(120, 90));
    feed->Leave(&otherCell);
}

// Both servers behind the views: a window's feed streams (VLC's over UDP, the fall-back),
// the monitor's check takes one frame and closes, checks again at the next interval.
TEST_F(RtspFeedTest, BothServersFeedTheWindowAndTheMonitor) {
    for (const char* kind : {"gstreamer", "vlc"}) {
        SCOPED_TRACE(kind);
        test::AnyRtspPeer server(QString::fromLatin1(kind));
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        // Drops what the previous server's feeds delivered, which would otherwise satisfy the wait
        // for five pictures at once.
        seen_ = Seen{};
        auto window = MakeFeed(FeedPolicy::Window(), server.url());
        window->Start(0);
        ASSERT_TRUE(RunEventsUntil([&] { return seen_.pictures.size() >= 5; }, 15000))
            << seen_.texts.join('|').toStdString();
        EXPECT_TRUE(SawText(QStringLiteral("streaming H.264 320×240"))) << seen_.texts.join('|').toStdString();
        EXPECT_EQ(seen_.pictures.front().Size(), (PictureSize{320, 240}));
        window->Stop();

        seen_ = Seen{};
        auto monitor = MakeFeed(FeedPolicy::Monitor(), server.url());
        monitor->Start(0);
        ASSERT_TRUE(RunEventsUntil([&] { return !seen_.pictures.empty(); }, 15000))
            << seen_.texts.join('|').toStdString();
        NextInterval(*monitor);
        // Either outcome proves that a second check ran to its end. Which one comes depends on
        // whether the server's scene has changed, and that is not the question here.
        ASSERT_TRUE(RunEventsUntil(
            [&] { return seen_.pictures.size() > 1 || seen_.texts.contains(QStringLiteral("same image")); }, 15000))
            << seen_.texts.join('|').toStdString();
        monitor->Stop();
    }
}

// The monitor compares the decoded look of two frames, so a still scene must come out as "same
// image" although its frame was fetched over a new connection.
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
        // Unlike a window's picture, a monitor's arrives already decoded, as it had to be looked
        // at to be judged.
        ASSERT_TRUE(seen_.pictures[0].decoded);
        // One frame, then the stream is closed until the next check.
        RunEventsUntil([] { return false; }, 1200);
        // The feed's clock stood still during the wait, so no new check was due. The 1.2 seconds
        // also carry the clock scene into another second, which the next check needs in order to
        // see a change.
        EXPECT_EQ(seen_.pictures.size(), 1u);

        // Clears the texts but keeps the first picture. The wait below therefore looks for more
        // than one picture, while a "same image" can come from the second check alone.
        seen_.texts.clear();
        NextInterval(*feed);
        const bool judged = RunEventsUntil(
            [&] { return seen_.pictures.size() > 1 || seen_.texts.contains(QStringLiteral("same image")); }, 15000);
        ASSERT_TRUE(judged) << seen_.texts.join('|').toStdString();
        EXPECT_EQ(seen_.pictures.size() > 1, c.secondIsNew) << seen_.texts.join('|').toStdString();
        feed->Stop();
    }
}

// The table needs both columns: ConnectionFailed stands for None with a known cause such as
// Refused and for Retry with an unknown one. The text, in contrast, follows from the failure
// alone. The status is filled in by hand, so no server is involved.
TEST(RtspCheckJudgement, FailuresFollowTheStillPicturesRule) {
    const struct {
        RtspFailure failure;
        RtspCause cause;
        FetchAction action;
    } cases[] = {
        {RtspFailure::ConnectionFailed, RtspCause::Refused, FetchAction::None},
        {RtspFailure::ConnectionFailed, RtspCause::NoSuchHost, FetchAction::None},
        {RtspFailure::ConnectionFailed, RtspCause::Unreachable, FetchAction::None},
        {RtspFailure::AuthorizationRequired, RtspCause::Login, FetchAction::None},
        {RtspFailure::Timeout, RtspCause::Timeout, FetchAction::None},
        // Reached, but no picture: as "bad image".
        {RtspFailure::ConnectionFailed, RtspCause::Unknown, FetchAction::Retry},
        {RtspFailure::UnsupportedStream, RtspCause::NoVideo, FetchAction::Retry},
        {RtspFailure::UnsupportedStream, RtspCause::Unknown, FetchAction::Retry},
        {RtspFailure::StreamEnded, RtspCause::Unknown, FetchAction::Retry},
    };
    for (const auto& c : cases) {
        RtspStatus status;
        status.phase = RtspStatus::Phase::Failed;
        status.failure = c.failure;
        status.cause = c.cause;
        const FetchJudgement judgement = JudgeFailedRtspCheck(status);
        EXPECT_EQ(judgement.action, c.action) << RtspFailureText(c.failure).toStdString();
        EXPECT_EQ(judgement.text, RtspFailureText(c.failure));
    }
}

// A failed check is tried again as a still picture's would be: 5 seconds later when the camera
// answered without a picture, at the next interval when it could not be reached or refused the
// login. The clock is the test's.
TEST_F(RtspFeedTest, AFailedCheckIsRetriedByTheStillPicturesRule) {
    // A server that can be reached and answers but offers sound without video, so the check fails
    // for want of a picture.
    GstRtspPeer::Options audio;
    audio.codec = QStringLiteral("audio");
    GstRtspPeer audioOnly(audio);
    ASSERT_TRUE(audioOnly.start()) << audioOnly.error().toStdString();
    GstRtspPeer::Options login;
    login.user = "viewer";
    login.password = "right";
    GstRtspPeer locked(login);
    ASSERT_TRUE(locked.start()) << locked.error().toStdString();
    // Accepts a connection and closes it without an answer. That counts as reached, and so belongs
    // to the quick retries, unlike the port in the table below on which nobody listens.
    test::ScriptedServer hangsUp({test::ScriptedServer::Close()});
    ASSERT_TRUE(hangsUp.start());

    const struct {
        QByteArray url;
        const char* failure;
        int nextCheck;
    } cases[] = {
        {audioOnly.url(), "unsupported stream", kRetrySeconds},
        {"rtsp://127.0.0.1:" + QByteArray::number(hangsUp.port()) + "/s", "unsupported stream", kRetrySeconds},
        {"rtsp://127.0.0.1:" + QByteArray::number(test::FreeLoopbackPort()) + "/s", "connection failed", kInterval},
        {locked.url(), "authorization required", kInterval},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.constData());
        seen_ = Seen{};
        // Every case gets the same wrong password, but it matters just for the locked server, as
        // the others ask for no login.
        auto feed = MakeFeed(FeedPolicy::Monitor(), c.url, QStringLiteral("viewer"), QStringLiteral("wrong"));
        feed->Start(0);
        ASSERT_TRUE(RunEventsUntil([&] { return seen_.texts.contains(QLatin1String(c.failure)); }, 15000))
            << seen_.texts.join('|').toStdString();
        // Looks two seconds beyond the interval, so a check that starts late shows up as 31 or 32
        // and a missing one as 0, instead of both looking alike.
        EXPECT_EQ(SecondsToNextCheck(*feed, kInterval + 2), c.nextCheck) << seen_.texts.join('|').toStdString();
        // And so again: the delay does not grow.
        ASSERT_TRUE(RunEventsUntil([&] { return seen_.texts.count(QLatin1String(c.failure)) >= 2; }, 15000))
            << seen_.texts.join('|').toStdString();
        // The second failure had to be reported first: the delay is counted from a finished check,
        // and the clock stands still while the test waits for it.
        EXPECT_EQ(SecondsToNextCheck(*feed, kInterval + 2), c.nextCheck) << seen_.texts.join('|').toStdString();
        feed->Stop();
    }
    // One connection for the start and one for each of the two retries, so the retries really went
    // out to the server and did not just announce themselves.
    EXPECT_GE(hangsUp.connections(), 3);
}

TEST_F(RtspFeedTest, CredentialsOpenTheStreamOrSayWhyNot) {
    GstRtspPeer::Options options;
    options.user = "viewer";
    // The password contains characters that separate the parts of a URL. The feed gets it in a
    // field of its own, apart from the address, and it has to reach the server unchanged.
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
        // Ends on either outcome and leaves the result unchecked, because the two comparisons
        // below tell which one came, and both fail to match if neither did for a case that should
        // open.
        RunEventsUntil([&] { return !seen_.pictures.empty() || SawText(QStringLiteral("authorization required")); },
                       15000);
        EXPECT_EQ(!seen_.pictures.empty(), c.opens) << seen_.texts.join('|').toStdString();
        EXPECT_EQ(SawText(QStringLiteral("authorization required")), !c.opens) << seen_.texts.join('|').toStdString();
        for (const QString& text : seen_.texts) {
            // Searches for the beginning of the password, which has no special characters, so it
            // would also be found if the rest had been escaped.
            EXPECT_FALSE(text.contains(QStringLiteral("s3cret"))) << "a password never shows";
        }
        feed->Stop();
    }
}

} // namespace
} // namespace vexa
