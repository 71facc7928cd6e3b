#include "viewer/storage/CabIndexRules.h"

#include <climits>
#include <gtest/gtest.h>

using namespace vexa::cabindex;

TEST(CabIndexRules, Insert) {
    // New cabinet at position 3.
    EXPECT_EQ(AfterInsert(2, 3), 2);
    EXPECT_EQ(AfterInsert(3, 3), 4);
    EXPECT_EQ(AfterInsert(7, 3), 8);
    EXPECT_EQ(AfterInsert(-1, 0), -1);
}

TEST(CabIndexRules, DeleteDropsTheSubTreeAndShiftsLaterCabinets) {
    // Cabinet 2 with sub-tree up to 4.
    struct Case {
        int cabIndex;
        std::optional<int> expected;
    };
    for (const Case& c : {Case{-1, -1}, Case{1, 1}, Case{2, std::nullopt}, Case{3, std::nullopt}, Case{4, std::nullopt},
                          Case{5, 2}, Case{9, 6}}) {
        EXPECT_EQ(AfterDelete(c.cabIndex, 2, 4), c.expected) << c.cabIndex;
    }
    // A single cabinet without children.
    EXPECT_EQ(AfterDelete(0, 0, 0), std::nullopt);
    EXPECT_EQ(AfterDelete(1, 0, 0), 0);
}

TEST(CabIndexRules, MoveFollowsTheNodes) {
    // Tree A(0) B(1) C(2) D(3); B moved behind D: now A D B C? Take B with child C moved to the
    // end: new order A(old 0) D(old 3) B(old 1) C(old 2).
    const std::vector<std::int32_t> oldPositions = {0, 3, 1, 2};
    EXPECT_EQ(AfterMove(0, oldPositions), 0);
    EXPECT_EQ(AfterMove(1, oldPositions), 2);
    EXPECT_EQ(AfterMove(2, oldPositions), 3);
    EXPECT_EQ(AfterMove(3, oldPositions), 1);
    // A position no node had goes to the first cabinet.
    EXPECT_EQ(AfterMove(-1, oldPositions), 0);
    EXPECT_EQ(AfterMove(17, oldPositions), 0);
}

TEST(CabIndexRules, SelectedCamerasMove) {
    EXPECT_EQ(AfterCamerasMoved(2, true, 2, 5), 5);
    EXPECT_EQ(AfterCamerasMoved(2, false, 2, 5), 2); // not selected
    EXPECT_EQ(AfterCamerasMoved(3, true, 2, 5), 3);  // another cabinet
    EXPECT_EQ(AfterCamerasMoved(-1, false, 2, 5), 0);
    EXPECT_EQ(AfterCamerasMoved(-1, true, -1, 5), 5);
}

TEST(CabIndexRules, ImportHangsBelowTheNewCabinet) {
    // Four existing cabinets; the new one is 4, the imported cabinet k is 5 + k.
    EXPECT_EQ(AfterImport(0, 4), 5);
    EXPECT_EQ(AfterImport(2, 4), 7);
}

TEST(CabIndexRules, DamagedValuesDoNotOverflow) {
    EXPECT_EQ(AfterInsert(INT_MAX, 0), INT_MIN);
    EXPECT_EQ(AfterDelete(INT_MIN, 0, 0), INT_MIN);
    EXPECT_EQ(AfterImport(INT_MAX, 3), INT_MIN + 3);
}
