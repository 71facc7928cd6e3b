#include "platform/Random.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Random, StaysInRangeAndIsRepeatableForOneSeed) {
    SeedRandom(42);
    std::vector<int> first;
    for (int i = 0; i < 1000; ++i) {
        const int r = RandomInt(32000);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 32000);
        first.push_back(r);
    }
    SeedRandom(42);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(RandomInt(32000), first[i]);
    }
    EXPECT_EQ(RandomInt(0), 0);
}

TEST(Random, TestSourceReplacesTheGenerator) {
    SetRandomForTest([](int range) { return range - 1; });
    EXPECT_EQ(RandomInt(10), 9);
    SetRandomForTest(nullptr);
}
