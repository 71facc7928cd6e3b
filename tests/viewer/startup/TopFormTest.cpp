#include "viewer/startup/TopForm.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace vexa;

TEST(TTopForm, RestoreBringsAMinimizedMainWindowBackToNormal) {
    QWidget main;
    main.showMinimized();
    bool inTray = false;
    TTopForm top([&] { return &main; }, [&] { return inTray; });
    top.restoreRequest();
    EXPECT_FALSE(main.isMinimized());
    EXPECT_TRUE(main.isVisible());
}

TEST(TTopForm, RestoreLeavesTheTrayAlone) {
    QWidget main; // hidden, as in the tray
    bool inTray = true;
    TTopForm top([&] { return &main; }, [&] { return inTray; });
    top.restoreRequest();
    EXPECT_FALSE(main.isVisible());
}

TEST(TTopForm, RequestBeforeTheMainWindowExistsIsHarmless) {
    TTopForm top([] { return nullptr; }, [] { return false; });
    top.restoreRequest();
}
