#include "viewer/util/KeepOnScreen.h"

#include <gtest/gtest.h>
#include <vector>

using namespace vexa;

TEST(KeepOnScreen, PullsWindowsBackOntoTheScreen) {
    const QSize screen(1280, 900);
    struct Case {
        const char* what;
        QRect in;
        QRect out;
    };
    const std::vector<Case> cases = {
        {"inside stays", QRect(100, 50, 385, 369), QRect(100, 50, 385, 369)},
        {"touching the edges stays", QRect(895, 531, 385, 369), QRect(895, 531, 385, 369)},
        {"past the bottom right", QRect(1200, 800, 385, 369), QRect(895, 531, 385, 369)},
        {"past the top left", QRect(-50, -20, 385, 369), QRect(0, 0, 385, 369)},
        {"larger than the screen keeps its top left on it", QRect(300, 300, 1500, 1000), QRect(0, 0, 1500, 1000)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeepOnScreen(c.in, screen), c.out) << c.what;
    }
}
