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
