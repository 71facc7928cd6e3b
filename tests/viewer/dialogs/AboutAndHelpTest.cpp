// The About box and the help window.
#include "tests/support/TestEnvironment.h"
#include "viewer/controls/InsetButton.h"
#include "viewer/dialogs/AboutDlg.h"
#include "viewer/dialogs/HelpWindow.h"
#include "viewer/paths/AppPaths.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(AboutDlgTest, StaysOnTopAndOpensItsAddressWhenClicked) {
    QWidget owner;
    TAboutDlg about(&owner);
    QStringList opened;
    about.openAddress = [&opened](const QString& address) { opened << address; };
    EXPECT_TRUE(about.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(about.size(), QSize(426, 133));
    EXPECT_EQ(about.parentWidget(), &owner);
    about.show();
    QTest::mouseClick(about.Label7, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{TAboutDlg::WebAddress()});
    EXPECT_EQ(about.Label7->text(), TAboutDlg::WebAddress());
    EXPECT_EQ(about.Label7->cursor().shape(), Qt::PointingHandCursor);
    // OK is the default button and ends the box.
    EXPECT_TRUE(about.OKButton->Default());
    QTimer::singleShot(0, &about, [&] { QTest::keyClick(about.OKButton, Qt::Key_Return); });
    EXPECT_EQ(about.exec(), QDialog::Accepted);
}

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override { InitPaths(folder_.path()); }
    void TearDown() override { CloseHelpWindow(); }

    void WriteHelp(const QByteArray& html) {
        QFile f(Paths().HelpFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html);
    }

    test::TempDir folder_;
};

TEST_F(HelpWindowTest, OneWindowShowsEachContextAtItsAnchor) {
    QByteArray html = "<html><body><h1><a name=\"100\"></a>Contents</h1>";
    for (int i = 0; i < 200; ++i) {
        html += "<p>filler line</p>";
    }
    html += "<h2><a name=\"101\"></a>Quick start</h2><p>first steps</p>";
    for (int i = 0; i < 200; ++i) {
        html += "<p>more filler</p>";
    }
    html += "</body></html>";
    WriteHelp(html);
    ShowHelp(100);
    THelpWindow* window = HelpWindowIfOpen();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->ShownContext(), 100);
    const int atContents = window->verticalScrollBar()->value();
    ShowHelp(101);
    EXPECT_EQ(HelpWindowIfOpen(), window) << "the same window is reused";
    EXPECT_GT(window->verticalScrollBar()->value(), atContents + 1000) << "past 200 lines of filler";
    ShowHelp(100);
    EXPECT_EQ(window->verticalScrollBar()->value(), atContents);
    EXPECT_TRUE(window->toPlainText().contains(QStringLiteral("first steps")));
}

TEST_F(HelpWindowTest, AMissingHelpFileIsSaidInTheWindow) {
    ShowHelp(100);
    ASSERT_NE(HelpWindowIfOpen(), nullptr);
    EXPECT_TRUE(HelpWindowIfOpen()->toPlainText().contains(Paths().HelpFile));
}

TEST_F(HelpWindowTest, F1OpensTheContextOfTheFocusedWindow) {
    QWidget owner;
    QList<int> shown;
    InstallHelpKey(&owner, [&shown](int context) { shown << context; });
    QWidget window;
    SetHelpContext(&window, 106);
    auto* child = new QWidget(&window);
    QWidget plain;
    QDialog owned(&window); // a window of its own that answers F1 itself
    auto* inOwned = new QWidget(&owned);
    QTest::keyClick(child, Qt::Key_F1);
    QTest::keyClick(&plain, Qt::Key_F1); // no context: nothing
    QTest::keyClick(inOwned, Qt::Key_F1);
    QTest::keyClick(child, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(shown, QList<int>{106});
    EXPECT_EQ(HelpContextOf(child), 106);
    EXPECT_EQ(HelpContextOf(&plain), 0);
    EXPECT_EQ(HelpContextOf(inOwned), 0);
}

TEST_F(HelpWindowTest, HelpAskedFromAModalDialogTakesClicksWhileTheDialogIsOpen) {
    QByteArray html = "<html><body><a name=\"102\"></a><p><a href=\"#end\">to the end</a></p>";
    for (int i = 0; i < 300; ++i) {
        html += "<p>filler line</p>";
    }
    html += "<p><a name=\"end\"></a>the end</p></body></html>";
    WriteHelp(html);
    QDialog dialog;
    dialog.resize(300, 200);
    int scrolled = -1;
    bool stillModal = false;
    QTimer::singleShot(0, &dialog, [&] {
        ShowHelp(102);
        THelpWindow* help = HelpWindowIfOpen();
        ASSERT_NE(help, nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        // Through the window system, as a user's click comes: a blocked window drops it.
        const int before = help->verticalScrollBar()->value();
        QTextCursor link = help->document()->find(QStringLiteral("to the end"));
        link.setPosition(link.selectionStart() + 3);
        const QRect at = help->cursorRect(link);
        const QPoint inWindow = help->viewport()->mapTo(help, at.center());
        QTest::mouseClick(help->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
        QCoreApplication::processEvents();
        scrolled = help->verticalScrollBar()->value() - before;
        stillModal = QApplication::activeModalWidget() == &dialog;
        dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(stillModal);
    EXPECT_GT(scrolled, 1000) << "the link in the help window was followed";
    // The help stays open after the dialog is gone.
    ASSERT_NE(HelpWindowIfOpen(), nullptr);
    EXPECT_TRUE(HelpWindowIfOpen()->isVisible());
}

TEST(PlaceHelpWindow, BesideTheAskingWindowAndAlwaysOnTheScreen) {
    const QRect screen(0, 0, 1280, 800);
    struct Case {
        const char* what;
        QSize frame;
        QRect beside;
        QRect expected;
    };
    const Case cases[] = {
        {"room on the right", {568, 512}, {100, 100, 400, 300}, {500, 100, 568, 512}},
        {"room only on the left", {568, 512}, {700, 50, 400, 300}, {132, 50, 568, 512}},
        {"no room either side: over it", {568, 512}, {400, 100, 500, 300}, {400, 100, 568, 512}},
        {"low on an 800-pixel screen: pulled up", {568, 512}, {100, 500, 400, 280}, {500, 288, 568, 512}},
        {"taller than the screen: cut to it", {568, 1000}, {100, 100, 400, 300}, {500, 0, 568, 800}},
        {"nothing asked: centred", {568, 512}, {}, {356, 144, 568, 512}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlaceHelpWindow(c.frame, c.beside, screen), c.expected);
    }
    // A screen that does not start at 0,0 (a second screen, a panel at the top).
    EXPECT_EQ(PlaceHelpWindow({568, 512}, {}, QRect(1280, 30, 1280, 770)), QRect(1636, 159, 568, 512));
}

} // namespace
} // namespace vexa
