#include "platform/Clock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace platform;

namespace {

DateTime FromQt(const QDateTime& t) {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(t.date())) +
           static_cast<double>(t.time().msecsSinceStartOfDay()) / 86400000.0;
}

constexpr double kOneMs = 1.0 / 86400000.0;

} // namespace

TEST(SystemNow, IsTheLocalWallClockToTheMillisecond) {
    for (int i = 0; i < 2000; ++i) {
        const DateTime before = FromQt(QDateTime::currentDateTime());
        const DateTime now = SystemNow();
        const DateTime after = FromQt(QDateTime::currentDateTime());
        ASSERT_GE(now, before - kOneMs / 2) << i;
        ASSERT_LE(now, after + kOneMs / 2) << i;
    }
}

TEST(SystemNow, FollowsAChangeOfTimeZone) {
    const QByteArray saved = qgetenv("TZ");
    const auto restore = [&] {
        if (saved.isNull()) {
            qunsetenv("TZ");
        } else {
            qputenv("TZ", saved);
        }
        tzset();
    };
    qputenv("TZ", "UTC0");
    tzset();
    const DateTime utc = SystemNow();
    // Half a day to the west: the date and time move back by twelve hours.
    qputenv("TZ", "XXX12");
    tzset();
    DateTime west = SystemNow();
    // The zone is read again at the latest on the next second of the clock.
    QElapsedTimer waited;
    waited.start();
    while (west > utc - 0.25 && waited.elapsed() < 5000) {
        west = SystemNow();
    }
    restore();
    EXPECT_NEAR(west - utc, -0.5, 2.0 / 86400.0);
}

TEST(Now, UsesTheTestClockUntilItIsRemoved) {
    SetClockForTest([] { return 45000.25; });
    EXPECT_EQ(Now(), 45000.25);
    SetClockForTest(nullptr);
    EXPECT_NEAR(Now(), SystemNow(), 1.0 / 86400.0);
}
