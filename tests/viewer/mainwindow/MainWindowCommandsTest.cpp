// The main window's commands end to end on prepared data folders: each test looks at the camera
// list and cabinet files after the command.
#include "platform/gui/WindowBounds.h"
#include "tests/viewer/mainwindow/MainWindowFixture.h"
#include "viewer/camera/CameraForm.h"
#include "viewer/controls/NListView.h"
#include "viewer/controls/NReportView.h"
#include "viewer/controls/NTreeView.h"
#include "viewer/dialogs/HelpWindow.h"
#include "viewer/mainwindow/CameraListView.h"
#include "viewer/storage/CameraExtras.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace vexa {
namespace {

using test::MainWindowFixture;
using test::RecordingMonitor;

// General(0) / Traffic(1) / Bridges(2), Harbour(3) / Piers(4), Weather(5)
const QByteArray kTree = "General\r\n\tTraffic\r\n\t\tBridges\r\nHarbour\r\n\tPiers\r\nWeather\r\n";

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
        form.Timer1->stop();
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        return form;
    }

    QTreeWidgetItem* Node(const QString& name) const {
        const QList<QTreeWidgetItem*> found = form_->Tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }

    QStringList ListCaptions() const {
        QStringList out;
        for (int i = 0; i < form_->ListV->count(); ++i) {
            out << form_->ListV->item(i)->text();
        }
        return out;
    }

    // A camera window opened in front takes the activation; focus comes back with it.
    void Activate() {
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }

    void FocusTree(QTreeWidgetItem* node) {
        Activate();
        form_->Tree->setFocus();
        form_->Tree->setCurrentItem(node);
        ASSERT_EQ(form_->FocusedList(), FocusList::Tree);
    }

    // Focus in the camera list with the given items selected.
    void SelectInList(const QStringList& selected) {
        Activate();
        form_->ListV->setFocus();
        form_->ListV->clearSelection();
        for (int i = 0; i < form_->ListV->count(); ++i) {
            QListWidgetItem* item = form_->ListV->item(i);
            if (selected.contains(item->text())) {
                item->setSelected(true);
                form_->ListV->setCurrentItem(item, QItemSelectionModel::Select);
            }
        }
        ASSERT_EQ(form_->FocusedList(), FocusList::CameraList);
    }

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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(MainWindowCommandsTest, ANewCabinetInTheMiddleOfTheTreeKeepsLaterCamerasAttached) {
    TMainForm& form = StartWithTree();
    FocusTree(Node(QStringLiteral("Traffic")));
    form.SpeedButton1->click();
    // The new node is the last child of Traffic, after Bridges: position 3.
    QTreeWidgetItem* made = form.Tree->currentItem();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->text(0), QStringLiteral("New Cabinet"));
    EXPECT_EQ(made->parent(), Node(QStringLiteral("Traffic")));
    EXPECT_TRUE(ListCaptions().isEmpty()) << "the new cabinet shows no camera of the one after it";
    EXPECT_EQ(Placement(), (QStringList{"10:0", "11:1", "12:2", "13:4", "14:5", "15:6"}));
    EXPECT_EQ(Read(Paths().CabinetFile), "General\r\n\tTraffic\r\n\t\tBridges\r\n\t\tNew Cabinet\r\nHarbour\r\n"
                                         "\tPiers\r\nWeather\r\n");
    // Its name is being edited; the typed name is saved.
    EXPECT_EQ(form.MDelete->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    TypeAndEnter(form.Tree->viewport(), QStringLiteral("Tunnels"));
    EXPECT_EQ(form.MDelete->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(Read(Paths().CabinetFile), "General\r\n\tTraffic\r\n\t\tBridges\r\n\t\tTunnels\r\nHarbour\r\n"
                                         "\tPiers\r\nWeather\r\n");
    form.Tree->setCurrentItem(Node(QStringLiteral("Harbour")));
    EXPECT_EQ(ListCaptions(), QStringList{"Harbour cam"});
}

TEST_F(MainWindowCommandsTest, ANewCabinetWithNoneSelectedIsTheLastTopLevelOne) {
    TMainForm& form = StartWithTree();
    form.Tree->setFocus();
    form.Tree->setCurrentItem(nullptr);
    form.NewCabinet1->trigger();
    ASSERT_NE(form.Tree->currentItem(), nullptr);
    EXPECT_EQ(form.Tree->indexOfTopLevelItem(form.Tree->currentItem()), 3);
    EXPECT_EQ(Placement(), (QStringList{"10:0", "11:1", "12:2", "13:3", "14:4", "15:5"}));
    EXPECT_TRUE(Read(Paths().CabinetFile).endsWith("Weather\r\nNew Cabinet\r\n"));
}

TEST_F(MainWindowCommandsTest, ACabinetRenamedInPlaceIsSavedAsTyped) {
    TMainForm& form = StartWithTree();
    FocusTree(Node(QStringLiteral("Piers")));
    QTest::keyClick(form.Tree, Qt::Key_F2);
    const QString name = QStringLiteral("Ünïcødé \"quoted\" a/b\\c  ");
    TypeAndEnter(form.Tree->viewport(), name);
    EXPECT_EQ(Read(Paths().CabinetFile),
              QByteArray("General\r\n\tTraffic\r\n\t\tBridges\r\nHarbour\r\n\t") + name.toUtf8() + "\r\nWeather\r\n");
    form_.reset();
    // After a new start the name is back as typed, with its cameras.
    TMainForm& again = Start();
    QTreeWidgetItem* renamed = again.Tree->topLevelItem(1)->child(0);
    EXPECT_EQ(renamed->text(0), name);
    again.Tree->setCurrentItem(renamed);
    EXPECT_EQ(ListCaptions(), QStringList{"Piers cam"});
}

TEST_F(MainWindowCommandsTest, DeletingACabinetDropsItsSubtreesCamerasAndKeepsTheOthersAttached) {
    TMainForm& form = StartWithTree();
    RecordingMonitor monitor;
    form.SetMonitorLink(&monitor);
    form.OpenCameraWindow(12, 0, nullptr, {}, true); // Bridges cam, inside the deleted sub-tree
    form.OpenCameraWindow(13, 0, nullptr, {}, true);
    FocusTree(Node(QStringLiteral("Traffic")));
    form.SpeedButton3->click();
    EXPECT_EQ(Placement(), (QStringList{"10:0", "13:1", "14:2", "15:3"}));
    EXPECT_EQ(Read(Paths().CabinetFile), "General\r\nHarbour\r\n\tPiers\r\nWeather\r\n");
    EXPECT_EQ(form.CameraWindows().Find(12), nullptr) << "a dropped camera loses its window";
    EXPECT_NE(form.CameraWindows().Find(13), nullptr);
    EXPECT_FALSE(Stored(12)) << "the closing window did not store its camera back";
    EXPECT_TRUE(monitor.calls.contains(QStringLiteral("dropped 11")));
    EXPECT_TRUE(monitor.calls.contains(QStringLiteral("dropped 12")));
    EXPECT_FALSE(monitor.calls.contains(QStringLiteral("dropped 13")));
    form.Tree->setCurrentItem(Node(QStringLiteral("Piers")));
    EXPECT_EQ(ListCaptions(), QStringList{"Piers cam"});
    form.SetMonitorLink(nullptr);
}

TEST_F(MainWindowCommandsTest, ConfirmDeleteAsksAndNoKeepsEverything) {
    settings_.ConfirmDelete = true;
    TMainForm& form = StartWithTree();
    const QByteArray list = Read(Paths().CamListFile);
    const QByteArray tree = Read(Paths().CabinetFile);

    FocusTree(Node(QStringLiteral("Harbour")));
    messages_.answer(platform::MsgNo);
    form.MDelete->trigger();
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked().back().text,
              QStringLiteral("Are you sure you want to delete the cabinet \"Harbour\" and all it's contents?"));
    EXPECT_EQ(messages_.asked().back().icon, platform::MsgIcon::Question);
    EXPECT_EQ(messages_.asked().back().buttons, platform::MsgYes | platform::MsgNo);

    form.Tree->setCurrentItem(Node(QStringLiteral("General")));
    Add(Camera(30, QStringLiteral("Zebra"), 0));
    form.RefillCameraList();
    const QByteArray list2 = Read(Paths().CamListFile);
    SelectInList({QStringLiteral("General cam")});
    messages_.answer(platform::MsgNo);
    form.MDelete->trigger();
    EXPECT_EQ(messages_.asked().back().text,
              QStringLiteral("Are you sure you want to delete the camera \"General cam\"?"));
    SelectInList({QStringLiteral("General cam"), QStringLiteral("Zebra")});
    messages_.answer(platform::MsgNo);
    form.MDelete->trigger();
    EXPECT_EQ(messages_.asked().back().text, QStringLiteral("Are you sure you want to delete the 2 selected cameras?"));
    EXPECT_EQ(messages_.asked().size(), 3);
    EXPECT_EQ(Read(Paths().CabinetFile), tree);
    EXPECT_EQ(Read(Paths().CamListFile), list2);
    EXPECT_TRUE(list2.startsWith(list));
    EXPECT_EQ(form.ListV->count(), 2);

    messages_.answer(platform::MsgYes);
    form.MDelete->trigger();
    EXPECT_EQ(Placement(), (QStringList{"11:1", "12:2", "13:3", "14:4", "15:5"}));
    EXPECT_EQ(form.ListV->count(), 0);
}

TEST_F(MainWindowCommandsTest, WithoutConfirmDeleteSelectedCamerasGoAtOnceAndLoseTheirWindows) {
    TMainForm& form = StartWithTree();
    Add(Camera(31, QStringLiteral("Alpha"), 0));
    Add(Camera(32, QStringLiteral("Omega"), 0));
    form.RefillCameraList();
    ASSERT_EQ(ListCaptions(), (QStringList{"Alpha", "General cam", "Omega"}));
    form.OpenCameraWindow(31, 0, nullptr, {}, true);
    SelectInList({QStringLiteral("Alpha"), QStringLiteral("Omega")});
    form.SpeedButton3->click();
    EXPECT_TRUE(messages_.asked().isEmpty());
    EXPECT_EQ(ListCaptions(), QStringList{"General cam"});
    EXPECT_EQ(Placement(), (QStringList{"10:0", "11:1", "12:2", "13:3", "14:4", "15:5"}));
    EXPECT_TRUE(form.CameraWindows().Windows().empty());
}

TEST_F(MainWindowCommandsTest, DeletedCamerasTakeTheirTrustAndRedirectChoiceWithThem) {
    TMainForm& form = StartWithTree();
    const CameraExtras extras{QByteArray(64, 'c'), true};
    for (const int camId : {10, 11, 13, 14, 15}) {
        ASSERT_TRUE(CameraExtrasFile::AtPaths().Write(camId, extras));
    }
    SelectInList({QStringLiteral("General cam")});
    form.SpeedButton3->click();
    ASSERT_EQ(Placement(), (QStringList{"11:1", "12:2", "13:3", "14:4", "15:5"}));
    EXPECT_EQ(CameraExtrasFile::AtPaths().Read(10), CameraExtras{});
    EXPECT_EQ(CameraExtrasFile::AtPaths().Read(11), extras);

    // A cabinet takes those of every camera in it and below it.
    FocusTree(Node(QStringLiteral("Harbour")));
    form.DeleteClick();
    ASSERT_EQ(Placement(), (QStringList{"11:1", "12:2", "15:3"}));
    EXPECT_EQ(CameraExtrasFile::AtPaths().Read(13), CameraExtras{});
    EXPECT_EQ(CameraExtrasFile::AtPaths().Read(14), CameraExtras{});
    EXPECT_EQ(CameraExtrasFile::AtPaths().Read(11), extras);
    EXPECT_EQ(CameraExtrasFile::AtPaths().Read(15), extras);

    // A camera list that cannot be rewritten keeps its cameras, and they keep their extras.
    ASSERT_TRUE(QFile::remove(Paths().CamListFile));
    ASSERT_TRUE(QDir().mkdir(Paths().CamListFile));
    FocusTree(Node(QStringLiteral("Weather")));
    form.DeleteClick();
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(CameraExtrasFile::AtPaths().Read(15), extras);
}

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
        SelectInList({form.ListV->item(0)->text()});
        form.Rename1->trigger();
        EXPECT_EQ(form.MDelete->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
        TypeAndEnter(form.ListV->viewport(), c.typed);
        EXPECT_EQ(Stored(10)->Desc, c.stored) << c.typed.toStdString();
        EXPECT_EQ(form.ListV->item(0)->text(), c.stored);
        EXPECT_EQ(form.CameraWindows().Find(10)->windowTitle(), (c.stored + QStringLiteral(" - Vexaview")).left(50));
        EXPECT_EQ(monitor.calls.last(), QStringLiteral("changed 10 ") + c.stored);
        EXPECT_EQ(form.MDelete->shortcut(), QKeySequence(Qt::Key_Delete));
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
    EXPECT_EQ(ListCaptions(), (QStringList{"apple", "banana", "Zoo"}));

    editAnswer_ = [](CameraRecord& record) {
        record.Desc = QStringLiteral("Bank");
        return true;
    };
    form.NewCameraClick();
    EXPECT_EQ(ListCaptions(), (QStringList{"apple", "banana", "Bank", "Zoo"}));

    SelectInList({QStringLiteral("Zoo")});
    form.Rename1->trigger();
    TypeAndEnter(form.ListV->viewport(), QStringLiteral("aardvark"));
    QCoreApplication::processEvents(); // the list sorts itself once the edit is over
    EXPECT_EQ(ListCaptions(), (QStringList{"aardvark", "apple", "banana", "Bank"}));
}

TEST_F(MainWindowCommandsTest, DelWhileANameIsEditedDeletesACharacterNotTheCamera) {
    TMainForm& form = StartWithTree();
    SelectInList({QStringLiteral("General cam")});
    form.SpeedButton4->click();
    QLineEdit* editor = Editor(form.ListV->viewport());
    ASSERT_NE(editor, nullptr);
    editor->setCursorPosition(0);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->text(), QStringLiteral("eneral cam"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(Stored(10)->Desc, QStringLiteral("eneral cam"));
    EXPECT_EQ(form.ListV->count(), 1);
}

TEST_F(MainWindowCommandsTest, ACameraRenamedAfterItVanishedKeepsTheCaptionAndStoresNothing) {
    TMainForm& form = StartWithTree();
    const QByteArray others = Read(Paths().CamListFile).mid(976); // camera 10 is the first record
    Write(Paths().CamListFile, others);
    SelectInList({QStringLiteral("General cam")});
    form.Rename1->trigger();
    TypeAndEnter(form.ListV->viewport(), QStringLiteral("Gone"));
    EXPECT_EQ(form.ListV->item(0)->text(), QStringLiteral("Gone"));
    EXPECT_EQ(Read(Paths().CamListFile), others);
    // The other commands do nothing for it either.
    editAnswer_ = [](CameraRecord&) { return true; };
    form.PropertiesClick();
    form.WebsiteClick();
    form.OpenClick();
    EXPECT_EQ(edits_, 0);
    EXPECT_TRUE(browsed_.isEmpty());
    EXPECT_TRUE(form.CameraWindows().Windows().empty());
    EXPECT_EQ(Read(Paths().CamListFile), others);
    EXPECT_TRUE(messages_.asked().isEmpty());
}

TEST_F(MainWindowCommandsTest, ACameraListCutShortUnderTheViewerIsReadAsFarAsItIsWhole) {
    TMainForm& form = StartWithTree();
    QByteArray list = Read(Paths().CamListFile);
    list.chop(500); // the last record (Weather cam) is no longer whole
    Write(Paths().CamListFile, list);
    form.Tree->setCurrentItem(Node(QStringLiteral("Weather")));
    EXPECT_TRUE(ListCaptions().isEmpty());
    FocusTree(Node(QStringLiteral("Harbour")));
    form.NewCabinetClick();
    EXPECT_EQ(Placement(), (QStringList{"10:0", "11:1", "12:2", "13:3", "14:4"}));
    EXPECT_EQ(Read(Paths().CamListFile).size(), 5 * 976);
}

TEST_F(MainWindowCommandsTest, ACameraListThatCannotBeRewrittenLeavesTreeAndListAsTheyWere) {
    TMainForm& form = StartWithTree();
    const QByteArray tree = Read(Paths().CabinetFile);
    // Another program put a folder where the list was: nothing can read or replace it.
    ASSERT_TRUE(QFile::remove(Paths().CamListFile));
    ASSERT_TRUE(QDir().mkdir(Paths().CamListFile));
    FocusTree(Node(QStringLiteral("Harbour")));
    form.NewCabinetClick();
    form.DeleteClick();
    ASSERT_EQ(messages_.asked().size(), 2);
    for (const platform::MessageRequest& asked : messages_.asked()) {
        EXPECT_EQ(asked.text,
                  QStringLiteral("Can't change ") + Paths().CamListFile + QStringLiteral(". Nothing was changed."));
        EXPECT_EQ(asked.icon, platform::MsgIcon::Error);
    }
    EXPECT_EQ(Read(Paths().CabinetFile), tree);
    EXPECT_EQ(form.Tree->topLevelItem(1)->childCount(), 1) << "no cabinet added, none deleted";
    EXPECT_NE(Node(QStringLiteral("Harbour")), nullptr);
}

TEST_F(MainWindowCommandsTest, ACabinetFileThatCannotBeWrittenIsReportedAndTheTreeKeepsTheChange) {
    TMainForm& form = StartWithTree();
    ASSERT_TRUE(QFile::remove(Paths().CabinetFile));
    ASSERT_TRUE(QDir().mkdir(Paths().CabinetFile));
    FocusTree(Node(QStringLiteral("Weather")));
    form.Rename1->trigger();
    TypeAndEnter(form.Tree->viewport(), QStringLiteral("Climate"));
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_TRUE(messages_.asked().front().text.startsWith(QStringLiteral("Cannot create file ")));
    EXPECT_NE(Node(QStringLiteral("Climate")), nullptr);
}

TEST_F(MainWindowCommandsTest, NewCameraGoesIntoTheSelectedCabinetOrNoneAndCancelStoresNothing) {
    Prepare("General\r\nWeather\r\n");
    TMainForm& form = Start();
    SettingsRecord& settings = form.Settings();
    settings.TInterval = 90;
    settings.DefSaveDir = QStringLiteral("/home/pictures/");

    form.NewCameraClick(); // cancelled
    EXPECT_EQ(edits_, 1);
    EXPECT_EQ(Read(Paths().CamListFile).size(), 0);

    CameraRecord seen;
    editAnswer_ = [&seen](CameraRecord& record) {
        seen = record;
        record.Desc = QStringLiteral("Lighthouse");
        record.URL = QStringLiteral("http://127.0.0.1:9/l.jpg");
        return true;
    };
    form.Tree->setCurrentItem(form.Tree->topLevelItem(1));
    QFile::remove(Paths().CamListFile); // selecting a cabinet made it; now there is none again
    form.SpeedButton2->click();
    EXPECT_EQ(seen.Interval, 90);
    EXPECT_EQ(seen.SaveDir, QStringLiteral("/home/pictures/"));
    EXPECT_EQ(seen.SaveNum, 1);
    EXPECT_TRUE(seen.ASave);
    EXPECT_EQ(QRect(seen.WinLeft, seen.WinTop, seen.WinWidth, seen.WinHeight), QRect(0, 0, 328, 316));
    EXPECT_EQ(Placement(), QStringList{"2:1"}) << "the first camera of a new list gets CamID 2";
    EXPECT_EQ(ListCaptions(), QStringList{"Lighthouse"});
    EXPECT_EQ(CamIdOf(form.ListV->item(0)), 2);

    form.Tree->setCurrentItem(nullptr);
    EXPECT_TRUE(ListCaptions().isEmpty());
    form.NewCamera1->trigger();
    const QStringList placement = Placement();
    ASSERT_EQ(placement.size(), 2);
    EXPECT_TRUE(placement[1].endsWith(QStringLiteral(":-1"))) << placement[1].toStdString();
    EXPECT_EQ(ListCaptions(), QStringList{"Lighthouse"}) << "shown while no cabinet is selected";
    form.Tree->setCurrentItem(form.Tree->topLevelItem(0));
    EXPECT_TRUE(ListCaptions().isEmpty());
}

TEST_F(MainWindowCommandsTest, PropertiesAndWebsiteActOnTheCurrentCamera) {
    TMainForm& form = StartWithTree();
    CameraRecord withWeb = Camera(40, QStringLiteral("Beacon"), 0);
    withWeb.Web = QStringLiteral("http://127.0.0.1:9/beacon.html");
    Add(withWeb);
    form.RefillCameraList();
    form.OpenCameraWindow(40, 0, nullptr, {}, true);
    SelectInList({QStringLiteral("Beacon")});

    form.SpeedButton11->click();
    EXPECT_EQ(browsed_, QStringList{withWeb.Web});
    SelectInList({QStringLiteral("General cam")});
    form.MWebsite->trigger();
    EXPECT_EQ(browsed_.size(), 1) << "no home page, nothing opened";

    SelectInList({QStringLiteral("Beacon")});
    editAnswer_ = [](CameraRecord& record) {
        record.Desc = QStringLiteral("Aardvark beacon");
        record.Interval = 120;
        return true;
    };
    form.Properties->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(Stored(40)->Desc, QStringLiteral("Aardvark beacon"));
    EXPECT_EQ(Stored(40)->Interval, 120);
    EXPECT_EQ(ListCaptions().front(), QStringLiteral("Aardvark beacon")) << "the list stays sorted";
    TCameraForm* window = form.CameraWindows().Find(40);
    EXPECT_EQ(window->Feed().Interval(), 120);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Aardvark beacon - Vexaview"));

    // With the focus in the tree there is no current camera.
    FocusTree(Node(QStringLiteral("General")));
    form.PropertiesClick();
    EXPECT_EQ(edits_, 1);
}

TEST_F(MainWindowCommandsTest, TheMonitorListAnswersForItsFocusedAndSelectedRows) {
    TMainForm& form = StartWithTree();
    RecordingMonitor monitor;
    form.SetMonitorLink(&monitor);
    monitor.focused = 13;
    monitor.selected = {13, 15};
    form.ListM->setFocus();
    ASSERT_EQ(form.FocusedList(), FocusList::MonitorList);
    EXPECT_EQ(form.CurrentCamera(), 13);
    form.Open2->trigger();
    EXPECT_NE(form.CameraWindows().Find(13), nullptr);
    EXPECT_NE(form.CameraWindows().Find(15), nullptr);
    EXPECT_TRUE(monitor.calls.contains(QStringLiteral("opened 15")));
    form.MMonitor->trigger();
    EXPECT_EQ(monitor.calls.last(), QStringLiteral("monitor 0 1"));
    form.SetMonitorLink(nullptr);
}

TEST_F(MainWindowCommandsTest, CommandsFollowTheFocusedList) {
    TMainForm& form = StartWithTree();
    const auto states = [&] {
        QString out;
        for (QObject* o :
             std::initializer_list<QObject*>{form.MMonitor, form.Properties, form.Open2, form.MDelete, form.Rename1,
                                             form.MWebsite, form.SpeedButton3, form.SpeedButton4, form.SpeedButton7,
                                             form.SpeedButton8, form.SpeedButton9, form.SpeedButton11}) {
            const bool on = qobject_cast<QAction*>(o) ? qobject_cast<QAction*>(o)->isEnabled()
                                                      : qobject_cast<QWidget*>(o)->isEnabled();
            out += on ? QLatin1Char('1') : QLatin1Char('0');
        }
        return out;
    };
    form.Tree->setFocus();
    EXPECT_EQ(states(), QStringLiteral("000110110000"));
    QTest::keyClick(&form, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.ListV);
    EXPECT_EQ(states(), QStringLiteral("111111111111"));
    QTest::keyClick(&form, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.ListM);
    EXPECT_EQ(states(), QStringLiteral("111011001111"));
    // The pop-up menus are never disabled.
    for (QMenu* popup : {form.TPopup, form.VPopup}) {
        for (QAction* item : popup->actions()) {
            EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
        }
    }
    // In the camera list, Delete follows the selection.
    SelectInList({QStringLiteral("General cam")});
    EXPECT_TRUE(form.MDelete->isEnabled());
    form.ListV->clearSelection();
    EXPECT_FALSE(form.MDelete->isEnabled());
    form.ListV->item(0)->setSelected(true);
    EXPECT_TRUE(form.MDelete->isEnabled());
}

TEST_F(MainWindowCommandsTest, OpenWithTheFocusInTheTreeDoesNothing) {
    TMainForm& form = StartWithTree();
    form.ListV->item(0)->setSelected(true);
    FocusTree(Node(QStringLiteral("General")));
    form.OpenClick();
    EXPECT_TRUE(form.CameraWindows().Windows().empty());
}

TEST_F(MainWindowCommandsTest, HelpCommandsAndF1OpenTheirContexts) {
    TMainForm& form = StartWithTree();
    form.SpeedButton10->click();
    form.Contents1->trigger();
    form.QuickStart1->trigger();
    QTest::keyClick(form.Tree, Qt::Key_F1);
    form.OpenCameraWindow(10, 0, nullptr, {}, true);
    TCameraForm* window = form.CameraWindows().Find(10);
    QTest::keyClick(window, Qt::Key_F1);
    window->MContents->trigger();
    EXPECT_EQ(helpContexts_, (QList<int>{100, 100, 101, 100, kHelpCameraWindow, 100}));
    form.About1->trigger();
    window->MAbout->trigger();
    EXPECT_EQ(aboutOwners_, (QList<QWidget*>{&form, window}));
}

TEST_F(MainWindowCommandsTest, TheWindowKeepsItsMinimumSizeAndTheCameraListItsHeight) {
    TMainForm& form = StartWithTree();
    form.resize(100, 100);
    const QRect outer = platform::OuterBounds(&form);
    EXPECT_GE(outer.width(), 280);
    EXPECT_GE(outer.height(), 260);
    EXPECT_GE(form.Splitter3->height(), 50);
    // The name column takes what the others leave of the window's width.
    form.resize(700, 500);
    const int others = form.ListM->columnWidth(1) + form.ListM->columnWidth(2) + form.ListM->columnWidth(3);
    EXPECT_GT(form.ListM->columnWidth(3), form.ListM->columnWidth(2));
    EXPECT_EQ(form.ListM->columnWidth(0), platform::OuterBounds(&form).width() - others - 14 - 16);
}

} // namespace
} // namespace vexa

namespace vexa {
namespace {

// Collects the warnings of Qt's item views, such as "edit: editing failed".
class WarningCatcher {
public:
    WarningCatcher() { previous_ = qInstallMessageHandler(&WarningCatcher::Handle); }
    ~WarningCatcher() { qInstallMessageHandler(previous_); }
    WarningCatcher(const WarningCatcher&) = delete;
    WarningCatcher& operator=(const WarningCatcher&) = delete;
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
            return form_->Tree;
        }
        FocusTree(Node(QStringLiteral("General")));
        SelectInList({QStringLiteral("General cam")});
        return form_->ListV;
    }
    QWidget* Viewport(QWidget* view) const { return static_cast<QAbstractItemView*>(view)->viewport(); }
};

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

// The keys the menus show (Del for Delete; F2 is the lists' own Rename key) do what the menus
// say in each list, after every way an in-place edit of a name can end.
TEST_F(MenuKeysTest, EveryShownKeyDoesItsCommandAfterEachWayAnEditEnds) {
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
                form.Rename1->trigger(); // File > Rename
                QLineEdit* editor = Editor(Viewport(view));
                ASSERT_NE(editor, nullptr) << label;
                EXPECT_EQ(form.MDelete->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete)) << label;
                switch (end) {
                case EditEnd::Accepted:
                    QTest::keyClick(editor, Qt::Key_Return);
                    break;
                case EditEnd::Cancelled:
                    QTest::keyClick(editor, Qt::Key_Escape);
                    break;
                case EditEnd::ClickedElsewhere:
                    QTest::mouseClick(form.ListM->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
                    break;
                case EditEnd::RowTakenAway:
                    form.RefillCameraList();
                    break;
                case EditEnd::None:
                    break;
                }
                Flush();
                EXPECT_TRUE(form.CameraWindows().Windows().empty()) << label << ": Enter in the box opens nothing";
                view = FocusOn(list);
            }
            EXPECT_EQ(form.MDelete->shortcut(), QKeySequence(Qt::Key_Delete)) << label;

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
            EXPECT_EQ(form.MDelete->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete)) << label;
            QTest::keyClick(editor, Qt::Key_Escape);
            Flush();
        }
    }
    EXPECT_TRUE(WarningCatcher::Caught().isEmpty()) << WarningCatcher::Caught().join(QLatin1Char('\n')).toStdString();

    // In the monitor list Delete is off: Del asks nothing.
    Activate();
    form.ListM->setFocus();
    ASSERT_EQ(form.FocusedList(), FocusList::MonitorList);
    EXPECT_FALSE(form.MDelete->isEnabled());
    const qsizetype asked = messages_.asked().size();
    QTest::keyClick(form.ListM, Qt::Key_Delete);
    EXPECT_EQ(messages_.asked().size(), asked);
}

TEST_F(MenuKeysTest, EnterOpensTheSelectedCameraAsADoubleClickDoes) {
    TMainForm& form = StartWithTree();
    FocusOn(FocusList::CameraList);
    QTest::keyClick(form.ListV, Qt::Key_Return);
    EXPECT_NE(form.CameraWindows().Find(10), nullptr);
    form.ListV->clearSelection();
    FocusTree(Node(QStringLiteral("Traffic")));
    form.ListV->setFocus();
    form.ListV->clearSelection();
    QTest::keyClick(form.ListV, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form.CameraWindows().Find(11), nullptr) << "nothing selected, nothing opened";
    SelectInList({QStringLiteral("Traffic cam")});
    QTest::keyClick(form.ListV, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_NE(form.CameraWindows().Find(11), nullptr);
}

// The box in which a name is typed has a frame and the base colour from the first moment, so
// it does not look like the selected item.
TEST_F(MenuKeysTest, TheInPlaceEditBoxLooksLikeAnEditBox) {
    TMainForm& form = StartWithTree();
    for (const FocusList list : {FocusList::Tree, FocusList::CameraList}) {
        QWidget* view = FocusOn(list);
        form.Rename1->trigger();
        QLineEdit* editor = Editor(Viewport(view));
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->hasFrame());
        EXPECT_TRUE(editor->autoFillBackground());
        EXPECT_EQ(editor->backgroundRole(), QPalette::Base);
        QTest::keyClick(editor, Qt::Key_Escape);
        Flush();
    }
}

} // namespace
} // namespace vexa
