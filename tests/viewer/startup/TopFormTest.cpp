/*
 * Sends restore requests to the form and looks at what they do to a real QWidget. The form gets
 * callables for the main window and the tray state instead of values, so a test can change a
 * captured variable between two requests and see the second one act on the new state. A hidden
 * restore, once set, can claim a request before the main window is touched.
 */
#include "viewer/startup/TopForm.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace vexa;

TEST(TTopForm, RestoreBringsAMinimizedMainWindowBackToNormal) {
    QWidget main;
    main.showMinimized();
    ASSERT_TRUE(main.isMinimized());
    bool inTray = false;
    TTopForm top([&] { return &main; }, [&] { return inTray; });
    top.restoreRequest();
    EXPECT_FALSE(main.isMinimized());
    EXPECT_TRUE(main.isVisible());
}

TEST(TTopForm, RestoreLeavesTheTrayAlone) {
    // In the tray the main window is minimized and hidden: a restore would show it again.
    QWidget main;
    main.showMinimized();
    main.hide();
    bool inTray = true;
    TTopForm top([&] { return &main; }, [&] { return inTray; });
    top.restoreRequest();
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(main.isMinimized());

    inTray = false; // the same window out of the tray is restored
    top.restoreRequest();
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(main.isMinimized());
}

TEST(TTopForm, ARequestBeforeTheMainWindowExistsIsDroppedAndALaterOneFindsIt) {
    std::unique_ptr<QWidget> main;
    int asked = 0;
    TTopForm top(
        [&] {
            // Counts the lookups: a pointer kept from the first request would still be null at the
            // second.
            ++asked;
            return main.get();
        },
        [] { return false; });
    top.restoreRequest();
    EXPECT_EQ(asked, 1);

    main = std::make_unique<QWidget>();
    main->showMinimized();
    top.restoreRequest();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(main->isMinimized());
    EXPECT_TRUE(main->isVisible());
}

TEST(TTopForm, TheHiddenRestoreIsAskedFirstAndTakesTheRequestWhenItSaysSo) {
    QWidget main;
    main.showMinimized();
    bool taken = true;
    int asked = 0;
    TTopForm top([&] { return &main; }, [] { return false; });
    top.SetHiddenRestore([&] {
        ++asked;
        return taken;
    });
    top.restoreRequest();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(main.isMinimized()); // the hidden restore answered for the group

    taken = false;
    // With the hook now declining, the same request falls through to the main window.
    top.restoreRequest();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(main.isMinimized());
}
