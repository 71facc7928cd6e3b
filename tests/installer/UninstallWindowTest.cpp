/*
 * The tests drive the uninstall window as a user would, with keys and clicks, and check focus,
 * texts, the files on disk and the ended signal. Pressing the uninstall button does the work at
 * once, hides the window and shows a FinishedWindow; ended comes only when that one is closed,
 * whereas Cancel emits it directly. Tests that uninstall close the finished window and flush
 * deferred deletions, so that the next pass starts without leftover windows.
 */
#include "installer/kit/FinishedWindow.h"
#include "installer/kit/KitButton.h"
#include "installer/kit/KitFlavor.h"
#include "installer/uninstall/UninstallMainWindow.h"

#include "tests/installer/InstallFixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using installer::UninstallMainWindow;
using vexa::test::InstallFixture;

// The finished window is not handed out by the main window, so it is looked for among the
// application's top-level widgets. Hidden ones are skipped, since a closed window can stay in that
// list until it is deleted. Null means none is showing.
installer::FinishedWindow* Finished() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* finished = qobject_cast<installer::FinishedWindow*>(top); finished && finished->isVisible()) {
            return finished;
        }
    }
    return nullptr;
}

TEST(UninstallWindowTest, StartsOnTheTrashWithUnInstallFocusedAndCyclesWithTab) {
    UninstallMainWindow window(QStringLiteral("/opt/Vexaview22/"));
    window.show();
    // Focus and key events depend on the window being active, so the test waits for that before
    // asking for the focus widget.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Uninstall"));
    EXPECT_TRUE(window.trashChoice()->isChecked());
    EXPECT_FALSE(window.deleteChoice()->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), window.uninstallButton());
    // The order begins after the uninstall button, which has the focus at the start, and ends on
    // it again, so four Tabs make a full round.
    const QList<QWidget*> cycle{window.cancelButton(), window.trashChoice(), window.deleteChoice(),
                                window.uninstallButton()};
    for (QWidget* expected : cycle) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected);
    }
    // One step back from the uninstall button must reach the choice before it, which shows that
    // the chain also works in reverse.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), window.deleteChoice());
    QSignalSpy ended(&window, &UninstallMainWindow::ended);
    window.cancelButton()->click();
    EXPECT_EQ(ended.count(), 1);
}

TEST(UninstallWindowTest, EveryTextSpeaksOfThisDesktop) {
    UninstallMainWindow window(QStringLiteral("/opt/Vexaview22/"));
    EXPECT_EQ(window.trashChoice()->text(), QStringLiteral("Move the program's files to the trash."));
    QStringList texts = UninstallMainWindow::IntroLines();
    texts << window.trashChoice()->text() << window.deleteChoice()->text();
    // The finished window words its lines according to the path: empty when the folder is gone,
    // filled when it remains. Both versions are collected so that neither escapes the check.
    for (const QString& path : {QString(), QStringLiteral("/opt/Vexaview22/")}) {
        texts << installer::FinishedWindow(installer::UninstallFlavor(), path).lines();
    }
    EXPECT_TRUE(vexa::test::SpeaksOfThisDesktop(texts));
}

TEST(UninstallWindowTest, EnterPressesUnInstallUnlessCancelHasTheFocus) {
    for (const bool onCancel : {false, true}) {
        SCOPED_TRACE(onCancel ? "Cancel" : "Un-Install");
        InstallFixture fixture;
        const installer::InstallOutcome installed = fixture.install(fixture.target(QStringLiteral("Vexaview22")));
        ASSERT_TRUE(installed.installed);
        UninstallMainWindow window(installed.folder);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QSignalSpy ended(&window, &UninstallMainWindow::ended);
        // From a choice Enter goes to the window's default button.
        window.trashChoice()->setFocus();
        // Cancel is the exception: when it has the focus, Enter must press it and not the default
        // button, and the installation stays untouched.
        if (onCancel) {
            window.cancelButton()->setFocus();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(window.removed(), !onCancel);
        EXPECT_EQ(QFileInfo::exists(installed.folder + QStringLiteral("Vexaview.exe")), onCancel);
        // After uninstalling, the count is still 0 because the finished window is open. Cancel has
        // no such window, so its signal has already arrived.
        EXPECT_EQ(ended.count(), onCancel ? 1 : 0);
        // Left open, this window would be found by Finished in a later pass or test.
        if (installer::FinishedWindow* finished = Finished()) {
            finished->close();
        }
        // No event loop runs between passes, so objects waiting for deleteLater would pile up.
        // Sending the deferred deletions explicitly frees them now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(UninstallWindowTest, FinishedWindowSaysWhetherTheFolderWent) {
    for (const bool pictures : {false, true}) {
        InstallFixture fixture;
        const installer::InstallOutcome installed = fixture.install(fixture.target(QStringLiteral("Vexaview22")));
        ASSERT_TRUE(installed.installed);
        // A single picture is enough to keep the folder, which switches the finished window from
        // its short form to the one that names the path.
        if (pictures) {
            QDir().mkpath(installed.folder + QStringLiteral("pictures"));
            vexa::test::WriteFile(installed.folder + QStringLiteral("pictures/a.jpg"), "picture");
        }
        UninstallMainWindow window(installed.folder);
        window.show();
        window.deleteChoice()->setChecked(true);
        // Watching starts before the click, so a signal sent too early would be counted and fail
        // the check for 0 below.
        QSignalSpy ended(&window, &UninstallMainWindow::ended);
        window.uninstallButton()->click();
        EXPECT_TRUE(window.removed());
        EXPECT_FALSE(window.isVisible());
        // The click does the whole uninstall before returning, so the finished window can be
        // looked up immediately.
        installer::FinishedWindow* finished = Finished();
        ASSERT_NE(finished, nullptr);
        EXPECT_EQ(finished->shortForm(), !pictures);
        EXPECT_EQ(finished->path(), pictures ? installed.folder : QString());
        EXPECT_EQ(QFileInfo::exists(installed.folder), pictures);
        EXPECT_EQ(ended.count(), 0);
        finished->close();
        EXPECT_EQ(ended.count(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
