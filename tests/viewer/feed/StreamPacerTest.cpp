#include "viewer/feed/StreamPacer.h"
#include "viewer/feed/StreamRate.h"
#include "viewer/storage/SettingsRecord.h"

#include <gtest/gtest.h>

using namespace vexa;

namespace {

QByteArray Frame(int n) {
    return QByteArray::number(n);
}

// Feeds `count` frames `everyMs` apart and serves the waiting one whenever its turn comes,
// as the feed's timer does; returns the frames shown.
std::vector<int> Shown(int cap, int count, int everyMs) {
    StreamPacer pacer;
    pacer.SetCap(cap);
    std::vector<int> shown;
    std::int64_t now = 0;
    for (int i = 0; i < count; ++i) {
        const std::int64_t arrives = std::int64_t{i} * everyMs;
        // The timer fires between arrivals.
        while (pacer.WaitMs(now) >= 0 && now + pacer.WaitMs(now) < arrives) {
            now += pacer.WaitMs(now);
            const QByteArray due = pacer.TakeDue(now);
            if (!due.isEmpty()) {
                shown.push_back(due.toInt());
            }
        }
        now = arrives;
        if (pacer.Offer(Frame(i), now)) {
            shown.push_back(i);
        }
    }
    if (pacer.WaitMs(now) >= 0) {
        now += pacer.WaitMs(now);
        shown.push_back(pacer.TakeDue(now).toInt());
    }
    return shown;
}

} // namespace

// At the stream's own rate or above, every frame is shown at once; below it the frames shown
// are spread evenly and the ones between are never handed on.
TEST(StreamPacerTest, ShowsAtMostTheCapAndAlwaysTheNewest) {
    struct Row {
        int cap, count, everyMs;
        std::size_t shown;
    };
    const Row rows[] = {
        {25, 50, 40, 50},   // 25 a second at the cap of 25: every one
        {30, 50, 40, 50},   // a cap above the rate changes nothing
        {10, 50, 40, 21},   // 2 s of frames at 10 a second, and the last one waiting
        {1, 50, 40, 3},     // the same at one a second
        {10, 100, 1, 2},    // a burst faster than any turn: the first, then the newest
        {25, 300, 33, 248}, // 30 a second for 10 s at the cap of 25: 25 a second
    };
    for (const Row& row : rows) {
        const std::vector<int> shown = Shown(row.cap, row.count, row.everyMs);
        EXPECT_NEAR(static_cast<double>(shown.size()), static_cast<double>(row.shown), 1.0)
            << "cap " << row.cap << " every " << row.everyMs;
        for (std::size_t i = 1; i < shown.size(); ++i) {
            EXPECT_LT(shown[i - 1], shown[i]) << "an older frame after a newer one";
        }
    }
}

// A frame held for its turn is replaced by a newer one and comes out once, when its turn has
// come; a jittery stream at the cap's rate loses no frame to a millisecond early.
TEST(StreamPacerTest, TheWaitingFrameIsTheNewestAndComesOutOnce) {
    StreamPacer pacer;
    pacer.SetCap(10);
    EXPECT_TRUE(pacer.Offer(Frame(1), 1000));
    EXPECT_EQ(pacer.WaitMs(1000), -1);
    EXPECT_FALSE(pacer.Offer(Frame(2), 1020));
    EXPECT_FALSE(pacer.Offer(Frame(3), 1040));
    EXPECT_EQ(pacer.WaitMs(1040), 60);
    EXPECT_TRUE(pacer.TakeDue(1045).isEmpty()) << "before its turn";
    EXPECT_EQ(pacer.TakeDue(1100), Frame(3));
    EXPECT_TRUE(pacer.TakeDue(1300).isEmpty());
    EXPECT_EQ(pacer.WaitMs(1300), -1);

    // Jitter as a loaded machine gives it: none of the frames waits for the timer.
    for (const int jitterMs : {2, 12}) {
        StreamPacer steady;
        steady.SetCap(25);
        int shown = 0;
        for (int i = 0; i < 100; ++i) {
            const int jitter = i % 2 == 0 ? -jitterMs : jitterMs;
            shown += steady.Offer(Frame(i), i * 40 + jitter) ? 1 : 0;
        }
        EXPECT_EQ(shown, 100) << "jitter " << jitterMs;
    }
}

// A new connection starts the beat again; the cap stays within 1..30, and the setting
// of an earlier version's file (0) or any value outside is the default.
TEST(StreamPacerTest, ResetAndCapRange) {
    StreamPacer pacer;
    pacer.SetCap(0);
    EXPECT_EQ(pacer.Cap(), 1);
    pacer.SetCap(99);
    EXPECT_EQ(pacer.Cap(), 30);
    for (int stored : {0, 31, 255}) {
        SettingsRecord settings;
        settings.StreamFps = static_cast<std::uint8_t>(stored);
        EXPECT_EQ(StreamFpsInUse(settings), 10) << stored;
    }
    SettingsRecord settings;
    settings.StreamFps = 30;
    EXPECT_EQ(StreamFpsInUse(settings), 30);

    pacer.SetCap(1);
    EXPECT_TRUE(pacer.Offer(Frame(1), 0));
    EXPECT_FALSE(pacer.Offer(Frame(2), 10));
    pacer.Reset();
    EXPECT_EQ(pacer.WaitMs(20), -1) << "the waiting frame belonged to the old connection";
    EXPECT_TRUE(pacer.Offer(Frame(3), 20));
}

TEST(StreamRateTest, RatesOverTheLastSecondsAndTheirText) {
    StreamRate rate;
    EXPECT_EQ(StreamingText(rate), "streaming");
    rate.Sample(10.0, 0, 0);
    EXPECT_EQ(StreamingText(rate), "streaming");
    for (int s = 1; s <= 8; ++s) {
        // 25 frames of 40 KiB a second, one more frame in every other second.
        rate.Sample(10.0 + s, 25 * s + s / 2, std::int64_t{25} * 40960 * s);
    }
    EXPECT_NEAR(rate.FramesPerSecond(), 25.5, 0.3);
    EXPECT_EQ(StreamingText(rate), "streaming 26 fps 1000KB/s");
    rate.Sample(19.0, 3, 4096);
    EXPECT_FALSE(rate.Known()) << "a new connection's totals start again";
    rate.Sample(21.0, 6, 4096 + 3 * 1024 * 1024);
    EXPECT_EQ(StreamingText(rate), "streaming 1.5 fps 1.5MB/s");
}
