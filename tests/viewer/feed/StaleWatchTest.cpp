// The stale rule on its own: times in seconds from the start, checks as the monitor reports them.
#include "viewer/feed/StaleWatch.h"

#include "viewer/util/DateTime.h"

#include <gtest/gtest.h>
#include <vector>

namespace vexa {
namespace {

using Event = StaleWatch::Event;

// An arbitrary fixed day, so that the results do not depend on when the test runs.
constexpr platform::DateTime kStart = 45000.5;

// Turns seconds into the days that DateTime counts in; one second is about 0.0000116.
platform::DateTime At(int seconds) {
    return kStart + seconds / kSecondsPerDay;
}

// One check as the watch is told of it. The interval and factor go along with an unchanged
// picture; in a row with a changed one they are filler.
struct Step {
    int at;       // seconds after the start of watching
    bool changed; // a changed picture, else an unchanged one
    int interval;
    int factor;
    Event event; // what the step reports
    bool stale;  // afterwards
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

// The limit is interval * factor, counted from the last change or from Start, and has to be
// exceeded: with 10 and 3, second 30 is still fresh and second 40 is stale. Each check brings its
// own values, so at second 15 a limit of 60 * 2 applies and not the earlier 5 * 2.
TEST(StaleWatchTest, BecomesStaleOnceBeyondTheLimitAndRecoversOnAChange) {
    const Case cases[] = {
        {"off never warns",
         {{10, false, 10, 0, Event::None, false},
          {1000, false, 10, 0, Event::None, false},
          {100000, false, 10, 0, Event::None, false}}},
        {"exactly k intervals is not yet stale",
         {{0, true, 10, 3, Event::None, false},
          {10, false, 10, 3, Event::None, false},
          {30, false, 10, 3, Event::None, false},
          {40, false, 10, 3, Event::BecameStale, true}}},
        {"counted from the start of watching when nothing changed yet",
         {{20, false, 10, 2, Event::None, false}, {21, false, 10, 2, Event::BecameStale, true}}},
        {"warns once however long it stays",
         {{0, true, 5, 1, Event::None, false},
          {10, false, 5, 1, Event::BecameStale, true},
          {15, false, 5, 1, Event::None, true},
          {5000, false, 5, 1, Event::None, true}}},
        {"a change recovers and counting starts again from it",
         {{0, true, 5, 1, Event::None, false},
          {10, false, 5, 1, Event::BecameStale, true},
          {20, true, 5, 1, Event::Recovered, false},
          {25, false, 5, 1, Event::None, false},
          {30, true, 5, 1, Event::None, false},
          {36, false, 5, 1, Event::BecameStale, true}}},
        {"changes while fresh report nothing",
         {{5, true, 5, 1, Event::None, false}, {9, true, 5, 1, Event::None, false}}},
        {"turned off while stale is no longer stale, and no recovery follows",
         {{11, false, 5, 2, Event::BecameStale, true},
          {16, false, 5, 0, Event::None, false},
          {21, true, 5, 2, Event::None, false}}},
        {"a longer interval moves the limit",
         {{0, true, 5, 2, Event::None, false},
          {15, false, 60, 2, Event::None, false},
          {121, false, 60, 2, Event::BecameStale, true}}},
        {"no interval never warns", {{1000, false, 0, 5, Event::None, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new watch for each case, as the steps within a case build on one another.
        StaleWatch watch;
        watch.Start(kStart);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.at);
            const Event event =
                step.changed ? watch.Changed(At(step.at)) : watch.Unchanged(At(step.at), step.interval, step.factor);
            EXPECT_EQ(event, step.event);
            EXPECT_EQ(watch.Stale(), step.stale);
        }
    }
}

TEST(StaleWatchTest, StartingAgainForgetsStaleness) {
    StaleWatch watch;
    watch.Start(kStart);
    // 100 seconds against a limit of 10 * 1 make the watch stale, so that the restart below has
    // something to forget.
    ASSERT_EQ(watch.Unchanged(At(100), 10, 1), Event::BecameStale);
    watch.Start(At(100));
    EXPECT_FALSE(watch.Stale());
    // Ten seconds after the second start is exactly the limit. Counted from the first start it
    // would be 110 seconds, and the watch would warn.
    EXPECT_EQ(watch.Unchanged(At(110), 10, 1), Event::None);
    EXPECT_EQ(watch.Changed(At(111)), Event::None); // no recovery without a warning
}

} // namespace
} // namespace vexa
