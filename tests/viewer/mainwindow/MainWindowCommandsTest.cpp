// The main window's commands end to end on prepared data folders: each test looks at the camera
// list and cabinet files after the command.
#include "platform/gui/WindowBounds.h"
#include "tests/viewer/mainwindow/MainWindowControls.h"
#include "tests/viewer/mainwindow/MainWindowFixture.h"
#include "viewer/camera/CameraForm.h"
#include "viewer/controls/NListView.h"
#include "viewer/controls/NReportView.h"
#include "viewer/controls/NTreeView.h"
#include "viewer/dialogs/HelpWindow.h"
#include "viewer/dialogs/TimeLapseDlg.h"
#include "viewer/grid/GridForm.h"
#include "viewer/mainwindow/CameraListView.h"
#include "viewer/mainwindow/MainFormGrids.h"
#include "viewer/mainwindow/WindowGroup.h"
#include "viewer/storage/CameraExtras.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

using vexa::test::Button;
using vexa::test::Control;
using vexa::test::ListMOf;
using vexa::test::ListVOf;
using vexa::test::MenuItem;
using vexa::test::TreeOf;

namespace vexa {
namespace {

using test::MainWindowFixture;
using test::RecordingMonitor;

// General(0) / Traffic(1) / Bridges(2), Harbour(3) / Piers(4), Weather(5)
const QByteArray kTree = "General\r\n\tTraffic\r\n\t\tBridges\r\nHarbour\r\n\tPiers\r\nWeather\r\n";

// Helpers for commands that act on the list with the keyboard focus. FocusTree and SelectInList
// activate the window, set the focus and then the current or selected item, and assert which list
// the form takes as focused. TypeAndEnter finishes an edit of a name, and Placement, Read and
// Stored then show what reached the files.
class MainWindowCommandsTest : public MainWindowFixture {
protected:
    // One camera per cabinet: CamID 10 + position, named after its cabinet.
    TMainForm& StartWithTree() {
        Prepare(kTree);
        const char* names[] = {"General cam", "Traffic cam", "Bridges cam", "Harbour cam", "Piers cam", "Weather cam"};
        for (int p = 0; p < 6; ++p) {
            Add(Camera(10 + p, QString::fromLatin1(names[p]), p));
        }
        TMainForm& form = Start();
        // The heartbeat is stopped so that it adds no events of its own to a test. The window is
        // then made active, because Qt gives the keyboard focus to widgets of the active window.
        Control<QTimer>(form, "Timer1")->stop();
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        return form;
    }

    // Looks at every level of the tree and answers the first match, or nullptr if there is none.
    // The names in kTree are all different, so the first match is the one meant.
    QTreeWidgetItem* Node(const QString& name) const {
        const QList<QTreeWidgetItem*> found = TreeOf(*form_)->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }

    QStringList ListCaptions() const {
        QStringList out;
        for (int i = 0; i < ListVOf(*form_)->count(); ++i) {
            out << ListVOf(*form_)->item(i)->text();
        }
        return out;
    }

    // A camera window opened in front takes the activation; focus comes back with it.
    void Activate() {
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }

    void FocusTree(QTreeWidgetItem* node) {
        // setFocus takes effect at once when the window is active, so activation comes first.
        Activate();
        TreeOf(*form_)->setFocus();
        TreeOf(*form_)->setCurrentItem(node);
        ASSERT_EQ(form_->FocusedList(), FocusList::Tree);
    }

    // Focus in the camera list with the given items selected.
    void SelectInList(const QStringList& selected) {
        Activate();
        ListVOf(*form_)->setFocus();
        // Items left selected from an earlier step would otherwise be part of the next command.
        ListVOf(*form_)->clearSelection();
        for (int i = 0; i < ListVOf(*form_)->count(); ++i) {
            QListWidgetItem* item = ListVOf(*form_)->item(i);
            if (selected.contains(item->text())) {
                item->setSelected(true);
                // Select adds to the selection. Without this flag, making the item current could
                // clear those selected earlier in the loop.
                ListVOf(*form_)->setCurrentItem(item, QItemSelectionModel::Select);
            }
        }
        ASSERT_EQ(form_->FocusedList(), FocusList::CameraList);
    }

    // Qt's item views put the edit box inside their viewport, so callers pass the viewport. The
    // answer is nullptr while no name is being edited.
    QLineEdit* Editor(QWidget* view) const { return view->findChild<QLineEdit*>(); }

    // Types into the open in-place editor and presses Enter.
    void TypeAndEnter(QWidget* view, const QString& text) {
        QLineEdit* editor = Editor(view);
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        editor->insert(text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The edit is taken over from a posted call; the edit box goes after it.
        QCoreApplication::processEvents();
        // The deletion of the box is a delayed one that processEvents may leave waiting, and
        // Editor would then still find the old box.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The new cabinet takes position 3, so the cabinets from Harbour on move down by one and the
// stored positions of their cameras must follow: 13 goes from 3 to 4, 14 from 4 to 5 and 15 from 5
// to 6. Without that, Harbour cam would show up in the new cabinet.
TEST_F(MainWindowCommandsTest, ANewCabinetInTheMiddleOfTheTreeKeepsLaterCamerasAttached) {
    TMainForm& form = StartWithTree();
    FocusTree(Node(QStringLiteral("Traffic")));
    Button(form, "SpeedButton1")->click();
    // The new node is the last child of Traffic, after Bridges: position 3.
    QTreeWidgetItem* made = TreeOf(form)->currentItem();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->text(0), QStringLiteral("New Cabinet"));
    EXPECT_EQ(made->parent(), Node(QStringLiteral("Traffic")));
    EXPECT_TRUE(ListCaptions().isEmpty()) << "the new cabinet shows no camera of the one after it";
    EXPECT_EQ(Placement(), (QStringList{"10:0", "11:1", "12:2", "13:4", "14:5", "15:6"}));
    EXPECT_EQ(Read(Paths().CabinetFile), "General\r\n\tTraffic\r\n\t\tBridges\r\n\t\tNew Cabinet\r\nHarbour\r\n"
                                         "\tPiers\r\nWeather\r\n");
    // Its name is being edited; the typed name is saved.
    EXPECT_EQ(MenuItem(form, "MDelete")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Delete trades its key for Ctrl+Del while the box is open, so that Del reaches the text, and
    // gets Del back when the edit ends.
    TypeAndEnter(TreeOf(form)->viewport(), QStringLiteral("Tunnels"));
    EXPECT_EQ(MenuItem(form, "MDelete")->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(Read(Paths().CabinetFile), "General\r\n\tTraffic\r\n\t\tBridges\r\n\t\tTunnels\r\nHarbour\r\n"
                                         "\tPiers\r\nWeather\r\n");
    TreeOf(form)->setCurrentItem(Node(QStringLiteral("Harbour")));
    EXPECT_EQ(ListCaptions(), QStringList{"Harbour cam"});
}

// A new cabinet at the end of the tree comes after all others, so no camera changes its stored
// position.
TEST_F(MainWindowCommandsTest, ANewCabinetWithNoneSelectedIsTheLastTopLevelOne) {
    TMainForm& form = StartWithTree();
    TreeOf(form)->setFocus();
    // Cleared after the focus is set, since a Qt item view that has no current item can choose one
    // when it gets the focus.
    TreeOf(form)->setCurrentItem(nullptr);
    MenuItem(form, "NewCabinet1")->trigger();
    ASSERT_NE(TreeOf(form)->currentItem(), nullptr);
    EXPECT_EQ(TreeOf(form)->indexOfTopLevelItem(TreeOf(form)->currentItem()), 3);
    EXPECT_EQ(Placement(), (QStringList{"10:0", "11:1", "12:2", "13:3", "14:4", "15:5"}));
    EXPECT_TRUE(Read(Paths().CabinetFile).endsWith("Weather\r\nNew Cabinet\r\n"));
}

// Blanks at the end, quotes, slashes and letters outside ASCII have to come through the file
// unchanged; it holds the name as UTF-8 right after the tabs that give its level.
TEST_F(MainWindowCommandsTest, ACabinetRenamedInPlaceIsSavedAsTyped) {
    TMainForm& form = StartWithTree();
    FocusTree(Node(QStringLiteral("Piers")));
    QTest::keyClick(TreeOf(form), Qt::Key_F2);
    const QString name = QStringLiteral("Ünïcødé \"quoted\" a/b\\c  ");
    TypeAndEnter(TreeOf(form)->viewport(), name);
    EXPECT_EQ(Read(Paths().CabinetFile),
              QByteArray("General\r\n\tTraffic\r\n\t\tBridges\r\nHarbour\r\n\t") + name.toUtf8() + "\r\nWeather\r\n");
    // The first window is destroyed before the second starts, so the second reads what the first
    // left on disk.
    form_.reset();
    // After a new start the name is back as typed, with its cameras.
    TMainForm& again = Start();
    QTreeWidgetItem* renamed = TreeOf(again)->topLevelItem(1)->child(0);
    EXPECT_EQ(renamed->text(0), name);
    TreeOf(again)->setCurrentItem(renamed);
    EXPECT_EQ(ListCaptions(), QStringList{"Piers cam"});
}

// Tabs at the start of a line give the level of a cabinet. A name typed as a tab and "Docks" would
// be written with two tabs right after Harbour, which has none, and the next start would meet a
// level that cannot follow. So leading blanks are taken off, and a name of nothing but blanks
// leaves the old one.
TEST_F(MainWindowCommandsTest, ACabinetRenamedWithLeadingBlanksLosesThemOrKeepsItsName) {
    struct Case {
        QString typed;
        QString stored;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("  Weather"), QStringLiteral("Weather")},
        {QStringLiteral("\tDocks"), QStringLiteral("Docks")},
        {QStringLiteral("   "), QStringLiteral("Piers")},
    };
    for (const Case& c : cases) {
        TMainForm& form = StartWithTree();
        FocusTree(Node(QStringLiteral("Piers")));
        QTest::keyClick(TreeOf(form), Qt::Key_F2);
        TypeAndEnter(TreeOf(form)->viewport(), c.typed);
        EXPECT_EQ(TreeOf(form)->topLevelItem(1)->child(0)->text(0), c.stored);
        EXPECT_EQ(Read(Paths().CabinetFile), QByteArray("General\r\n\tTraffic\r\n\t\tBridges\r\nHarbour\r\n\t") +
                                                 c.stored.toUtf8() + "\r\nWeather\r\n");
        form_.reset();
        // The next start finds every cabinet, and the renamed one keeps its cameras.
        TMainForm& again = Start();
        // A bad level would have ended the reading early, with Weather missing.
        ASSERT_EQ(TreeOf(again)->topLevelItemCount(), 3);
        TreeOf(again)->setCurrentItem(TreeOf(again)->topLevelItem(1)->child(0));
        EXPECT_EQ(ListCaptions(), QStringList{"Piers cam"});
        TreeOf(again)->setCurrentItem(TreeOf(again)->topLevelItem(2));
        EXPECT_EQ(ListCaptions(), QStringList{"Weather cam"});
        form_.reset();
    }
}

// Traffic and Bridges, positions 1 and 2, go, so the cameras behind them move up by two: 13 from 3
// to 1, 14 from 4 to 2 and 15 from 5 to 3. Cameras 11 and 12 leave the list, and the monitor hears
// of each.
TEST_F(MainWindowCommandsTest, DeletingACabinetDropsItsSubtreesCamerasAndKeepsTheOthersAttached) {
    TMainForm& form = StartWithTree();
    RecordingMonitor monitor;
    form.SetMonitorLink(&monitor);
    // Both windows are opened before FocusTree, because a new window in front takes the activation
    // from the main window.
    form.OpenCameraWindow(12, 0, nullptr, {}, true); // Bridges cam, inside the deleted sub-tree
    form.OpenCameraWindow(13, 0, nullptr, {}, true);
    FocusTree(Node(QStringLiteral("Traffic")));
    Button(form, "SpeedButton3")->click();
    EXPECT_EQ(Placement(), (QStringList{"10:0", "13:1", "14:2", "15:3"}));
    EXPECT_EQ(Read(Paths().CabinetFile), "General\r\nHarbour\r\n\tPiers\r\nWeather\r\n");
    EXPECT_EQ(form.CameraWindows().Find(12), nullptr) << "a dropped camera loses its window";
    EXPECT_NE(form.CameraWindows().Find(13), nullptr);
    EXPECT_FALSE(Stored(12)) << "the closing window did not store its camera back";
    EXPECT_TRUE(monitor.calls.contains(QStringLiteral("dropped 11")));
    EXPECT_TRUE(monitor.calls.contains(QStringLiteral("dropped 12")));
    EXPECT_FALSE(monitor.calls.contains(QStringLiteral("dropped 13")));
    TreeOf(form)->setCurrentItem(Node(QStringLiteral("Piers")));
    EXPECT_EQ(ListCaptions(), QStringList{"Piers cam"});
    form.SetMonitorLink(nullptr);
}

// Answers No for a cabinet, for one camera and for two, and after each the right question must
// have been asked. The last command gets Yes with the same selection, so what is deleted in the
// end is what the question named.
TEST_F(MainWindowCommandsTest, ConfirmDeleteAsksAndNoKeepsEverything) {
    settings_.ConfirmDelete = true;
    TMainForm& form = StartWithTree();
    const QByteArray list = Read(Paths().CamListFile);
    const QByteArray tree = Read(Paths().CabinetFile);

    FocusTree(Node(QStringLiteral("Harbour")));
    messages_.answer(platform::MsgNo);
    MenuItem(form, "MDelete")->trigger();
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked().back().text,
              QStringLiteral("Are you sure you want to delete the cabinet \"Harbour\" and all it's contents?"));
    EXPECT_EQ(messages_.asked().back().icon, platform::MsgIcon::Question);
    EXPECT_EQ(messages_.asked().back().buttons, platform::MsgYes | platform::MsgNo);

    TreeOf(form)->setCurrentItem(Node(QStringLiteral("General")));
    // Written straight to the file, so the window learns of it from the refill. The copies taken
    // before and after allow two checks: adding a camera leaves the earlier records as they were,
    // and the refused deletions change nothing.
    Add(Camera(30, QStringLiteral("Zebra"), 0));
    form.RefillCameraList();
    const QByteArray list2 = Read(Paths().CamListFile);
    SelectInList({QStringLiteral("General cam")});
    messages_.answer(platform::MsgNo);
    MenuItem(form, "MDelete")->trigger();
    EXPECT_EQ(messages_.asked().back().text,
              QStringLiteral("Are you sure you want to delete the camera \"General cam\"?"));
    SelectInList({QStringLiteral("General cam"), QStringLiteral("Zebra")});
    messages_.answer(platform::MsgNo);
    MenuItem(form, "MDelete")->trigger();
    EXPECT_EQ(messages_.asked().back().text, QStringLiteral("Are you sure you want to delete the 2 selected cameras?"));
    EXPECT_EQ(messages_.asked().size(), 3);
    EXPECT_EQ(Read(Paths().CabinetFile), tree);
    EXPECT_EQ(Read(Paths().CamListFile), list2);
    EXPECT_TRUE(list2.startsWith(list));
    EXPECT_EQ(ListVOf(form)->count(), 2);

    messages_.answer(platform::MsgYes);
    MenuItem(form, "MDelete")->trigger();
    EXPECT_EQ(Placement(), (QStringList{"11:1", "12:2", "13:3", "14:4", "15:5"}));
    EXPECT_EQ(ListVOf(form)->count(), 0);
}

// No question is asked, and the window of Alpha closes with its camera. Records of other cabinets
// keep their positions, since deleting cameras does not change the tree.
TEST_F(MainWindowCommandsTest, WithoutConfirmDeleteSelectedCamerasGoAtOnceAndLoseTheirWindows) {
    TMainForm& form = StartWithTree();
    Add(Camera(31, QStringLiteral("Alpha"), 0));
    Add(Camera(32, QStringLiteral("Omega"), 0));
    form.RefillCameraList();
    ASSERT_EQ(ListCaptions(), (QStringList{"Alpha", "General cam", "Omega"}));
    form.OpenCameraWindow(31, 0, nullptr, {}, true);
    SelectInList({QStringLiteral("Alpha"), QStringLiteral("Omega")});
    Button(form, "SpeedButton3")->click();
    EXPECT_TRUE(messages_.asked().isEmpty());
    EXPECT_EQ(ListCaptions(), QStringList{"General cam"});
    EXPECT_EQ(Placement(), (QStringList{"10:0", "11:1", "12:2", "13:3", "14:4", "15:5"}));
    EXPECT_TRUE(form.CameraWindows().Windows().empty());
}

// The extras live in a file of their own, so each way of deleting has to clear them as well: one
// camera, then a cabinet with its sub-cabinet. When the camera list cannot be rewritten, the
// camera stays, and its extras must not be dropped ahead of that failure.
TEST_F(MainWindowCommandsTest, DeletedCamerasTakeTheirTrustAndRedirectChoiceWithThem) {
    TMainForm& form = StartWithTree();
    // Differs from the default, because a camera without an entry reads back as CameraExtras{} and
    // the test has to tell the two apart.
    const CameraExtras extras{QByteArray(64, 'c'), true};
    for (const int camId : {10, 11, 13, 14, 15}) {
        ASSERT_TRUE(CameraExtrasFile::AtPaths().Write(camId, extras));
    }
    SelectInList({QStringLiteral("General cam")});
    Button(form, "SpeedButton3")->click();
    ASSERT_EQ(Placement(), (QStringList{"11:1", "12:2", "13:3", "14:4", "15:5"}));
    EXPECT_EQ(CameraExtrasFile::AtPaths().Read(10), CameraExtras{});
    EXPECT_EQ(CameraExtrasFile::AtPaths().Read(11), extras);

    // A cabinet takes those of every camera in it and below it.
    FocusTree(Node(QStringLiteral("Harbour")));
    MenuItem(form, "MDelete")->trigger();
    ASSERT_EQ(Placement(), (QStringList{"11:1", "12:2", "15:3"}));
    EXPECT_EQ(CameraExtrasFile::AtPaths().Read(13), CameraExtras{});
    EXPECT_EQ(CameraExtrasFile::AtPaths().Read(14), CameraExtras{});
    EXPECT_EQ(CameraExtrasFile::AtPaths().Read(11), extras);
    EXPECT_EQ(CameraExtrasFile::AtPaths().Read(15), extras);

    // A camera list that cannot be rewritten keeps its cameras, and they keep their extras.
    ASSERT_TRUE(QFile::remove(Paths().CamListFile));
    ASSERT_TRUE(QDir().mkdir(Paths().CamListFile));
    FocusTree(Node(QStringLiteral("Weather")));
    MenuItem(form, "MDelete")->trigger();
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(CameraExtrasFile::AtPaths().Read(15), extras);
}

// Each new name is followed to four places: the stored record, the list, the title of the open
// window and the monitor. Blanks at the end go, and the stored name holds 40 bytes, counted in
// UTF-8 and cut between letters.
TEST_F(MainWindowCommandsTest, ACameraRenamedInPlaceIsStoredTrimmedAndCutAndReachesItsWindow) {
    TMainForm& form = StartWithTree();
    form.OpenCameraWindow(10, 0, nullptr, {}, true);
    RecordingMonitor monitor;
    form.SetMonitorLink(&monitor);
    const QString fifty = QStringLiteral("A name of fifty characters, which is too long: 500");
    ASSERT_EQ(fifty.size(), 50);
    const struct {
        QString typed;
        QString stored;
    } cases[] = {
        {QStringLiteral("Quay   "), QStringLiteral("Quay")},
        {fifty, fifty.left(40)},
        {QStringLiteral("\"Zürich\" / Bahnhof\\Süd"), QStringLiteral("\"Zürich\" / Bahnhof\\Süd")},
        // 20 two-byte letters fill the 40 bytes; the 21st does not fit.
        {QString(21, QChar(0x00E9)), QString(20, QChar(0x00E9))},
    };
    for (const auto& c : cases) {
        SelectInList({ListVOf(form)->item(0)->text()});
        MenuItem(form, "Rename1")->trigger();
        EXPECT_EQ(MenuItem(form, "MDelete")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
        TypeAndEnter(ListVOf(form)->viewport(), c.typed);
        EXPECT_EQ(Stored(10)->Desc, c.stored) << c.typed.toStdString();
        EXPECT_EQ(ListVOf(form)->item(0)->text(), c.stored);
        // The title is cut at 50 characters. The name of 40 characters with the 11 of " -
        // Vexaview" makes 51, so the title loses its last letter.
        EXPECT_EQ(form.CameraWindows().Find(10)->windowTitle(), (c.stored + QStringLiteral(" - Vexaview")).left(50));
        EXPECT_EQ(monitor.calls.last(), QStringLiteral("changed 10 ") + c.stored);
        EXPECT_EQ(MenuItem(form, "MDelete")->shortcut(), QKeySequence(Qt::Key_Delete));
    }
    form.SetMonitorLink(nullptr);
}

// Capitals sort among the small letters, after a refill, a new camera and a rename alike.
TEST_F(MainWindowCommandsTest, TheCameraListSortsAsAUserReads) {
    Prepare("General\r\n");
    Add(Camera(10, QStringLiteral("Zoo"), 0));
    Add(Camera(11, QStringLiteral("apple"), 0));
    Add(Camera(12, QStringLiteral("banana"), 0));
    TMainForm& form = Start();
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // A sort by character code would put "Zoo" first, since capitals come before small letters
    // there. In the same way "banana" comes before "Bank" further down because a is before k,
    // whatever the capitals.
    EXPECT_EQ(ListCaptions(), (QStringList{"apple", "banana", "Zoo"}));

    // Stands in for the properties dialog: it changes the record and answers true, as if the user
    // had confirmed it.
    editAnswer_ = [](CameraRecord& record) {
        record.Desc = QStringLiteral("Bank");
        return true;
    };
    MenuItem(form, "NewCamera1")->trigger();
    EXPECT_EQ(ListCaptions(), (QStringList{"apple", "banana", "Bank", "Zoo"}));

    SelectInList({QStringLiteral("Zoo")});
    MenuItem(form, "Rename1")->trigger();
    TypeAndEnter(ListVOf(form)->viewport(), QStringLiteral("aardvark"));
    QCoreApplication::processEvents(); // the list sorts itself once the edit is over
    EXPECT_EQ(ListCaptions(), (QStringList{"aardvark", "apple", "banana", "Bank"}));
}

// If Delete kept its plain key during an edit, Del would run the menu item and remove the camera,
// as nothing asks first here. The key takes the G from the name instead, and the camera is still
// there.
TEST_F(MainWindowCommandsTest, DelWhileANameIsEditedDeletesACharacterNotTheCamera) {
    TMainForm& form = StartWithTree();
    SelectInList({QStringLiteral("General cam")});
    Button(form, "SpeedButton4")->click();
    QLineEdit* editor = Editor(ListVOf(form)->viewport());
    ASSERT_NE(editor, nullptr);
    editor->setCursorPosition(0);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->text(), QStringLiteral("eneral cam"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(Stored(10)->Desc, QStringLiteral("eneral cam"));
    EXPECT_EQ(ListVOf(form)->count(), 1);
}

TEST_F(MainWindowCommandsTest, ACameraRenamedAfterItVanishedKeepsTheCaptionAndStoresNothing) {
    TMainForm& form = StartWithTree();
    // A record takes 976 bytes, so the copy from there on holds cameras 11 to 15. The window is
    // not refilled and still shows camera 10.
    const QByteArray others = Read(Paths().CamListFile).mid(976); // camera 10 is the first record
    Write(Paths().CamListFile, others);
    SelectInList({QStringLiteral("General cam")});
    MenuItem(form, "Rename1")->trigger();
    TypeAndEnter(ListVOf(form)->viewport(), QStringLiteral("Gone"));
    EXPECT_EQ(ListVOf(form)->item(0)->text(), QStringLiteral("Gone"));
    EXPECT_EQ(Read(Paths().CamListFile), others);
    // The other commands do nothing for it either.
    editAnswer_ = [](CameraRecord&) { return true; };
    // Each of these needs the stored record, and finding none it ends without a dialog, a browser
    // call, a window or a message.
    MenuItem(form, "VProperties")->trigger();
    MenuItem(form, "VWebsite")->trigger();
    MenuItem(form, "VOpen")->trigger();
    EXPECT_EQ(edits_, 0);
    EXPECT_TRUE(browsed_.isEmpty());
    EXPECT_TRUE(form.CameraWindows().Windows().empty());
    EXPECT_EQ(Read(Paths().CamListFile), others);
    EXPECT_TRUE(messages_.asked().isEmpty());
}

// Taking 500 bytes from the end leaves five whole records and 476 bytes of the sixth. That rest is
// read as no camera at all, and the next command that rewrites the list writes the whole ones, 5 *
// 976 = 4880 bytes. The new cabinet comes after Piers, so the five keep their positions.
TEST_F(MainWindowCommandsTest, ACameraListCutShortUnderTheViewerIsReadAsFarAsItIsWhole) {
    TMainForm& form = StartWithTree();
    QByteArray list = Read(Paths().CamListFile);
    list.chop(500); // the last record (Weather cam) is no longer whole
    Write(Paths().CamListFile, list);
    TreeOf(form)->setCurrentItem(Node(QStringLiteral("Weather")));
    EXPECT_TRUE(ListCaptions().isEmpty());
    FocusTree(Node(QStringLiteral("Harbour")));
    MenuItem(form, "NewCabinet1")->trigger();
    EXPECT_EQ(Placement(), (QStringList{"10:0", "11:1", "12:2", "13:3", "14:4"}));
    EXPECT_EQ(Read(Paths().CamListFile).size(), 5 * 976);
}

// Adding and deleting a cabinet both change positions in the camera list, so the two files have to
// agree. When the list cannot be changed, the command has to stop before it touches the tree or
// the cabinet file; otherwise cameras would point to the wrong cabinets.
TEST_F(MainWindowCommandsTest, ACameraListThatCannotBeRewrittenLeavesTreeAndListAsTheyWere) {
    TMainForm& form = StartWithTree();
    const QByteArray tree = Read(Paths().CabinetFile);
    // Another program put a folder where the list was: nothing can read or replace it.
    ASSERT_TRUE(QFile::remove(Paths().CamListFile));
    ASSERT_TRUE(QDir().mkdir(Paths().CamListFile));
    FocusTree(Node(QStringLiteral("Harbour")));
    MenuItem(form, "NewCabinet1")->trigger();
    MenuItem(form, "MDelete")->trigger();
    ASSERT_EQ(messages_.asked().size(), 2);
    for (const platform::MessageRequest& asked : messages_.asked()) {
        EXPECT_EQ(asked.text,
                  QStringLiteral("Can't change ") + Paths().CamListFile + QStringLiteral(". Nothing was changed."));
        EXPECT_EQ(asked.icon, platform::MsgIcon::Error);
    }
    EXPECT_EQ(Read(Paths().CabinetFile), tree);
    EXPECT_EQ(TreeOf(form)->topLevelItem(1)->childCount(), 1) << "no cabinet added, none deleted";
    EXPECT_NE(Node(QStringLiteral("Harbour")), nullptr);
}

// A rename changes no positions, so unlike adding or deleting it need not be taken back when its
// file cannot be written: the message appears and the tree shows the new name.
TEST_F(MainWindowCommandsTest, ACabinetFileThatCannotBeWrittenIsReportedAndTheTreeKeepsTheChange) {
    TMainForm& form = StartWithTree();
    ASSERT_TRUE(QFile::remove(Paths().CabinetFile));
    ASSERT_TRUE(QDir().mkdir(Paths().CabinetFile));
    FocusTree(Node(QStringLiteral("Weather")));
    MenuItem(form, "Rename1")->trigger();
    TypeAndEnter(TreeOf(form)->viewport(), QStringLiteral("Climate"));
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_TRUE(messages_.asked().front().text.startsWith(QStringLiteral("Cannot create file ")));
    EXPECT_NE(Node(QStringLiteral("Climate")), nullptr);
}

// Follows new cameras through the cases one after another: cancelled, in a selected cabinet, with
// no cabinet selected, and with extras written by the dialog. Later steps count on the cameras
// made before, so their order matters.
TEST_F(MainWindowCommandsTest, NewCameraGoesIntoTheSelectedCabinetOrNoneAndCancelStoresNothing) {
    Prepare("General\r\nWeather\r\n");
    TMainForm& form = Start();
    SettingsRecord& settings = form.Settings();
    // Set in the running window's settings, which are the source of the interval and folder of a
    // new camera.
    settings.TInterval = 90;
    settings.DefSaveDir = QStringLiteral("/home/pictures/");

    MenuItem(form, "NewCamera1")->trigger(); // cancelled
    EXPECT_EQ(edits_, 1);
    EXPECT_EQ(Read(Paths().CamListFile).size(), 0);

    CameraRecord seen;
    editAnswer_ = [&seen](CameraRecord& record) {
        // Copied before the changes, so it shows what the dialog was opened with.
        seen = record;
        record.Desc = QStringLiteral("Lighthouse");
        record.URL = QStringLiteral("http://127.0.0.1:9/l.jpg");
        return true;
    };
    TreeOf(form)->setCurrentItem(TreeOf(form)->topLevelItem(1));
    QFile::remove(Paths().CamListFile); // selecting a cabinet made it; now there is none again
    Button(form, "SpeedButton2")->click();
    EXPECT_EQ(seen.Interval, 90);
    EXPECT_EQ(seen.SaveDir, QStringLiteral("/home/pictures/"));
    EXPECT_EQ(seen.SaveNum, 1);
    EXPECT_TRUE(seen.ASave);
    EXPECT_EQ(QRect(seen.WinLeft, seen.WinTop, seen.WinWidth, seen.WinHeight), QRect(0, 0, 328, 316));
    EXPECT_EQ(Placement(), QStringList{"2:1"}) << "the first camera of a new list gets CamID 2";
    EXPECT_EQ(ListCaptions(), QStringList{"Lighthouse"});
    EXPECT_EQ(CamIdOf(ListVOf(form)->item(0)), 2);

    TreeOf(form)->setCurrentItem(nullptr);
    EXPECT_TRUE(ListCaptions().isEmpty());
    MenuItem(form, "NewCamera1")->trigger();
    const QStringList placement = Placement();
    ASSERT_EQ(placement.size(), 2);
    // With no cabinet selected the camera is stored with position -1. It is listed while nothing
    // is selected and vanishes from the list as soon as a cabinet is.
    EXPECT_TRUE(placement[1].endsWith(QStringLiteral(":-1"))) << placement[1].toStdString();
    EXPECT_EQ(ListCaptions(), QStringList{"Lighthouse"}) << "shown while no cabinet is selected";
    TreeOf(form)->setCurrentItem(TreeOf(form)->topLevelItem(0));
    EXPECT_TRUE(ListCaptions().isEmpty());

    // What the dialog keeps in the side file stays with the camera it made.
    editAnswer_ = [](CameraRecord& record) {
        record.Desc = QStringLiteral("Yard");
        record.URL = QStringLiteral("rtsp://127.0.0.1:9/yard");
        CameraExtras extras;
        extras.rtspTransport = RtspTransport::Udp;
        // The extras are written under record.CamID while the dialog is still open, so the number
        // has to be settled before the dialog and stay the same when the record is stored.
        return CameraExtrasFile::AtPaths().Write(record.CamID, extras);
    };
    Button(form, "SpeedButton2")->click();
    ASSERT_EQ(ListCaptions(), QStringList{"Yard"});
    const std::map<int, CameraExtras> extras = CameraExtrasFile::AtPaths().ReadAll();
    ASSERT_EQ(extras.size(), 1u);
    EXPECT_EQ(extras.begin()->first, CamIdOf(ListVOf(form)->item(0)));
    EXPECT_EQ(extras.begin()->second.rtspTransport, RtspTransport::Udp);
}

// A confirmed change has to reach the stored record, the sorted list and the open window together.
// Website uses the Web field of the record and does nothing when it is empty.
TEST_F(MainWindowCommandsTest, PropertiesAndWebsiteActOnTheCurrentCamera) {
    TMainForm& form = StartWithTree();
    CameraRecord withWeb = Camera(40, QStringLiteral("Beacon"), 0);
    withWeb.Web = QStringLiteral("http://127.0.0.1:9/beacon.html");
    Add(withWeb);
    form.RefillCameraList();
    form.OpenCameraWindow(40, 0, nullptr, {}, true);
    SelectInList({QStringLiteral("Beacon")});

    Button(form, "SpeedButton11")->click();
    EXPECT_EQ(browsed_, QStringList{withWeb.Web});
    SelectInList({QStringLiteral("General cam")});
    MenuItem(form, "MWebsite")->trigger();
    EXPECT_EQ(browsed_.size(), 1) << "no home page, nothing opened";

    SelectInList({QStringLiteral("Beacon")});
    editAnswer_ = [](CameraRecord& record) {
        record.Desc = QStringLiteral("Aardvark beacon");
        record.Interval = 120;
        return true;
    };
    MenuItem(form, "Properties")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(Stored(40)->Desc, QStringLiteral("Aardvark beacon"));
    EXPECT_EQ(Stored(40)->Interval, 120);
    EXPECT_EQ(ListCaptions().front(), QStringLiteral("Aardvark beacon")) << "the list stays sorted";
    TCameraForm* window = form.CameraWindows().Find(40);
    EXPECT_EQ(window->Feed().Interval(), 120);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Aardvark beacon - Vexaview"));

    // With the focus in the tree there is no current camera.
    FocusTree(Node(QStringLiteral("General")));
    // edits_ still stands at 1 from the change above, so no dialog was opened this time.
    MenuItem(form, "VProperties")->trigger();
    EXPECT_EQ(edits_, 1);
}

// The monitor answers two different questions: which row has the focus, for the current camera,
// and which rows are selected, for Open. Camera 15 is selected without having the focus, so its
// window shows that Open takes the whole selection.
TEST_F(MainWindowCommandsTest, TheMonitorListAnswersForItsFocusedAndSelectedRows) {
    TMainForm& form = StartWithTree();
    RecordingMonitor monitor;
    form.SetMonitorLink(&monitor);
    monitor.focused = 13;
    monitor.selected = {13, 15};
    ListMOf(form)->setFocus();
    ASSERT_EQ(form.FocusedList(), FocusList::MonitorList);
    EXPECT_EQ(form.CurrentCamera(), 13);
    MenuItem(form, "Open2")->trigger();
    EXPECT_NE(form.CameraWindows().Find(13), nullptr);
    EXPECT_NE(form.CameraWindows().Find(15), nullptr);
    EXPECT_TRUE(monitor.calls.contains(QStringLiteral("opened 15")));
    MenuItem(form, "MMonitor")->trigger();
    EXPECT_EQ(monitor.calls.last(), QStringLiteral("monitor 0 1"));
    form.SetMonitorLink(nullptr);
}

// The text has one figure for each control in the order listed, 1 for enabled. In "000110110000"
// the fourth, fifth, seventh and eighth are on: Delete and Rename in the menu and SpeedButton3 and
// SpeedButton4, which do the same. In the monitor list the Rename item stays on while SpeedButton4
// is off.
TEST_F(MainWindowCommandsTest, CommandsFollowTheFocusedList) {
    TMainForm& form = StartWithTree();
    const auto states = [&] {
        QString out;
        for (QObject* o : std::initializer_list<QObject*>{
                 MenuItem(form, "MMonitor"), MenuItem(form, "Properties"), MenuItem(form, "Open2"),
                 MenuItem(form, "MDelete"), MenuItem(form, "Rename1"), MenuItem(form, "MWebsite"),
                 Button(form, "SpeedButton3"), Button(form, "SpeedButton4"), Button(form, "SpeedButton7"),
                 Button(form, "SpeedButton8"), Button(form, "SpeedButton9"), Button(form, "SpeedButton11")}) {
            // Menu items and buttons share no base class with isEnabled, so each object is tried
            // as an action first and otherwise as a widget.
            const bool on = qobject_cast<QAction*>(o) ? qobject_cast<QAction*>(o)->isEnabled()
                                                      : qobject_cast<QWidget*>(o)->isEnabled();
            out += on ? QLatin1Char('1') : QLatin1Char('0');
        }
        return out;
    };
    TreeOf(form)->setFocus();
    EXPECT_EQ(states(), QStringLiteral("000110110000"));
    // Tab moves on in the order tree, camera list, monitor list, and the enabled controls have to
    // follow each move.
    QTest::keyClick(&form, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ListVOf(form));
    EXPECT_EQ(states(), QStringLiteral("111111111111"));
    QTest::keyClick(&form, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ListMOf(form));
    EXPECT_EQ(states(), QStringLiteral("111011001111"));
    // Every control the command table names is one the user sees.
    for (const FocusCommandRow& row : FocusCommandRows()) {
        EXPECT_NE(Control<QObject>(form, row.control), nullptr);
    }
    // The pop-up menus are never disabled.
    for (QMenu* popup : {Control<QMenu>(form, "TPopup"), Control<QMenu>(form, "VPopup")}) {
        for (QAction* item : popup->actions()) {
            EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
        }
    }
    // In the camera list, Delete follows the selection.
    SelectInList({QStringLiteral("General cam")});
    EXPECT_TRUE(MenuItem(form, "MDelete")->isEnabled());
    ListVOf(form)->clearSelection();
    EXPECT_FALSE(MenuItem(form, "MDelete")->isEnabled());
    ListVOf(form)->item(0)->setSelected(true);
    EXPECT_TRUE(MenuItem(form, "MDelete")->isEnabled());
}

TEST_F(MainWindowCommandsTest, TheCameraListsPopUpMakesATimeLapseOfTheCurrentCamera) {
    TMainForm& form = StartWithTree();
    QAction* item = test::MenuItem(form, "VTimeLapse");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Make &Time-lapse..."));
    QStringList titles;
    // Notes the title instead of showing the dialog. The lambda refers to a local list, so the
    // runners are taken out again before the test ends.
    SetTimeLapseRunnersForTest([&](TTimeLapseDlg& dialog) { titles << dialog.windowTitle(); }, {});
    SelectInList({QStringLiteral("General cam")});
    item->trigger();
    SetTimeLapseRunnersForTest({}, {});
    EXPECT_EQ(titles, QStringList{QStringLiteral("Make Time-lapse - General cam")});
}

TEST_F(MainWindowCommandsTest, OpenWithTheFocusInTheTreeDoesNothing) {
    TMainForm& form = StartWithTree();
    // A camera is selected, so it is the focus in the tree alone that keeps Open from acting.
    ListVOf(form)->item(0)->setSelected(true);
    FocusTree(Node(QStringLiteral("General")));
    MenuItem(form, "VOpen")->trigger();
    EXPECT_TRUE(form.CameraWindows().Windows().empty());
}

// The contexts are compared in the order of the calls. F1 depends on the window it is pressed in:
// 100 in the main window, kHelpCameraWindow in a camera window, while Contents gives 100 from
// both. About gets the window it was chosen in as owner.
TEST_F(MainWindowCommandsTest, HelpCommandsAndF1OpenTheirContexts) {
    TMainForm& form = StartWithTree();
    Button(form, "SpeedButton10")->click();
    MenuItem(form, "Contents1")->trigger();
    MenuItem(form, "QuickStart1")->trigger();
    QTest::keyClick(TreeOf(form), Qt::Key_F1);
    form.OpenCameraWindow(10, 0, nullptr, {}, true);
    TCameraForm* window = form.CameraWindows().Find(10);
    QTest::keyClick(window, Qt::Key_F1);
    MenuItem(*window, "MContents")->trigger();
    EXPECT_EQ(helpContexts_, (QList<int>{100, 100, 101, 100, kHelpCameraWindow, 100}));
    MenuItem(form, "About1")->trigger();
    MenuItem(*window, "MAbout")->trigger();
    EXPECT_EQ(aboutOwners_, (QList<QWidget*>{&form, window}));
}

TEST_F(MainWindowCommandsTest, TheWindowKeepsItsMinimumSizeAndTheCameraListItsHeight) {
    TMainForm& form = StartWithTree();
    form.resize(100, 100);
    const QRect outer = platform::OuterBounds(&form);
    EXPECT_GE(outer.width(), 280);
    EXPECT_GE(outer.height(), 260);
    EXPECT_GE(Control<QSplitter>(form, "Splitter3")->height(), 50);
    // The name column takes what the others leave of the window's width.
    form.resize(700, 500);
    // For example, with an outer width of 700 and 300 for the other three columns, 700 - 300 - 14
    // - 16 leaves 370.
    const int others = ListMOf(form)->columnWidth(1) + ListMOf(form)->columnWidth(2) + ListMOf(form)->columnWidth(3);
    EXPECT_GT(ListMOf(form)->columnWidth(3), ListMOf(form)->columnWidth(2));
    EXPECT_EQ(ListMOf(form)->columnWidth(0), platform::OuterBounds(&form).width() - others - 14 - 16);
}

// The monitor list's header labels stand over their columns at every width: where the window is
// too narrow for all of them they are cut off at the end, and they scroll with the list.
TEST_F(MainWindowCommandsTest, TheMonitorHeaderLabelsStayOverTheirColumnsAtEveryWidth) {
    TMainForm& form = StartWithTree();
    TNReportView* list = ListMOf(form);
    const auto labels = [&] {
        std::vector<QLabel*> out;
        for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5"}) {
            out.push_back(Control<QLabel>(form, name));
        }
        return out;
    };
    // Label1 to Label4 belong to columns 0 to 3; the left edge of Label5 is where the strip ends.
    // Positions are put in the form's coordinates before they are compared.
    const auto check = [&](const std::string& when) {
        QCoreApplication::processEvents();
        const std::vector<QLabel*> strip = labels();
        const int end = strip[4]->mapTo(&form, QPoint(0, 0)).x();
        for (int column = 0; column < 4; ++column) {
            QLabel* label = strip[column];
            // The section position is counted from the viewport's left edge and can go negative
            // when the list is scrolled, so the expected label place moves with it.
            const int left =
                list->viewport()->mapTo(&form, QPoint(list->header()->sectionViewportPosition(column), 0)).x();
            EXPECT_EQ(label->mapTo(&form, QPoint(0, 0)).x(), left) << when << ", column " << column;
            // With the strip ending at 300, a column of 100 at 250 gets min(350, 300) - 250 = 50.
            // One that starts at 320 comes to -20, which is raised to 0, so its label has no
            // width.
            EXPECT_EQ(label->width(),
                      std::clamp(std::min(left + list->columnWidth(column), end) - left, 0, list->columnWidth(column)))
                << when << ", column " << column;
            // A label that is cut at the end or has no width may lose text; one with its full
            // column must show all of it.
            if (label->width() > 0 && label->width() == list->columnWidth(column)) {
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                    << when << ": " << label->text().toStdString() << " is cut";
            }
        }
        // Takes each pair once and includes Label5, so a column label must not run into it either.
        for (std::size_t a = 0; a < strip.size(); ++a) {
            for (std::size_t b = a + 1; b < strip.size(); ++b) {
                EXPECT_FALSE(strip[a]->geometry().intersects(strip[b]->geometry()))
                    << when << ": " << strip[a]->text().toStdString() << " over " << strip[b]->text().toStdString();
            }
        }
    };
    form.resize(700, 500);
    check("wide");
    EXPECT_GT(labels()[0]->width(), 0);
    form.resize(form.minimumSize());
    check("at the minimum width");
    // Without something to scroll, the last check would repeat the one before and prove nothing.
    ASSERT_GT(list->horizontalScrollBar()->maximum(), 0) << "the columns no longer fit";
    list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
    check("scrolled to the end");
    EXPECT_GT(labels()[3]->width(), 0) << "the last column's label comes into view";
}

} // namespace
} // namespace vexa

namespace vexa {
namespace {

// Collects the warnings of Qt's item views, such as "edit: editing failed".
class WarningCatcher {
public:
    // The handler replaces the one in force for as long as the object lives, and the destructor
    // puts the earlier one back. Messages that do not match are not passed on to it.
    WarningCatcher() { previous_ = qInstallMessageHandler(&WarningCatcher::Handle); }
    ~WarningCatcher() { qInstallMessageHandler(previous_); }
    WarningCatcher(const WarningCatcher&) = delete;
    WarningCatcher& operator=(const WarningCatcher&) = delete;
    // Static because Qt calls a plain function that has no object to store in. The list stays
    // filled when a catcher goes.
    static QStringList& Caught() {
        static QStringList caught;
        return caught;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg && text.startsWith(QStringLiteral("edit"))) {
            Caught() << text;
        }
    }
    QtMessageHandler previous_ = nullptr;
};

// Adds what the tests of the keys need: Flush finishes the posted work after an edit, and FocusOn
// puts either list into a known state, so it can be called again after a step that moved the focus
// or rebuilt the items.
class MenuKeysTest : public MainWindowCommandsTest {
protected:
    void Flush() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Focus in the list, on the item the keys act on.
    QWidget* FocusOn(FocusList list) {
        if (list == FocusList::Tree) {
            FocusTree(Node(QStringLiteral("Harbour")));
            return TreeOf(*form_);
        }
        // The camera list shows the cameras of the cabinet selected in the tree, so General is
        // chosen before its camera can be.
        FocusTree(Node(QStringLiteral("General")));
        SelectInList({QStringLiteral("General cam")});
        return ListVOf(*form_);
    }
    QWidget* Viewport(QWidget* view) const { return static_cast<QAbstractItemView*>(view)->viewport(); }
};

// How an in-place edit ends, None for no edit at all. The values differ in what happens to the
// box: Enter takes the name, Escape drops it, a click elsewhere takes the focus away, and a refill
// removes the item under the box.
enum class EditEnd { None, Accepted, Cancelled, ClickedElsewhere, RowTakenAway };

const char* NameOf(EditEnd end) {
    switch (end) {
    case EditEnd::None:
        return "no edit";
    case EditEnd::Accepted:
        return "accepted";
    case EditEnd::Cancelled:
        return "cancelled";
    case EditEnd::ClickedElsewhere:
        return "clicked elsewhere";
    case EditEnd::RowTakenAway:
        return "row taken away";
    }
    return "";
}

// Ends the open name edit the way `end` says.
void EndEdit(TMainForm& form, QLineEdit* editor, EditEnd end) {
    switch (end) {
    case EditEnd::Accepted:
        QTest::keyClick(editor, Qt::Key_Return);
        break;
    case EditEnd::Cancelled:
        QTest::keyClick(editor, Qt::Key_Escape);
        break;
    case EditEnd::ClickedElsewhere:
        // The monitor list is a third widget, neither of the two whose names are edited, so the
        // click takes the focus from the box whichever list is tested.
        QTest::mouseClick(ListMOf(form)->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        break;
    case EditEnd::RowTakenAway:
        // Rebuilds the camera list while its box is open, so the edited item is gone before the
        // edit has ended.
        form.RefillCameraList();
        break;
    case EditEnd::None:
        break;
    }
}

// The keys the menus show (Del for Delete; F2 is the lists' own Rename key) do what the menus
// say in each list, after every way an in-place edit of a name can end.
TEST_F(MenuKeysTest, EveryShownKeyDoesItsCommandAfterEachWayAnEditEnds) {
    // With the question switched on, Del leaves a message to count, and the answer No keeps
    // cabinet and camera for the next way of ending.
    settings_.ConfirmDelete = true;
    TMainForm& form = StartWithTree();
    WarningCatcher warnings;
    for (const FocusList list : {FocusList::Tree, FocusList::CameraList}) {
        for (const EditEnd end :
             {EditEnd::None, EditEnd::Accepted, EditEnd::Cancelled, EditEnd::ClickedElsewhere, EditEnd::RowTakenAway}) {
            if (end == EditEnd::RowTakenAway && list == FocusList::Tree) {
                continue; // the tree is only rebuilt by commands that need the focus
            }
            const std::string label = std::string(list == FocusList::Tree ? "tree, " : "camera list, ") + NameOf(end);
            QWidget* view = FocusOn(list);
            if (end != EditEnd::None) {
                MenuItem(form, "Rename1")->trigger(); // File > Rename
                QLineEdit* editor = Editor(Viewport(view));
                ASSERT_NE(editor, nullptr) << label;
                EXPECT_EQ(MenuItem(form, "MDelete")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete)) << label;
                EndEdit(form, editor, end);
                Flush();
                EXPECT_TRUE(form.CameraWindows().Windows().empty()) << label << ": Enter in the box opens nothing";
                // A click elsewhere or a refill has taken away the focus or the selection, so both
                // are set again.
                view = FocusOn(list);
            }
            EXPECT_EQ(MenuItem(form, "MDelete")->shortcut(), QKeySequence(Qt::Key_Delete)) << label;

            // Del is File > Delete: it asks about what is selected.
            const qsizetype asked = messages_.asked().size();
            messages_.answer(platform::MsgNo);
            QTest::keyClick(view, Qt::Key_Delete);
            ASSERT_EQ(messages_.asked().size(), asked + 1) << label;
            EXPECT_TRUE(messages_.asked().back().text.startsWith(QStringLiteral("Are you sure you want to delete")))
                << label;

            // F2 opens the edit box of the focused item, and Del then belongs to the box.
            QTest::keyClick(view, Qt::Key_F2);
            QLineEdit* editor = Editor(Viewport(view));
            ASSERT_NE(editor, nullptr) << label;
            EXPECT_EQ(MenuItem(form, "MDelete")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete)) << label;
            QTest::keyClick(editor, Qt::Key_Escape);
            Flush();
        }
    }
    EXPECT_TRUE(WarningCatcher::Caught().isEmpty()) << WarningCatcher::Caught().join(QLatin1Char('\n')).toStdString();

    // In the monitor list Delete is off: Del asks nothing.
    Activate();
    ListMOf(form)->setFocus();
    ASSERT_EQ(form.FocusedList(), FocusList::MonitorList);
    EXPECT_FALSE(MenuItem(form, "MDelete")->isEnabled());
    const qsizetype asked = messages_.asked().size();
    QTest::keyClick(ListMOf(form), Qt::Key_Delete);
    EXPECT_EQ(messages_.asked().size(), asked);
}

// Every key that a menu item shows beside its caption runs that item, and no other, wherever the
// focus is, after each way an edit ends and with the edit box still open; where the item is off,
// its key does nothing.
TEST_F(MenuKeysTest, EveryKeyAMenuShowsRunsItsItemInEveryFocusState) {
    settings_.ConfirmDelete = true;
    TMainForm& form = StartWithTree();
    // Reads the shortcuts afresh at each call, because Delete changes its key while a box is open.
    const auto shown = [&] {
        std::vector<QAction*> out;
        for (QAction* menu : form.menuBar()->actions()) {
            for (QAction* item : menu->menu()->actions()) {
                if (!item->shortcut().isEmpty()) {
                    out.push_back(item);
                }
            }
        }
        return out;
    };
    ASSERT_EQ(shown().size(), 3u) << "Shrink To Tray, Delete and Open Grid";
    // target: puts the focus where the key goes and answers that widget.
    const auto pressEach = [&](const std::function<QWidget*()>& target, const std::string& label) {
        for (std::size_t k = 0; k < shown().size(); ++k) {
            // The target is set up anew for every key, since the key before may have closed the
            // box or moved the focus. The item is read after that, so its shortcut is the one for
            // the present state.
            QWidget* widget = target();
            QAction* item = shown()[k];
            const std::string what = label + ", " + item->shortcut().toString().toStdString();
            // Noted before the key is pressed, because running the command can change what is
            // enabled.
            const bool enabled = item->isEnabled();
            std::vector<std::unique_ptr<QSignalSpy>> spies;
            // Every item with a key is watched, so a key that also runs a second item is noticed.
            // For key k the count has to be 1 at i == k if the item is on, and 0 everywhere else.
            for (QAction* any : shown()) {
                spies.push_back(std::make_unique<QSignalSpy>(any, &QAction::triggered));
            }
            const QKeyCombination key = item->shortcut()[0];
            // For Delete, which asks first: No leaves everything for the keys that follow.
            messages_.answer(platform::MsgNo);
            QTest::keyClick(widget, key.key(), key.keyboardModifiers());
            for (std::size_t i = 0; i < spies.size(); ++i) {
                const bool expected = enabled && i == k;
                EXPECT_EQ(spies[i]->count(), expected ? 1 : 0)
                    << what << " ran " << shown()[i]->objectName().toStdString();
            }
            Flush();
            // Open Grid opens a grid window in front: it goes again before the next key.
            if (!form.Grids().Windows().Windows().empty()) {
                for (TGridForm* grid : form.Grids().Windows().Windows()) {
                    grid->close();
                }
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                Activate();
            }
            // Shrink To Tray minimizes the group here (no tray): bring it back for the next key.
            if (form.isMinimized()) {
                form.Group().LeaveAllMinimized();
                form.showNormal();
                Activate();
            }
        }
    };

    for (const FocusList list : {FocusList::Tree, FocusList::CameraList}) {
        for (const EditEnd end :
             {EditEnd::None, EditEnd::Accepted, EditEnd::Cancelled, EditEnd::ClickedElsewhere, EditEnd::RowTakenAway}) {
            if (end == EditEnd::RowTakenAway && list == FocusList::Tree) {
                continue;
            }
            const std::string label = std::string(list == FocusList::Tree ? "tree, " : "camera list, ") + NameOf(end);
            QWidget* view = FocusOn(list);
            if (end != EditEnd::None) {
                MenuItem(form, "Rename1")->trigger();
                QLineEdit* editor = Editor(Viewport(view));
                ASSERT_NE(editor, nullptr) << label;
                EndEdit(form, editor, end);
                Flush();
                view = FocusOn(list);
            }
            pressEach([&] { return FocusOn(list); }, label);
        }

        // With the box open the keys the menus show then go to the window, not into the typed name.
        const std::string label = std::string(list == FocusList::Tree ? "tree" : "camera list") + ", edit open";
        // An ASSERT cannot be used in a lambda with a return value, so a missing box is noted with
        // EXPECT and the view is answered in its place.
        const auto openBox = [&]() -> QWidget* {
            QWidget* view = FocusOn(list);
            QTest::keyClick(view, Qt::Key_F2);
            QLineEdit* editor = Editor(Viewport(view));
            EXPECT_NE(editor, nullptr) << label;
            EXPECT_EQ(MenuItem(form, "MDelete")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete)) << label;
            return editor != nullptr ? static_cast<QWidget*>(editor) : view;
        };
        pressEach(openBox, label);
        // Del itself is the box's own key then.
        auto* editor = static_cast<QLineEdit*>(openBox());
        editor->setText(QStringLiteral("typed name"));
        editor->setCursorPosition(0);
        const qsizetype asked = messages_.asked().size();
        QTest::keyClick(editor, Qt::Key_Delete);
        EXPECT_EQ(editor->text(), QStringLiteral("yped name")) << label;
        EXPECT_EQ(messages_.asked().size(), asked) << label;
        QTest::keyClick(editor, Qt::Key_Escape);
        Flush();
    }

    Activate();
    ListMOf(form)->setFocus();
    ASSERT_EQ(form.FocusedList(), FocusList::MonitorList);
    // Delete is off in this list, so its key has to leave every count at 0; pressEach takes that
    // from the item's own state.
    pressEach(
        [&]() -> QWidget* {
            Activate();
            ListMOf(form)->setFocus();
            return ListMOf(form);
        },
        "monitor list");
    EXPECT_EQ(form.FocusedList(), FocusList::MonitorList);
}

// A menu opened while a name is typed leaves the box open, shows the keys of the open box and
// gives the keyboard back to the box when it closes. Rename chosen there takes the typed name
// over and opens a new box.
TEST_F(MenuKeysTest, AMenuOpenedOverTheEditBoxLeavesItOpen) {
    TMainForm& form = StartWithTree();
    WarningCatcher warnings;
    QAction* fileItem = form.menuBar()->actions().front();
    QMenu* file = fileItem->menu();
    const auto openFile = [&] {
        // A real click on the menu bar, since it is the change of focus on opening a menu that
        // could close the box.
        QTest::mouseClick(form.menuBar(), Qt::LeftButton, {}, form.menuBar()->actionGeometry(fileItem).center());
        return QTest::qWaitForWindowExposed(file);
    };
    for (const FocusList list : {FocusList::Tree, FocusList::CameraList}) {
        const std::string label = list == FocusList::Tree ? "tree" : "camera list";
        QWidget* view = FocusOn(list);
        QTest::keyClick(view, Qt::Key_F2);
        QLineEdit* editor = Editor(Viewport(view));
        ASSERT_NE(editor, nullptr) << label;
        editor->setText(QStringLiteral("Half typed"));

        // Looked at, then left with Escape: out of the menu, then out of the menu bar.
        ASSERT_TRUE(openFile()) << label;
        Flush();
        // Compares the pointer and not just the text, so it is the same box that has to stay.
        EXPECT_EQ(Editor(Viewport(view)), editor) << label << ": the box stays while the menu is open";
        EXPECT_EQ(MenuItem(form, "MDelete")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete)) << label;
        QTest::keyClick(file, Qt::Key_Escape);
        Flush();
        QTest::keyClick(form.menuBar(), Qt::Key_Escape);
        Flush();
        ASSERT_EQ(Editor(Viewport(view)), editor) << label;
        EXPECT_EQ(QApplication::focusWidget(), editor) << label << ": the keys go to the box again";
        // Puts the cursor at the end and clears any selection, so that the keys add to the text
        // and do not replace it.
        editor->end(false);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" name"));
        EXPECT_EQ(editor->text(), QStringLiteral("Half typed name")) << label;

        // File > Rename with the box open.
        ASSERT_TRUE(openFile()) << label;
        QAction* rename = MenuItem(form, "Rename1");
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(rename).center());
        Flush();
        const bool taken = list == FocusList::Tree ? Node(QStringLiteral("Half typed name")) != nullptr
                                                   : ListCaptions().contains(QStringLiteral("Half typed name"));
        EXPECT_TRUE(taken) << label << ": the typed name is taken over";
        // The second box shows the name taken over, so the first edit was finished before the new
        // one began.
        QLineEdit* again = Editor(Viewport(view));
        ASSERT_NE(again, nullptr) << label << ": a new box";
        EXPECT_EQ(again->text(), QStringLiteral("Half typed name")) << label;
        EXPECT_EQ(QApplication::focusWidget(), again) << label;
        QTest::keyClick(again, Qt::Key_Escape);
        Flush();
        EXPECT_EQ(QApplication::focusWidget(), view) << label << ": the list keeps the keys after the box";
        EXPECT_EQ(MenuItem(form, "MDelete")->shortcut(), QKeySequence(Qt::Key_Delete)) << label;
    }
    EXPECT_TRUE(WarningCatcher::Caught().isEmpty()) << WarningCatcher::Caught().join(QLatin1Char('\n')).toStdString();
}

// Tries both keys, Return and the Enter of the number pad, and shows that the selection decides:
// with Traffic cam listed but not selected, Enter opens nothing, and once it is selected the same
// key opens it.
TEST_F(MenuKeysTest, EnterOpensTheSelectedCameraAsADoubleClickDoes) {
    TMainForm& form = StartWithTree();
    FocusOn(FocusList::CameraList);
    QTest::keyClick(ListVOf(form), Qt::Key_Return);
    EXPECT_NE(form.CameraWindows().Find(10), nullptr);
    ListVOf(form)->clearSelection();
    FocusTree(Node(QStringLiteral("Traffic")));
    ListVOf(form)->setFocus();
    // Getting the focus can make an item current and select it, so the selection is cleared after
    // that.
    ListVOf(form)->clearSelection();
    QTest::keyClick(ListVOf(form), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form.CameraWindows().Find(11), nullptr) << "nothing selected, nothing opened";
    SelectInList({QStringLiteral("Traffic cam")});
    QTest::keyClick(ListVOf(form), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_NE(form.CameraWindows().Find(11), nullptr);
}

// The box in which a name is typed has a frame and the base colour from the first moment, so
// it does not look like the selected item.
TEST_F(MenuKeysTest, TheInPlaceEditBoxLooksLikeAnEditBox) {
    TMainForm& form = StartWithTree();
    for (const FocusList list : {FocusList::Tree, FocusList::CameraList}) {
        QWidget* view = FocusOn(list);
        MenuItem(form, "Rename1")->trigger();
        QLineEdit* editor = Editor(Viewport(view));
        ASSERT_NE(editor, nullptr);
        // Checked straight after the command, before the test lets further events run, so the look
        // must be set when the box is made and not by a later step.
        EXPECT_TRUE(editor->hasFrame());
        EXPECT_TRUE(editor->autoFillBackground());
        EXPECT_EQ(editor->backgroundRole(), QPalette::Base);
        QTest::keyClick(editor, Qt::Key_Escape);
        Flush();
    }
}

} // namespace
} // namespace vexa
