#include "viewer/util/AgeText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace vexa;

namespace {

constexpr double kUnit = 1.1574E-5; // one counted second, in days

struct ClockScope {
    explicit ClockScope(double now) {
        platform::SetClockForTest([now] { return now; });
    }
    ~ClockScope() { platform::SetClockForTest(nullptr); }
};

// The offset that gives an age of `seconds` of clock time at `now`.
double OffsetForClockAge(double now, double seconds) {
    return seconds / 86400.0 - now;
}

} // namespace

TEST(AgeText, Markers) {
    ClockScope clock(45000.25);
    EXPECT_EQ(AgeText(false, -9999.0), QString());
    EXPECT_EQ(AgeText(true, -9999.0), QString());
    EXPECT_EQ(AgeText(false, -9000.0), QStringLiteral("age unknown"));
    EXPECT_EQ(AgeText(true, -9000.0), QStringLiteral("age unknown"));
}

TEST(AgeText, ClockAges) {
    struct Case {
        double seconds;
        const char* longForm;
        const char* shortForm;
    };
    const double day = 86400.0;
    const std::vector<Case> cases = {
        {0, "0:00:00", "0:00:00"},
        {9, "0:00:09", "0:00:09"},
        {3599, "0:59:59", "0:59:59"},
        {26 * 3600 + 3 * 60 + 4, "1 day 2:03:05", "1 day 2:03"}, // the counted day is a little longer
        {3 * day, "3 days 0:00:02", "3 days 0:00"},
        {10 * day + 5 * 3600, "10 days 5:00:06", "10 days 5:00"},
        {-90, "0:01:30", "0:01:30"}, // the sign is lost when the hours are 0
        {-2 * 3600, "-2:00:00", "-2:00:00"},
        {-(26 * 3600 + 3 * 60 + 4), "-1 day 2:03:05", "-1 day 2:03"},
        {-3 * day, "-3 days 0:00:02", "-3 days 0:00"},
    };
    for (double now : {0.0, 45000.25}) {
        ClockScope clock(now);
        for (const Case& c : cases) {
            const double offset = OffsetForClockAge(now, c.seconds);
            EXPECT_EQ(AgeText(false, offset), QLatin1String(c.longForm)) << c.seconds << " at " << now;
            EXPECT_EQ(AgeText(true, offset), QLatin1String(c.shortForm)) << c.seconds << " at " << now;
        }
    }
}

TEST(AgeText, CountedInUnitsOfTheFactor) {
    ClockScope clock(0.0);
    // Exactly 86,400 counted seconds is a little less than a clock day and shows one day.
    EXPECT_EQ(AgeText(false, 86400 * kUnit), QStringLiteral("1 day 0:00:00"));
    EXPECT_EQ(AgeText(false, 86399 * kUnit), QStringLiteral("23:59:59"));
    EXPECT_EQ(AgeText(false, (26 * 3600 + 3 * 60 + 4) * kUnit), QStringLiteral("1 day 2:03:04"));
    EXPECT_EQ(AgeText(false, 3 * 86400 * kUnit), QStringLiteral("3 days 0:00:00"));
    // Rounding to the nearest counted second.
    EXPECT_EQ(AgeText(false, 4.4 * kUnit), QStringLiteral("0:00:04"));
    EXPECT_EQ(AgeText(false, 4.6 * kUnit), QStringLiteral("0:00:05"));
}

TEST(AgeText, DamagedOffsetsGiveSomeText) {
    ClockScope clock(45000.0);
    for (double offset :
         {1e300, -1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(AgeText(false, offset).isEmpty());
    }
}
