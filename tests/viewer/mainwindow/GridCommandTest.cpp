// "Open &Grid" from the main window, a grid and a camera window sharing one camera's feed, and
// the session coming back at the next start.
#include "tests/viewer/mainwindow/TickedMainWindowFixture.h"
#include "viewer/controls/InsetButton.h"
#include "viewer/controls/NListView.h"
#include "viewer/controls/NTreeView.h"
#include "viewer/dialogs/OptionsDlg.h"
#include "viewer/feed/CameraFeed.h"
#include "viewer/grid/GridCell.h"
#include "viewer/grid/GridForm.h"
#include "viewer/mainwindow/MainFormGrids.h"
#include "viewer/storage/SessionFile.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

namespace vexa {
namespace {

using test::Control;
using test::FlatPicture;

class GridCommandTest : public test::TickedMainWindowFixture {
protected:
    void SetUp() override {
        TickedMainWindowFixture::SetUp();
        tickWaitMs_ = 20;
    }

    TMainForm& StartWith(const QList<CameraRecord>& cameras) {
        TMainForm& form = TickedMainWindowFixture::StartWith(cameras, "General\r\nWeather\r\nEmpty\r\n");
        form.show();
        Activate();
        return form;
    }

    std::vector<TGridForm*> Grids() const { return form_->Grids().Windows().Windows(); }

    static std::vector<QString> CellNames(const TGridForm& grid) {
        std::vector<QString> names;
        for (int i = 0; i < grid.CellCount(); ++i) {
            names.push_back(grid.Cell(i)->Name());
        }
        return names;
    }

    void Activate() {
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }
    TNTreeView* Tree() const { return Control<TNTreeView>(*form_, "Tree"); }
    TNListView* ListV() const { return Control<TNListView>(*form_, "ListV"); }
    QAction* Item(const char* name) const { return Control<QAction>(*form_, name); }

    void SelectCabinet(int row) {
        Activate();
        Tree()->setFocus();
        Tree()->setCurrentItem(Tree()->topLevelItem(row));
        ASSERT_EQ(form_->FocusedList(), FocusList::Tree);
    }
    // Focus in the camera list with the items of the given rows selected.
    void SelectInList(std::initializer_list<int> rows) {
        Activate();
        ListV()->setFocus();
        ListV()->clearSelection();
        for (const int row : rows) {
            ListV()->item(row)->setSelected(true);
        }
        ASSERT_EQ(form_->FocusedList(), FocusList::CameraList);
    }
};

TEST_F(GridCommandTest, OpenGridShowsTheSelectedCabinetsOwnCamerasOrTheChosenOnes) {
    TMainForm& form = StartWith({Camera(5, QStringLiteral("Pier"), 0), Camera(3, QStringLiteral("alpha"), 0),
                                 Camera(4, QStringLiteral("Harbour"), 0), Camera(6, QStringLiteral("Sky"), 1)});
    QAction* openGrid = Item("OpenGrid1");
    ASSERT_NE(openGrid, nullptr);
    EXPECT_EQ(openGrid->text(), QStringLiteral("Open &Grid"));
    EXPECT_EQ(openGrid->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    QToolButton* button = Control<QToolButton>(form, "SpeedButton12");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Open grid window"));
    EXPECT_NE(Control<QMenu>(form, "TPopup")->findChild<QAction*>(QStringLiteral("TOpenGrid")), nullptr);
    EXPECT_NE(Control<QMenu>(form, "VPopup")->findChild<QAction*>(QStringLiteral("VOpenGrid")), nullptr);

    SelectCabinet(0);
    QTest::keyClick(Tree(), Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(Grids().size(), 1u);
    TGridForm* general = Grids()[0];
    EXPECT_EQ(general->windowTitle(), QStringLiteral("General - Vexaview Grid"));
    EXPECT_EQ(CellNames(*general), (std::vector<QString>{"alpha", "Harbour", "Pier"})) << "the camera list's order";

    // A second Open Grid of the same cabinet brings its window back.
    general->showMinimized();
    QTest::qWait(20);
    button->click();
    ASSERT_EQ(Grids().size(), 1u);
    EXPECT_FALSE(general->isMinimized());

    // Several cameras chosen in the camera list: a grid of those.
    SelectInList({0, 2});
    openGrid->trigger();
    ASSERT_EQ(Grids().size(), 2u);
    EXPECT_EQ(Grids()[1]->windowTitle(), QStringLiteral("2 cameras - Vexaview Grid"));
    EXPECT_EQ(CellNames(*Grids()[1]), (std::vector<QString>{"alpha", "Pier"}));

    // One camera chosen: the cabinet's grid, which is open already.
    SelectInList({1});
    openGrid->trigger();
    EXPECT_EQ(Grids().size(), 2u);

    // A cabinet without cameras says so in its window.
    SelectCabinet(2);
    openGrid->trigger();
    ASSERT_EQ(Grids().size(), 3u);
    EXPECT_EQ(Grids()[2]->windowTitle(), QStringLiteral("Empty - Vexaview Grid"));
    auto* note = Grids()[2]->findChild<QLabel*>(QStringLiteral("GridEmpty"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());

    // Ctrl+W closes a grid; the main window lets it go.
    Grids()[2]->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Grids()[2]));
    QTest::keyClick(Grids()[2], Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Grids().size(), 2u);
}

TEST_F(GridCommandTest, RenamingOrDeletingACameraReachesItsGridCell) {
    TMainForm& form = StartWith({Camera(5, QStringLiteral("Pier"), 0), Camera(3, QStringLiteral("Harbour"), 0)});
    SelectCabinet(0);
    Item("OpenGrid1")->trigger();
    ASSERT_EQ(Grids().size(), 1u);
    TGridForm* grid = Grids()[0];
    CameraRecord record = *Stored(5);
    record.Desc = QStringLiteral("Jetty");
    record.URL = QStringLiteral("http://127.0.0.1:9/jetty.jpg");
    form.StoreCamera(record);
    form.UpdateCaptions(record);
    EXPECT_EQ(grid->Cell(1)->Name(), QStringLiteral("Jetty"));
    EXPECT_EQ(grid->Cell(1)->Feed().Camera().url, record.URL) << "no window restarts it: the grid does";

    SelectInList({0}); // Harbour
    ASSERT_EQ(ListV()->item(0)->text(), QStringLiteral("Harbour"));
    Control<QToolButton>(form, "SpeedButton3")->click();
    ASSERT_EQ(grid->CellCount(), 1);
    EXPECT_EQ(grid->Cell(0)->CamId(), 5);
}

TEST_F(GridCommandTest, ChangeAllOfTheRefreshTimeReachesTheGridsCameras) {
    StartWith({Camera(5, QStringLiteral("Pier"), 0), Camera(3, QStringLiteral("Harbour"), 0)});
    SelectCabinet(0);
    Item("OpenGrid1")->trigger();
    TGridForm* grid = Grids()[0];
    ASSERT_EQ(grid->Cell(0)->Feed().Interval(), 600);
    messages_.answer(platform::MsgYes); // all cameras every 30 seconds?
    SetOptionsRunnerForTest([](TOptionsDlg& d) {
        d.show();
        d.TInterval->setText(QStringLiteral("30"));
        QTest::mouseClick(d.TIntervalBtn, Qt::LeftButton);
        QTest::mouseClick(d.CancelButton, Qt::LeftButton); // Change All stays in force
    });
    Item("Options1")->trigger();
    SetOptionsRunnerForTest({});
    EXPECT_EQ(grid->Cell(0)->Feed().Interval(), 30);
    EXPECT_EQ(grid->Cell(1)->Feed().Interval(), 30);
    EXPECT_TRUE(grid->Cell(1)->Feed().Running());
}

class SharedFeedTest : public GridCommandTest {
protected:
    void SetUp() override {
        GridCommandTest::SetUp();
        peer_.logRequests();
        ASSERT_NO_FATAL_FAILURE(StartServing());
    }
    int Requests(const QString& path) const {
        QFile log(peer_.requestLog());
        if (!log.open(QIODevice::ReadOnly)) {
            return 0;
        }
        int count = 0;
        for (const QByteArray& line : log.readAll().split('\n')) {
            count += line.endsWith(' ' + path.toUtf8()) ? 1 : 0;
        }
        return count;
    }
};

TEST_F(SharedFeedTest, AGridCellAndItsCameraWindowAreFetchedOncePerInterval) {
    const QString path = QStringLiteral("/pier.jpg");
    peer_.putFile(path, EncodeJpeg(FlatPicture(320, 240)), QDateTime::currentDateTime().addSecs(-60));
    CameraRecord pier = Camera(5, QStringLiteral("Pier"), 0);
    pier.URL = QString::fromUtf8(peer_.url(path));
    pier.Interval = 5;
    pier.VResizable = false;
    pier.VOriginal = true;
    TMainForm& form = StartWith({pier});
    SelectCabinet(0);
    Item("OpenGrid1")->trigger();
    TGridForm* grid = Grids()[0];
    GridCell* cell = grid->Cell(0);
    ASSERT_TRUE(test::RunEventsUntil([&] { return !cell->Shown().empty(); }, 15000));
    EXPECT_EQ(Requests(path), 1);

    // Enter opens the window with the picture the cell shows: nothing is fetched again.
    grid->activateWindow();
    QWidget* area = grid->findChild<QWidget*>(QStringLiteral("GridArea"));
    area->setFocus();
    QTest::keyClick(area, Qt::Key_Return);
    TCameraForm* window = form.CameraWindows().Find(5);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Picture().width, 320) << "the cell's picture, not the start picture";
    EXPECT_EQ(&window->Feed(), &cell->Feed());
    QTest::qWait(300);
    EXPECT_EQ(Requests(path), 1);

    Tick(10);
    EXPECT_TRUE(test::RunEventsUntil([&] { return Requests(path) == 3; }, 15000));
    QTest::qWait(200);
    EXPECT_EQ(Requests(path), 3) << "at 0, 5 and 10 seconds, for both views";

    // The grid goes; the window keeps its camera running.
    grid->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window->Feed().Running());
    Tick(5);
    EXPECT_TRUE(test::RunEventsUntil([&] { return Requests(path) == 4; }, 15000));
}

TEST_F(GridCommandTest, TheSessionComesBackAtTheNextStartWithoutTheCamerasDeletedMeanwhile) {
    StartWith({Camera(5, QStringLiteral("Pier"), 0), Camera(3, QStringLiteral("Harbour"), 0),
               Camera(4, QStringLiteral("Sky"), 1)});
    form_->OpenCameraWindow(5, 0, nullptr, CameraPicture(), true);
    TCameraForm* window = form_->CameraWindows().Find(5);
    ASSERT_NE(window, nullptr);
    window->move(120, 80);
    SelectCabinet(0);
    Item("OpenGrid1")->trigger();
    TGridForm* grid = Grids()[0];
    grid->SetColumns(3);
    grid->setGeometry(50, 60, 700, 500);
    const QRect gridBounds = grid->geometry();
    form_->Grids().Open(-1, QString(), {{3, QStringLiteral("Harbour")}, {4, QStringLiteral("Sky")}});
    form_->Monitor()->AddCameras({4, 3});
    const QRect windowBounds(window->geometry().topLeft(), QSize(window->WinWidth(), window->WinHeight()));

    form_->close(); // Exit
    form_.reset();
    const Session saved = SessionFile::AtPaths().Read();
    EXPECT_TRUE(saved.reopen);
    ASSERT_EQ(saved.windows.size(), 1u);
    EXPECT_EQ(saved.windows[0], (SessionCameraWindow{5, windowBounds}));
    ASSERT_EQ(saved.grids.size(), 2u);
    EXPECT_EQ(saved.grids[0], (SessionGrid{0, 3, gridBounds, {}}));
    EXPECT_EQ(saved.grids[1].camIds, (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(saved.monitored, (std::vector<std::int32_t>{4, 3}));
    EXPECT_EQ(CameraList::AtPaths().ReadAll().size(), 3u) << "the records keep their layout";

    // Camera 3 is deleted meanwhile; a line of the side file is damaged.
    ASSERT_TRUE(CameraList::AtPaths().Rewrite(
        [](CameraRecord& r) { return r.CamID == 3 ? RecordAction::Drop : RecordAction::Keep; }));
    Write(SessionFile::AtPaths().fileName(), Read(SessionFile::AtPaths().fileName()) + "window 5 x\ngrid -1 0\n");

    TMainForm& again = Start();
    Control<QTimer>(again, "Timer1")->stop();
    again.show();
    again.RestoreSession();
    ASSERT_NE(again.CameraWindows().Find(5), nullptr);
    EXPECT_EQ(again.CameraWindows().Windows().size(), 1u);
    EXPECT_EQ(again.CameraWindows().Find(5)->geometry().topLeft(), windowBounds.topLeft());
    ASSERT_EQ(Grids().size(), 2u);
    EXPECT_EQ(Grids()[0]->windowTitle(), QStringLiteral("General - Vexaview Grid"));
    EXPECT_EQ(Grids()[0]->ChosenColumns(), 3);
    EXPECT_EQ(Grids()[0]->geometry(), gridBounds);
    EXPECT_EQ(CellNames(*Grids()[0]), (std::vector<QString>{"Pier"}));
    EXPECT_EQ(CellNames(*Grids()[1]), (std::vector<QString>{"Sky"}));
    EXPECT_EQ(again.Monitor()->MonitoredCameras(), (std::vector<std::int32_t>{4}));
    EXPECT_TRUE(messages_.asked().isEmpty()) << "nothing is said about what was left out";
}

TEST_F(GridCommandTest, WithTheOptionsSwitchOffNothingIsReopened) {
    StartWith({Camera(5, QStringLiteral("Pier"), 0)});
    EXPECT_TRUE(form_->ReopenSession()) << "on by default";
    SetOptionsRunnerForTest([](TOptionsDlg& d) {
        d.show();
        EXPECT_TRUE(d.ReopenAtStart->isChecked());
        EXPECT_EQ(d.ReopenAtStart->text(), QStringLiteral("Reopen windows and the monitor list at start"));
        d.ReopenAtStart->setChecked(false);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
    });
    Item("Options1")->trigger();
    SetOptionsRunnerForTest({});
    EXPECT_FALSE(form_->ReopenSession());
    EXPECT_FALSE(SessionFile::AtPaths().Read().reopen) << "kept at once";
    form_->OpenCameraWindow(5, 0, nullptr, CameraPicture(), true);
    form_.reset();

    TMainForm& again = Start();
    again.RestoreSession();
    EXPECT_TRUE(again.CameraWindows().Windows().empty());
    EXPECT_FALSE(again.ReopenSession());
}

} // namespace
} // namespace vexa
