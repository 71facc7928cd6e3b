#include "viewer/util/RetryDelay.h"

#include <gtest/gtest.h>
#include <vector>

namespace vexa {
namespace {

TEST(RetryDelay, GrowsThenStaysAtAMinute) {
    RetryDelay delay;
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        seen.push_back(delay.next());
    }
    EXPECT_EQ(seen, (std::vector<int>{5, 10, 20, 40, 60, 60, 60, 60}));
}

TEST(RetryDelay, StartsOverAfterReset) {
    RetryDelay delay;
    delay.next();
    delay.next();
    delay.next();
    delay.reset();
    EXPECT_EQ(delay.next(), 5);
    EXPECT_EQ(delay.next(), 10);
}

} // namespace
} // namespace vexa
