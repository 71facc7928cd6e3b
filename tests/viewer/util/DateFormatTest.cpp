#include "viewer/util/DateFormat.h"

#include <gtest/gtest.h>

using namespace vexa;

TEST(DateFormat, FixedStyleWithLeadingZeros) {
    DateTime value = 0;
    ASSERT_TRUE(TryEncodeDateTime({2026, 3, 7, 9, 5, 2}, value));
    EXPECT_EQ(FormatShortDate(value), QStringLiteral("03/07/2026"));
    EXPECT_EQ(FormatLongTime(value), QStringLiteral("09:05:02"));
    EXPECT_EQ(FormatDateTimeText(value), QStringLiteral("03/07/2026 09:05:02"));
    ASSERT_TRUE(TryEncodeDateTime({2026, 12, 31, 0, 0, 0}, value));
    EXPECT_EQ(FormatDateTimeText(value), QStringLiteral("12/31/2026"));
}
