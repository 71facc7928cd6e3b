/*
 * Drives a WindowGroup over three plain widgets, a main window and two cameras, and checks what
 * hiding, minimizing and restoring do to them. The group reaches the test through its hooks: it
 * asks for the camera windows and settings, reports an exit, and runs the password form, which the
 * fixture answers from a queue instead of showing a dialog. Message boxes land in a scripted
 * recorder. Tests set the settings, tray availability and answers first, then call the group and
 * compare window states, question counts and boxes.
 */
#include "viewer/mainwindow/WindowGroup.h"

#include "tests/support/TestEnvironment.h"
#include "viewer/controls/ModalResult.h"
#include "viewer/mainwindow/TrayIcon.h"
#include "viewer/storage/SettingsRecord.h"
#include "viewer/storage/TrayPassword.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace vexa;

namespace {

// A main window and two camera windows, as the group sees them.
class WindowGroupTest : public ::testing::Test {
protected:
    // The availability lambda reads trayAvailable_ at each call, so a test can still take the tray
    // away after SetUp.
    void SetUp() override {
        TrayIcon::SetAvailabilityForTest([this] { return trayAvailable_; });
        settings_.CIncludeMain = true;
        for (auto* w : {&main_, &camA_, &camB_}) {
            w->resize(120, 90);
            w->show();
        }
        WindowGroup::Hooks hooks;
        // The hooks hand out pointers and references into the fixture, so the group must not
        // outlive it.
        hooks.cameraWindows = [this] { return std::vector<QWidget*>{&camA_, &camB_}; };
        hooks.settings = [this]() -> const SettingsRecord& { return settings_; };
        hooks.exit = [this] { ++exits_; };
        // Stands in for the modal dialog and runs entirely inside the group's call. It counts the
        // question, lets whileAsking_ interfere, then takes the next queued answer.
        hooks.runPassForm = [this](TPassForm& form) {
            ++runs_;
            EXPECT_TRUE(form.Edit1->text().isEmpty()) << "each question starts with an empty edit";
            if (whileAsking_) {
                whileAsking_(form);
            }
            // With the queue used up the question is cancelled, so a group that asks more often
            // than expected ends its loop and shows up as a wrong runs_ count.
            if (answers_.empty()) {
                return int(mrCancel);
            }
            const QString entered = answers_.front();
            answers_.erase(answers_.begin());
            // Null and empty differ here: QString() cancels, while QStringLiteral("") is entered
            // as an empty password and confirmed with OK.
            if (entered.isNull()) {
                return int(mrCancel);
            }
            form.Edit1->setText(entered);
            return int(mrOk);
        };
        group_ = std::make_unique<WindowGroup>(main_, std::move(hooks));
    }
    void TearDown() override {
        // The group goes first, while the availability lambda that captures this fixture is still
        // installed; then the override is removed so that no later test calls into a dead object.
        group_.reset();
        TrayIcon::SetAvailabilityForTest(nullptr);
    }

    // Qt counts a minimized window as visible, so this also holds for minimized windows. Tests
    // that care about the difference check isMinimized as well.
    bool allVisible() const { return main_.isVisible() && camA_.isVisible() && camB_.isVisible(); }
    bool noneVisible() const { return !main_.isVisible() && !camA_.isVisible() && !camB_.isVisible(); }
    // Each box becomes "caption: text", so a test can filter the list by a word from either part.
    QStringList boxes() const {
        QStringList out;
        for (const platform::MessageRequest& r : messages_.asked()) {
            out << r.caption + QStringLiteral(": ") + r.text;
        }
        return out;
    }

    test::ScriptedMessages messages_;
    SettingsRecord settings_;
    bool trayAvailable_ = true;
    QWidget main_, camA_, camB_;
    std::unique_ptr<WindowGroup> group_;
    std::vector<QString> answers_; // a null text cancels
    // Runs while the question is open, before its answer is taken; lets a test act on the group in
    // the middle of Restore.
    std::function<void(TPassForm&)> whileAsking_;
    int runs_ = 0;
    int exits_ = 0;
};

const QString kWrong = QStringLiteral("The password you entered is incorrect.");

} // namespace

TEST_F(WindowGroupTest, ShrinkAndRestoreWithoutPassword) {
    // Minimized before the hiding, so that the restore has a state other than normal to bring
    // back.
    camB_.setWindowState(Qt::WindowMinimized);
    group_->ShrinkToTray();
    EXPECT_TRUE(noneVisible());
    EXPECT_TRUE(group_->InTray());
    EXPECT_TRUE(group_->Tray().IsAdded());
    EXPECT_EQ(group_->Tray().Icon()->toolTip(), QStringLiteral("Vexaview"));
    EXPECT_FALSE(group_->Tray().Icon()->icon().isNull());

    group_->Restore();
    EXPECT_EQ(runs_, 0); // no password set: nothing is asked
    EXPECT_TRUE(allVisible());
    EXPECT_TRUE(camB_.isMinimized()); // back in the state it was hidden in
    EXPECT_FALSE(group_->InTray());
    EXPECT_FALSE(group_->Tray().IsAdded());
    EXPECT_EQ(group_->PasswordDialog(), nullptr);
    EXPECT_TRUE(messages_.asked().isEmpty());
}

// Each case hides the group, restores it once and lets that one Restore ask until the answers
// match or cancel. For "wrong then right" the form runs twice, one error box appears and the
// windows return; for "wrong then cancel" the counts are the same but everything stays hidden.
TEST_F(WindowGroupTest, PasswordChecks) {
    struct Case {
        const char* what;
        QByteArray field;
        std::vector<QString> answers;
        bool restored;
        int wrongBoxes;
    };
    // Letters from several scripts show that ignoring case is not limited to ASCII; the ideographs
    // and the emoji have no case and must match as they are.
    const QString unicode = QStringLiteral("ÄÖÜ Ω Пароль 密码 🔑");
    const std::vector<Case> cases = {
        {"protected, right in other letter case",
         ProtectTrayPassword(unicode),
         {QStringLiteral("äöü ω пароль 密码 🔑")},
         true,
         0},
        {"protected, wrong then right", ProtectTrayPassword(unicode), {QStringLiteral("nope"), unicode}, true, 1},
        {"protected, wrong then cancel", ProtectTrayPassword(unicode), {QStringLiteral("nope"), QString()}, false, 1},
        {"protected, an empty entry is wrong", ProtectTrayPassword(unicode), {QStringLiteral(""), QString()}, false, 1},
        {"plain field of an earlier version", QByteArray("Secret"), {QStringLiteral("sECRET")}, true, 0},
        {"plain field, wrong twice",
         QByteArray("Secret"),
         {QStringLiteral("secret!"), QStringLiteral("s"), QString()},
         false,
         2},
    };
    for (const Case& c : cases) {
        settings_.TrayPassword = c.field;
        answers_ = c.answers;
        runs_ = 0;
        // The recorder keeps the boxes of all cases, so only those added after this count belong
        // to the current one.
        const qsizetype before = messages_.asked().size();
        group_->ShrinkToTray();
        ASSERT_TRUE(group_->InTray()) << c.what;
        group_->Restore();
        EXPECT_EQ(group_->InTray(), !c.restored) << c.what;
        EXPECT_EQ(group_->Tray().IsAdded(), !c.restored) << c.what;
        EXPECT_EQ(c.restored ? allVisible() : noneVisible(), true) << c.what;
        // Each queued answer must be used, and no question asked beyond them: a wrong entry leads
        // to another question, a right one or a cancel to none.
        EXPECT_EQ(runs_, static_cast<int>(c.answers.size())) << c.what;
        EXPECT_EQ(group_->PasswordDialog(), nullptr) << c.what;
        const QList<platform::MessageRequest> asked = messages_.asked().mid(before);
        ASSERT_EQ(asked.size(), c.wrongBoxes) << c.what;
        for (const platform::MessageRequest& box : asked) {
            EXPECT_EQ(box.text, kWrong);
            EXPECT_EQ(box.caption, QStringLiteral("Wrong Password"));
            EXPECT_EQ(box.icon, platform::MsgIcon::Error);
            EXPECT_EQ(box.owner, &main_);
        }
        if (!c.restored) {
            // Cancelled: everything stays in the tray, and the next click asks again.
            settings_.TrayPassword.clear();
            // With the password cleared this restore asks nothing, which also gives the next case
            // visible windows to start from.
            group_->Restore();
            ASSERT_TRUE(allVisible()) << c.what;
        }
    }
}

// Restore is called again from inside its own question. If the inner call asked too, the hook
// would be entered a second time and runs_ would pass 1.
TEST_F(WindowGroupTest, ClickWhileTheDialogIsOpenOnlyRaisesIt) {
    settings_.TrayPassword = ProtectTrayPassword(QStringLiteral("pw"));
    group_->ShrinkToTray();
    TPassForm* seen = nullptr;
    whileAsking_ = [&](TPassForm& form) {
        seen = &form;
        group_->Restore(); // the icon clicked again
        EXPECT_EQ(group_->PasswordDialog(), &form);
    };
    answers_ = {QStringLiteral("pw")};
    group_->Restore();
    EXPECT_EQ(runs_, 1);
    // Proves that the callback ran, without which its own check would have been skipped unnoticed.
    EXPECT_NE(seen, nullptr);
    EXPECT_TRUE(allVisible());
}

TEST_F(WindowGroupTest, IconClicksAndTrayMenu) {
    group_->ShrinkToTray();
    TrayIcon& tray = group_->Tray();
    EXPECT_EQ(tray.TrayPop->defaultAction(), tray.TrayRestore);
    QStringList items;
    for (const QAction* a : tray.TrayPop->actions()) {
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    EXPECT_EQ(items, (QStringList{QStringLiteral("&Restore"), QStringLiteral("-"), QStringLiteral("E&xit")}));

    // The signals are emitted by hand, so no real click or notification area is needed. Double and
    // middle clicks must leave the group hidden.
    emit tray.Icon()->activated(QSystemTrayIcon::DoubleClick);
    emit tray.Icon()->activated(QSystemTrayIcon::MiddleClick);
    // Gives a restore that was merely queued the chance to run before the group is checked as
    // still hidden.
    QCoreApplication::processEvents();
    EXPECT_TRUE(group_->InTray());

    emit tray.Icon()->activated(QSystemTrayIcon::Trigger); // a left click
    // Polls instead of checking at once, so it holds whether the click restores directly or
    // through the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(!group_->InTray(), 5000);
    EXPECT_TRUE(allVisible());

    group_->ShrinkToTray();
    tray.TrayRestore->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!group_->InTray(), 5000);

    group_->ShrinkToTray();
    tray.TrayExit->trigger();
    // The exit hook only counts, so the test goes on and can see that the menu item asked for
    // exactly one exit.
    QTRY_COMPARE_WITH_TIMEOUT(exits_, 1, 5000);
}

// No password is set here, which is what makes minimizing acceptable; with one the group is hidden
// instead, as the last test shows.
TEST_F(WindowGroupTest, WithoutATrayTheGroupIsMinimizedAndTheUserToldOnce) {
    trayAvailable_ = false;
    group_->ShrinkToTray();
    EXPECT_FALSE(group_->InTray());
    EXPECT_FALSE(group_->Tray().IsAdded());
    EXPECT_TRUE(group_->AllMinimized());
    for (QWidget* w : {&main_, &camA_, &camB_}) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->isMinimized());
    }
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_TRUE(messages_.asked().front().text.contains(QStringLiteral("no notification area")));
    EXPECT_EQ(messages_.asked().front().owner, &main_);

    // Leaves the minimized state first, so the second shrink does the whole work again and only
    // the message is left out.
    group_->RestoreTopAll(main_);
    group_->ShrinkToTray();
    EXPECT_EQ(messages_.asked().size(), 1); // said once
    EXPECT_TRUE(main_.isMinimized());
}

// MinAllHide decides whether the cameras are hidden as well as minimized. The main window stays
// visible in both rounds, since restoring it is the way back.
TEST_F(WindowGroupTest, MinimizeAllAndLeavingIt) {
    for (const bool hide : {false, true}) {
        settings_.MinAllHide = hide;
        group_->MinimizeAll();
        EXPECT_TRUE(group_->AllMinimized());
        EXPECT_TRUE(main_.isVisible() && main_.isMinimized());
        for (QWidget* camera : {&camA_, &camB_}) {
            EXPECT_TRUE(camera->isMinimized()) << hide;
            EXPECT_EQ(camera->isVisible(), !hide) << hide;
        }
        // The user restores the main window: the group leaves the state.
        main_.setWindowState(Qt::WindowNoState);
        EXPECT_FALSE(group_->AllMinimized()) << hide;
        EXPECT_TRUE(camA_.isVisible() && camB_.isVisible()) << hide;
        group_->RestoreTopAll(main_);
    }
}

// The calling camera window brings back both cameras in either case; the main window follows only
// when CIncludeMain is set.
TEST_F(WindowGroupTest, RestoreTopAllFromACameraWindow) {
    for (const bool includeMain : {false, true}) {
        settings_.CIncludeMain = includeMain;
        group_->MinimizeAll();
        group_->RestoreTopAll(camB_);
        EXPECT_FALSE(group_->AllMinimized());
        EXPECT_FALSE(camA_.isMinimized());
        EXPECT_FALSE(camB_.isMinimized());
        EXPECT_EQ(main_.isMinimized(), !includeMain) << includeMain;
        // After the round without the main window it is still minimized, so it is put back by hand
        // before the next.
        main_.setWindowState(Qt::WindowNoState);
    }
}

TEST_F(WindowGroupTest, RealNotificationArea) {
    // Removes the fixture's override, so the group asks the real desktop.
    TrayIcon::SetAvailabilityForTest(nullptr);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        GTEST_SKIP() << "this desktop has no notification area";
    }
    group_->ShrinkToTray();
    EXPECT_TRUE(group_->InTray());
    EXPECT_TRUE(group_->Tray().Icon()->isVisible());
    group_->Restore();
    EXPECT_TRUE(allVisible());
    EXPECT_FALSE(group_->Tray().Icon()->isVisible());
}

TEST_F(WindowGroupTest, WithoutATrayAPasswordHidesTheGroupAndOnlyTheHiddenRestoreAsksForIt) {
    trayAvailable_ = false;
    settings_.TrayPassword = ProtectTrayPassword(QStringLiteral("secret"));
    EXPECT_FALSE(group_->RestoreHiddenWithoutTray()); // nothing hidden yet: not taken

    group_->ShrinkToTray();
    EXPECT_TRUE(noneVisible()); // not minimized, where anyone could restore them
    EXPECT_TRUE(group_->InTray());
    EXPECT_FALSE(group_->Tray().IsAdded());
    EXPECT_FALSE(group_->AllMinimized());
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_TRUE(messages_.asked().front().text.contains(QStringLiteral("hidden")));
    EXPECT_TRUE(messages_.asked().front().text.contains(QStringLiteral("Start Vexaview again")));

    // The second start: a wrong password and Cancel keep everything hidden.
    answers_ = {QStringLiteral("wrong"), QString()};
    // The result says that the call was taken by a hidden group, not that the windows came back:
    // it is true here although the password was wrong and then cancelled.
    EXPECT_TRUE(group_->RestoreHiddenWithoutTray());
    EXPECT_EQ(runs_, 2);
    EXPECT_TRUE(noneVisible());
    EXPECT_TRUE(group_->InTray());

    answers_ = {QStringLiteral("secret")};
    EXPECT_TRUE(group_->RestoreHiddenWithoutTray());
    EXPECT_TRUE(allVisible());
    EXPECT_FALSE(group_->InTray());
    EXPECT_FALSE(group_->RestoreHiddenWithoutTray());

    group_->ShrinkToTray();
    EXPECT_TRUE(noneVisible());
    // The wrong password above added a box of its own, so only those that mention the hiding are
    // counted.
    EXPECT_EQ(boxes().filter(QStringLiteral("hidden")).size(), 1); // said once
}
