/*
 * Drives the setup program's main window and its folder picker as a user would, and checks the
 * fields, the focus, the signals and the files on disk afterwards. The main window runs against a
 * source folder and target paths supplied by the fixture. Installing completes within the button's
 * click, hides the main window and opens a separate finished window, whose closing makes the main
 * window emit `ended`. Problem and picker windows are modal, so each test queues a timer or
 * scripted presses before the click that opens them.
 */
#include "installer/kit/FinishedWindow.h"
#include "installer/kit/KitButton.h"
#include "installer/kit/KitFlavor.h"
#include "installer/kit/Presses.h"
#include "installer/kit/ProblemWindow.h"
#include "installer/kit/TypingLimit.h"
#include "installer/setup/DefaultFolder.h"
#include "installer/setup/FolderPicker.h"
#include "installer/setup/SetupMainWindow.h"

#include "platform/gui/WindowBounds.h"

#include "tests/installer/InstallFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using installer::SetupMainWindow;
using vexa::test::InstallFixture;

class SetupWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<SetupMainWindow>(fixture_.source());
        window_->show();
        // QApplication::focusWidget returns null while no window of the program is active, and
        // activation is asynchronous, so the focus checks depend on this wait.
        QApplication::setActiveWindow(window_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }
    // Also called by hand between the rounds of the Enter test, so it has to work more than once
    // per test. An install leaves its finished window open with no owner in the test, hence the
    // search through the top-level widgets. That list is a copy, so deleting while walking it does
    // not disturb the loop.
    void TearDown() override {
        installer::SetPresses({});
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<installer::FinishedWindow*>(top)) {
                delete top;
            }
        }
    }

    QString focusName() const {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QString();
    }

    // Declared before the window so that it is destroyed after it: the window never outlives the
    // fixture it was given its source folder from.
    InstallFixture fixture_;
    std::unique_ptr<SetupMainWindow> window_;
};

TEST_F(SetupWindowTest, StartsWithInstallFocusedBothBoxesTickedAndTheDefaults) {
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Setup - Vexaview 2.2"));
    EXPECT_EQ(platform::OuterFromClient(window_->rect(), platform::FrameKind::Dialog).size(), QSize(354, 318));
    EXPECT_EQ(focusName(), QStringLiteral("Install"));
    EXPECT_TRUE(window_->startMenuBox()->isChecked());
    EXPECT_TRUE(window_->desktopBox()->isChecked());
    EXPECT_EQ(window_->shortcutField()->text(), QStringLiteral("Vexaview 2.2"));
    EXPECT_EQ(installer::TypingLimitOf(window_->shortcutField()), 100);
    EXPECT_EQ(window_->folderField()->text(), installer::DefaultFolder());
    EXPECT_EQ(installer::TypingLimitOf(window_->folderField()), 300);
}

TEST_F(SetupWindowTest, EveryTextSpeaksOfThisDesktop) {
    EXPECT_EQ(window_->startMenuBox()->text(), QStringLiteral("Add shortcut to the applications menu."));
    QStringList texts = SetupMainWindow::IntroLines();
    texts << window_->startMenuBox()->text() << window_->desktopBox()->text();
    texts << installer::FinishedWindow(installer::SetupFlavor(), QStringLiteral("/opt/v/Vexaview.exe")).lines();
    for (const auto kind : {installer::ProblemKind::CannotCreateFolder, installer::ProblemKind::NotEnoughSpace,
                            installer::ProblemKind::ExistingCopy, installer::ProblemKind::CannotFindFile,
                            installer::ProblemKind::CannotCopyFile}) {
        texts << installer::ProblemLines(kind, QStringLiteral("/opt/v/"));
    }
    EXPECT_TRUE(vexa::test::SpeaksOfThisDesktop(texts));
    // The lines are joined with spaces so that the phrase is found even where it is broken over
    // two lines.
    EXPECT_TRUE(texts.join(QLatin1Char(' ')).contains(QStringLiteral("from the applications menu or the desktop")));
}

TEST_F(SetupWindowTest, EnterPressesInstallUnlessAnotherButtonHasTheFocus) {
    struct Case {
        const char* focus;
        const char* outcome; // "installed", "ended" or "picked"
    };
    const Case cases[] = {{"Install", "installed"},      {"StartMenuBox", "installed"}, {"DesktopBox", "installed"},
                          {"ShortcutName", "installed"}, {"Folder", "installed"},       {"Cancel", "ended"},
                          {"Browse", "picked"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        // Every round needs a new window, because the round before has installed, ended or changed
        // the folder field. The window from SetUp is dropped in the first round.
        window_ = std::make_unique<SetupMainWindow>(fixture_.source());
        window_->show();
        QApplication::setActiveWindow(window_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        // Each case has a folder of its own, so an UnInstall.exe left by an earlier round cannot
        // satisfy the file check below.
        const QString folder = fixture_.target(QString::fromLatin1(c.focus));
        installer::SetFieldText(window_->folderField(), folder);
        QSignalSpy ended(window_.get(), &SetupMainWindow::ended);
        // Browse opens a modal picker that would wait for a user. The queued entries fill its
        // field and press OK, and the chosen text then shows up in the main window.
        if (QByteArray(c.outcome) == "picked") {
            installer::SetPresses({QStringLiteral("Field=/picked/"), QStringLiteral("OK")});
        }
        QWidget* focus = window_->findChild<QWidget*>(QString::fromLatin1(c.focus));
        ASSERT_NE(focus, nullptr);
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Return);
        // Exactly one outcome is reported, with the install tested first. "nothing" appears in no
        // case, so a key press without effect fails the comparison.
        const QString outcome = window_->installed() ? QStringLiteral("installed")
                                : ended.count() == 1 ? QStringLiteral("ended")
                                : window_->folderField()->text() == QStringLiteral("/picked/")
                                    ? QStringLiteral("picked")
                                    : QStringLiteral("nothing");
        EXPECT_EQ(outcome, QString::fromLatin1(c.outcome));
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("/UnInstall.exe")), outcome == QStringLiteral("installed"));
        installer::SetPresses({});
        TearDown();
    }
}

TEST_F(SetupWindowTest, TabRunsTheCycleBothWays) {
    const QStringList forward{QStringLiteral("StartMenuBox"), QStringLiteral("DesktopBox"),
                              QStringLiteral("ShortcutName"), QStringLiteral("Folder"),
                              QStringLiteral("Browse"),       QStringLiteral("Install"),
                              QStringLiteral("Cancel")};
    // Starting from the last widget makes the first Tab prove the wrap to StartMenuBox. Seven
    // steps later the focus is back on Cancel, where the backward check begins.
    window_->cancelButton()->setFocus();
    for (const QString& expected : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focusName(), expected);
    }
    // From Cancel backwards is Install, and from the first box backwards is Cancel.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusName(), QStringLiteral("Install"));
    window_->startMenuBox()->setFocus();
    // Qt delivers Shift+Tab as Key_Backtab, not as Key_Tab with a modifier.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusName(), QStringLiteral("Cancel"));
}

TEST_F(SetupWindowTest, CancelAndTheCloseBoxEndTheProgram) {
    QSignalSpy ended(window_.get(), &SetupMainWindow::ended);
    window_->cancelButton()->click();
    EXPECT_EQ(ended.count(), 1);
    // The object outlives the first ending, and each ending emits `ended` anew, so the count goes
    // on to 2.
    window_->show();
    window_->close();
    EXPECT_EQ(ended.count(), 2);
}

TEST_F(SetupWindowTest, InstallEndsInTheFinishedWindowAndClosingItEndsTheProgram) {
    // The folder is given without a trailing slash, yet the path checked below is
    // Cams/Vexaview.exe, so the separator is added during the install.
    window_->folderField()->setText(fixture_.target(QStringLiteral("Cams")));
    QSignalSpy ended(window_.get(), &SetupMainWindow::ended);
    window_->installButton()->click();
    EXPECT_TRUE(window_->installed());
    EXPECT_FALSE(window_->isVisible());
    // Hiding the main window must not end the program, since the finished window is still to be
    // read. `ended` comes only after that one is closed.
    EXPECT_EQ(ended.count(), 0);
    installer::FinishedWindow* finished = nullptr;
    // The click returns no pointer to the finished window, so it is searched among the top-level
    // widgets, and the first match is kept.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        finished = finished ? finished : qobject_cast<installer::FinishedWindow*>(top);
    }
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->path(), fixture_.target(QStringLiteral("Cams/Vexaview.exe")));
    EXPECT_TRUE(QFileInfo::exists(fixture_.target(QStringLiteral("Cams/UnInstall.exe"))));
    finished->close();
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(SetupWindowTest, AProblemLeavesTheMainWindowAsItWas) {
    const QString folder = fixture_.target(QStringLiteral("old/"));
    QDir().mkpath(folder);
    // This one file in the target is enough for the folder to count as an existing copy. Its
    // content is compared at the end to show that the refused install did not overwrite it.
    vexa::test::WriteFile(folder + QStringLiteral("vwMoo.wav"), "moo");
    window_->folderField()->setText(folder);
    window_->shortcutField()->setText(QStringLiteral("Mine"));
    window_->desktopBox()->setChecked(false);
    installer::ProblemKind shown{};
    // Must be queued before the click, which blocks until the problem window is closed. The kind
    // is copied out here because the window can be inspected only while it is open.
    QTimer::singleShot(0, [&] {
        auto* problem = window_->findChild<installer::ProblemWindow*>();
        ASSERT_NE(problem, nullptr);
        shown = problem->kind();
        problem->findChild<QAbstractButton*>(QStringLiteral("OK"))->click();
    });
    window_->installButton()->click();
    EXPECT_EQ(shown, installer::ProblemKind::ExistingCopy);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_FALSE(window_->installed());
    EXPECT_EQ(window_->folderField()->text(), folder);
    EXPECT_EQ(window_->shortcutField()->text(), QStringLiteral("Mine"));
    EXPECT_FALSE(window_->desktopBox()->isChecked());
    EXPECT_EQ(vexa::test::ReadFile(folder + QStringLiteral("vwMoo.wav")), QByteArray("moo"));
}

TEST_F(SetupWindowTest, AFolderLongerThanThePickersTypingLimitSurvivesBrowseAndIsInstalledInto) {
    QString folder = fixture_.target(QStringLiteral("a folder name"));
    // Each pass adds 17 characters, so a path that starts at 160 or less ends between 161 and 177.
    // That is above the picker's typing limit of 100 but below the main field's 300, so it can be
    // typed in one and only be handed to the other.
    while (folder.size() <= 160) {
        folder += QStringLiteral("/with a long name");
    }
    // Typed into the main window's field, whose limit is higher than the picker's.
    window_->folderField()->clear();
    QTest::keyClicks(window_->folderField(), folder);
    ASSERT_EQ(window_->folderField()->text(), folder);
    QString shownInPicker;
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<installer::FolderPicker*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        shownInPicker = picker->field()->text();
        QTest::keyClick(picker->field(), Qt::Key_Return);
    });
    window_->browseButton()->click();
    EXPECT_EQ(shownInPicker, folder);
    EXPECT_EQ(window_->folderField()->text(), folder);
    // The nested folders of the long path were never created by the test, so the install has to
    // make every missing level.
    window_->installButton()->click();
    ASSERT_TRUE(window_->installed());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/UnInstall.exe")));
}

TEST_F(SetupWindowTest, BrowseTakesThePickersTextOnlyOnOk) {
    const QString before = window_->folderField()->text();
    // The same text is entered both times and only the closing button differs. After Cancel the
    // main field must still hold its old value, so the edit stays inside the picker until OK.
    installer::SetPresses({QStringLiteral("Field=/somewhere/else/"), QStringLiteral("Cancel")});
    window_->browseButton()->click();
    EXPECT_EQ(window_->folderField()->text(), before);
    installer::SetPresses({QStringLiteral("Field=/somewhere/else/"), QStringLiteral("OK")});
    window_->browseButton()->click();
    EXPECT_EQ(window_->folderField()->text(), QStringLiteral("/somewhere/else/"));
    EXPECT_EQ(installer::PickedFolder(), QStringLiteral("/somewhere/else/"));
}

class FolderPickerTest : public ::testing::Test {
protected:
    // Expands the tree from the root down to `path` and returns its item.
    QTreeWidgetItem* expandTo(installer::FolderPicker& picker, const QString& path) {
        // Children of an item are read when it is expanded, so each level has to be opened before
        // the next name can be looked up in it. The returned item is expanded too.
        QTreeWidgetItem* item = picker.tree()->topLevelItem(0);
        EXPECT_EQ(item->text(0), QStringLiteral("/"));
        item->setExpanded(true);
        // Skipping empty parts drops what the leading or a trailing slash would produce: /a/b/
        // gives just a and b.
        for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; i < item->childCount(); ++i) {
                next = item->child(i)->text(0) == part ? item->child(i) : next;
            }
            // The ASSERT macros cannot be used in a function that returns a value, so the failure
            // is recorded and null returned. Callers must check for null before using the item.
            if (!next) {
                ADD_FAILURE() << "no item " << qPrintable(part);
                return nullptr;
            }
            next->setExpanded(true);
            item = next;
        }
        return item;
    }
};

TEST_F(FolderPickerTest, StartsWithTheTextSelectedAndTheDrives) {
    QWidget owner;
    installer::FolderPicker picker(&owner, QStringLiteral("Setup - Installation Folder"), QStringLiteral("/opt/x/"));
    EXPECT_EQ(picker.field()->text(), QStringLiteral("/opt/x/"));
    EXPECT_EQ(picker.field()->selectedText(), QStringLiteral("/opt/x/"));
    ASSERT_GE(picker.tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* root = picker.tree()->topLevelItem(0);
    EXPECT_EQ(installer::FolderPicker::ImageOf(root), installer::PickerImage::Drive);
    // A tree item shows an expand button only if it has a child. The placeholder provides one
    // without reading the folder, and expanding replaces it with the real entries.
    ASSERT_EQ(root->childCount(), 1) << "only a placeholder before it is expanded";
    EXPECT_TRUE(installer::FolderPicker::IsPlaceholder(root->child(0)));
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral(" "));
}

TEST_F(FolderPickerTest, ExpandingListsVisibleFoldersSortedAndSelectingFillsTheField) {
    vexa::test::TempDir dir;
    for (const char* name : {"zeta", "Alpha", "beta/inner", ".hidden/inner"}) {
        QDir(dir.path()).mkpath(QString::fromUtf8(name));
    }
    vexa::test::WriteFile(dir.file(QStringLiteral("file.txt")), "not a folder");
    QWidget owner;
    installer::FolderPicker picker(&owner, QStringLiteral("t"), QString());
    QTreeWidgetItem* item = expandTo(picker, dir.path());
    ASSERT_NE(item, nullptr);
    QStringList names;
    for (int i = 0; i < item->childCount(); ++i) {
        names << item->child(i)->text(0);
    }
    // The hidden folder and file.txt are left out, and the order differs from the one in which the
    // folders were made.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("zeta")}));
    EXPECT_EQ(item->child(0)->childCount(), 0) << "no visible subfolder, no expand button";
    EXPECT_EQ(item->child(1)->childCount(), 1);
    EXPECT_EQ(installer::FolderPicker::ItemPath(item->child(1)), dir.path() + QStringLiteral("/beta/"));
    picker.tree()->setCurrentItem(item->child(1));
    EXPECT_EQ(picker.field()->text(), dir.path() + QStringLiteral("/beta/"));
    // Collapsing and expanding again reads the folder anew.
    item->setExpanded(false);
    QDir(dir.path()).mkpath(QStringLiteral("gamma"));
    item->setExpanded(true);
    // Alpha, beta, gamma and zeta. Keeping the old items would give 3 + 4 = 7, and not reading
    // again would give 3.
    EXPECT_EQ(item->childCount(), 4);
}

TEST_F(FolderPickerTest, AFolderChosenInTheTreeKeepsEveryCharacterButTypingStopsAtTheLimit) {
    vexa::test::TempDir dir;
    const QString deep = QStringLiteral("a rather long folder name/another rather long folder name/and one more");
    ASSERT_TRUE(QDir(dir.path()).mkpath(deep));
    const QString expected = dir.path() + QLatin1Char('/') + deep + QLatin1Char('/');
    // Guards the premise of the test: the nested names have 70 characters and the two slashes add
    // 2, so the temporary path must bring at least 29 to get past the limit of 100.
    ASSERT_GT(expected.size(), 100);
    QWidget owner;
    installer::FolderPicker picker(&owner, QStringLiteral("t"), QString());
    QTreeWidgetItem* item = expandTo(picker, dir.path() + QLatin1Char('/') + deep);
    ASSERT_NE(item, nullptr);
    picker.tree()->setCurrentItem(item);
    EXPECT_EQ(picker.field()->text(), expected);

    picker.show();
    picker.field()->clear();
    QTest::keyClicks(picker.field(), expected);
    EXPECT_EQ(picker.field()->text(), expected.left(100));
}

TEST_F(FolderPickerTest, EnterIsOkAndEscapeIsCancelWhereverTheFocusIs) {
    QWidget owner;
    owner.show();
    for (const auto& [key, result] : {std::pair{Qt::Key_Return, 1}, std::pair{Qt::Key_Escape, 2}}) {
        // `key` is a structured binding, which C++17 does not allow to be captured directly, so
        // the lambda takes a copy under the same name.
        QTimer::singleShot(0, [key = key] {
            auto* picker = qobject_cast<installer::FolderPicker*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            // The tree is given the focus because an item view handles keys itself; Return and
            // Escape must still reach the picker from there.
            picker->tree()->setFocus();
            QTest::keyClick(picker->tree(), key);
        });
        // PickFolder returns 1 for OK and 2 for Cancel, and blocks until the queued key closes the
        // picker.
        EXPECT_EQ(installer::PickFolder(&owner, QStringLiteral("t"), QStringLiteral("/a/")), result);
        EXPECT_EQ(installer::PickedFolder(), QStringLiteral("/a/"));
    }
}

TEST_F(FolderPickerTest, CannotBeMadeSmallerThanItsMinimum) {
    installer::FolderPicker picker(nullptr, QStringLiteral("t"), QString());
    // minimumSize counts the client area only, so the frame of a sizeable window is added before
    // comparing with 250 by 200.
    const QSize smallest =
        platform::OuterFromClient(QRect(QPoint(0, 0), picker.minimumSize()), platform::FrameKind::Sizeable).size();
    EXPECT_EQ(smallest, QSize(250, 200));
    picker.show();
    picker.resize(picker.minimumSize());
    // The tree follows the window's size, leaving 24 pixels of width and 85 of height for the
    // rest. The picker is shown first because Qt holds back resize events of hidden widgets.
    EXPECT_EQ(picker.tree()->width(), picker.width() - 24);
    EXPECT_EQ(picker.tree()->height(), picker.height() - 85);
}

} // namespace
