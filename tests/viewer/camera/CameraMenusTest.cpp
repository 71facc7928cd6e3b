/*
 * Checks CameraMenus without a viewer around it, looking up its menu items by object name in a
 * bare window. The fixture's handler only logs, so after a click or a key the tests can read which
 * command arrived and which check state the handler saw. Many commands have two items, one in the
 * menu bar and one in the popup, and the tests click or read either twin to show that both follow
 * one state.
 */
#include "viewer/camera/CameraMenus.h"

#include "tests/support/WindowControls.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <gtest/gtest.h>

namespace vexa {
namespace {

using test::MenuItem;

// The menus alone, with a handler that logs each command and the check it found.
class CameraMenusTest : public ::testing::Test {
protected:
    QWidget window_;
    // Declared before menus_ because the handler writes here: the log is built before the menus
    // and destroyed after them.
    std::vector<std::pair<CameraCommand, bool>> calls_;
    // The handler reads menus_ itself, so it can run only once the menus are built. Checked() is
    // asked during the call, which records the state a real handler would decide from.
    CameraMenus menus_{window_,
                       [this](CameraCommand command) { calls_.emplace_back(command, menus_.Checked(command)); }};
};

// One table covers both sets of items. Twins share a caption except for Resizable, whose popup
// mnemonic is E, as PRefreshNow already uses R.
TEST_F(CameraMenusTest, CarryTheirCaptionsChecksAndShortcut) {
    struct Item {
        const char* name;
        const char* caption;
        bool checkable;
    };
    const Item items[] = {
        {"ShrinkToTray1", "&Shrink To Tray", false},
        {"MSaveAs", "Save &As...", false},
        {"MRefreshNow", "&Refresh Now", false},
        {"MAutoSave", "A&uto Save", true},
        {"MHomepage", "&Website", false},
        {"MProperties", "&Properties...", false},
        {"MTimeLapse", "Make Time-&lapse...", false},
        {"Close1", "&Close", false},
        {"MThumbnailSize", "&Thumbnail Size", true},
        {"MOriginalSize", "&Original Size", true},
        {"MResizable", "&Resizable", true},
        {"MMenu", "&Menu", true},
        {"MBrightnessControl", "&Gamma Control", true},
        {"MStatusLines", "&Status Lines", true},
        {"MContents", "&Contents", false},
        {"MAbout", "&About", false},
        {"PSaveAs", "Save &As...", false},
        {"PRefreshNow", "&Refresh Now", false},
        {"PAutoSave", "A&uto Save", true},
        {"Website1", "&Website", false},
        {"PProperties", "&Properties...", false},
        {"PTimeLapse", "Make Time-&lapse...", false},
        {"PExit", "&Close", false},
        {"PThumbnailSize", "&Thumbnail Size", true},
        {"POriginalSize", "&Original Size", true},
        {"PResizable", "R&esizable", true},
        {"PMenu", "&Menu", true},
        {"PBrightnessControl", "&Gamma Control", true},
        {"PStatusLines", "&Status Lines", true},
    };
    for (const Item& item : items) {
        const QAction* action = MenuItem(window_, item.name);
        // Stops the test here, since the next lines dereference the action.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromLatin1(item.caption));
        EXPECT_EQ(action->isCheckable(), item.checkable) << item.caption;
    }
    EXPECT_EQ(MenuItem(window_, "ShrinkToTray1")->shortcut(), QKeySequence(Qt::Key_F12));
    EXPECT_EQ(MenuItem(window_, "Close1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    EXPECT_EQ(test::Control<QMenu>(window_, "MCamera")->title(), "&Camera");
    EXPECT_EQ(test::Control<QMenu>(window_, "MView")->title(), "&View");
    EXPECT_EQ(test::Control<QMenu>(window_, "MHelp")->title(), "&Help");
}

// The handler decides from the state before the click, whichever menu the click came from:
// Qt's own flip of the clicked item (and of its radio neighbours) is undone first.
TEST_F(CameraMenusTest, AClickReachesTheHandlerWithTheChecksAsTheyWereBeforeIt) {
    // Start with one size and Auto Save checked, so that the cases cover clicks on checked and on
    // unchecked items.
    menus_.CheckSize(CameraCommand::OriginalSize);
    menus_.SetChecked(CameraCommand::AutoSave, true);
    struct Case {
        const char* item;
        CameraCommand command;
        bool checkedBefore;
    } const cases[] = {
        {"PAutoSave", CameraCommand::AutoSave, true},
        {"MAutoSave", CameraCommand::AutoSave, true},
        {"PThumbnailSize", CameraCommand::ThumbnailSize, false},
        {"MResizable", CameraCommand::Resizable, false},
        {"POriginalSize", CameraCommand::OriginalSize, true},
        {"MStatusLines", CameraCommand::StatusLines, false},
    };
    // The logging handler sets no checks, so each case starts from the same state and their order
    // doesn't matter.
    for (const Case& c : cases) {
        calls_.clear();
        // For a checkable item, trigger() flips the check before it signals. PAutoSave goes from
        // true to false, is put back, and the handler logs true.
        MenuItem(window_, c.item)->trigger();
        // Exactly one entry also shows that undoing the flip doesn't reach the handler as a second
        // command.
        ASSERT_EQ(calls_.size(), 1u) << c.item;
        EXPECT_EQ(calls_[0].first, c.command) << c.item;
        EXPECT_EQ(calls_[0].second, c.checkedBefore) << c.item;
        // Nothing changed but what the handler sets: the twins still agree.
        for (const auto& [menu, popup] : {std::pair{"MAutoSave", "PAutoSave"},
                                          {"MThumbnailSize", "PThumbnailSize"},
                                          {"MOriginalSize", "POriginalSize"},
                                          {"MResizable", "PResizable"}}) {
            EXPECT_EQ(MenuItem(window_, menu)->isChecked(), MenuItem(window_, popup)->isChecked())
                << c.item << ": " << menu;
        }
        // Agreement alone would also hold if both twins had flipped, so the two starting checks
        // are read directly. After PThumbnailSize, for instance, Original Size must be checked
        // again.
        EXPECT_TRUE(MenuItem(window_, "MOriginalSize")->isChecked()) << c.item;
        EXPECT_TRUE(MenuItem(window_, "PAutoSave")->isChecked()) << c.item;
    }
}

TEST_F(CameraMenusTest, ChecksAndEnabledStatesGoToBothTwins) {
    menus_.CheckSize(CameraCommand::Resizable);
    EXPECT_TRUE(MenuItem(window_, "PResizable")->isChecked());
    EXPECT_FALSE(MenuItem(window_, "MOriginalSize")->isChecked());
    // Resizable was checked just above, so this step shows that choosing a size clears the
    // previous one in both menus.
    menus_.CheckSize(CameraCommand::ThumbnailSize);
    EXPECT_TRUE(MenuItem(window_, "MThumbnailSize")->isChecked());
    EXPECT_FALSE(MenuItem(window_, "PResizable")->isChecked());
    menus_.SetEnabled(CameraCommand::SaveAs, false);
    EXPECT_FALSE(MenuItem(window_, "MSaveAs")->isEnabled());
    EXPECT_FALSE(MenuItem(window_, "PSaveAs")->isEnabled());
}

TEST_F(CameraMenusTest, HiddenMenusKeepTheirItemsAndKeys) {
    menus_.ShowMenus(false);
    EXPECT_FALSE(menus_.MenusShown());
    // RunKey returns whether an item owns the key. F12 and Ctrl+W do, while F11 belongs to none
    // and returns false.
    EXPECT_TRUE(menus_.RunKey(QKeySequence(Qt::Key_F12)));
    EXPECT_TRUE(menus_.RunKey(QKeySequence(Qt::CTRL | Qt::Key_W)));
    EXPECT_FALSE(menus_.RunKey(QKeySequence(Qt::Key_F11)));
    // Three keys but two entries: the unmatched F11 must not reach the handler.
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[0].first, CameraCommand::ShrinkToTray);
    EXPECT_EQ(calls_[1].first, CameraCommand::Close);
    menus_.ShowMenus(true);
    QStringList titles;
    // The bar holds one action per menu, whose text is the menu's title, so this list checks both
    // that the menus are back and their order.
    for (const QAction* menu : menus_.Bar().actions()) {
        titles << menu->text();
    }
    EXPECT_EQ(titles, QStringList({"&Camera", "&View", "&Help"}));
}

} // namespace
} // namespace vexa
