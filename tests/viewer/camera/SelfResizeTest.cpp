#include "viewer/camera/SelfResize.h"

#include <gtest/gtest.h>

using namespace vexa;

TEST(SelfResize, NestedChangeKeepsPaintingAndBusyHeldUntilTheOuterOneEnds) {
    QWidget window;
    bool busy = false;
    {
        const SelfResize outer(window, busy);
        {
            const SelfResize inner(window, busy);
            EXPECT_TRUE(busy);
            EXPECT_FALSE(window.updatesEnabled());
        }
        EXPECT_TRUE(busy);
        EXPECT_FALSE(window.updatesEnabled());
    }
    EXPECT_FALSE(busy);
    EXPECT_TRUE(window.updatesEnabled());
}

// A change that leaves painting alone still sets the busy flag, and inside one that holds it
// back, painting stays held until the outer one ends.
TEST(SelfResize, AChangeThatLeavesPaintingAloneOnlySetsBusy) {
    QWidget window;
    bool busy = false;
    {
        const SelfResize change(window, busy, SelfResize::Painting::Left);
        EXPECT_TRUE(busy);
        EXPECT_TRUE(window.updatesEnabled());
    }
    EXPECT_FALSE(busy);
    {
        const SelfResize outer(window, busy);
        {
            const SelfResize inner(window, busy, SelfResize::Painting::Left);
            EXPECT_FALSE(window.updatesEnabled());
        }
        EXPECT_TRUE(busy);
        EXPECT_FALSE(window.updatesEnabled());
    }
    EXPECT_FALSE(busy);
    EXPECT_TRUE(window.updatesEnabled());
}
