// Presses and releases go through the window system, as in a real drag.
#define QTEST_QPA_MOUSE_HANDLING

#include "viewer/mainwindow/CabinetDrop.h"

#include "platform/Random.h"
#include "tests/support/TestEnvironment.h"
#include "viewer/controls/NListView.h"
#include "viewer/controls/NReportView.h"
#include "viewer/controls/NTreeView.h"
#include "viewer/mainwindow/CabinetTreeView.h"
#include "viewer/mainwindow/CameraListView.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CabinetFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

using namespace vexa;

namespace {

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CameraRecord Camera(std::int32_t id, std::int32_t cab) {
    CameraRecord r;
    r.CamID = id;
    r.CabIndex = cab;
    r.Desc = QStringLiteral("Cam %1").arg(id);
    r.URL = QStringLiteral("http://127.0.0.1/%1.jpg").arg(id);
    r.SaveNum = 40 + id;
    return r;
}

void MoveHeld(QWidget* viewport, QPoint pos, Qt::MouseButtons held = Qt::LeftButton) {
    QMouseEvent e(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &e);
}

// The cabinet tree, the camera list and the monitor list of a main window, over real files:
// A(0) [B(1) [C(2)] D(3)] E(4).
class CabinetDropTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitPaths(dir_.path());
        window_.resize(600, 300);
        auto* row = new QHBoxLayout(&window_);
        tree_ = new TNTreeView;
        cameras_ = new TNListView;
        cameras_->setSelectionMode(QAbstractItemView::ExtendedSelection);
        monitor_ = new TNReportView;
        for (QWidget* w :
             {static_cast<QWidget*>(tree_), static_cast<QWidget*>(cameras_), static_cast<QWidget*>(monitor_)}) {
            row->addWidget(w);
        }
        QObject::connect(tree_, &QTreeWidget::currentItemChanged, tree_, [this](QTreeWidgetItem* current) {
            RefillCameraList(cameras_, CameraList::AtPaths(), PreOrderPosition(tree_, current));
        });
        CabinetDrop::Hooks hooks;
        hooks.owner = &window_;
        hooks.monitorList = monitor_;
        hooks.monitorCommand = [this] { ++monitorCommands_; };
        hooks.cameraList = [] { return CameraList::AtPaths(); };
        hooks.cabinetFile = Paths().CabinetFile;
        drop_ = new CabinetDrop(*tree_, *cameras_, hooks);
        reset();
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }
    // Both files and the views as they start.
    void reset() {
        QFile::remove(Paths().CamListFile);
        QFile cabinets(Paths().CabinetFile);
        ASSERT_TRUE(cabinets.open(QIODevice::WriteOnly));
        cabinets.write("A\r\n\tB\r\n\t\tC\r\n\tD\r\nE\r\n");
        cabinets.close();
        CameraList list = CameraList::AtPaths();
        list.CreateIfMissing();
        for (const CameraRecord& r : {Camera(10, 0), Camera(11, 1), Camera(12, 1), Camera(13, 2), Camera(14, 4)}) {
            ASSERT_TRUE(list.Store(r));
        }
        FillCabinetTree(tree_, LoadOrCreateCabinets(Paths().CabinetFile, nullptr));
        tree_->expandAll();
    }
    void TearDown() override { platform::SetRandomForTest(nullptr); }

    QTreeWidgetItem* node(int position) const {
        int n = 0;
        for (QTreeWidgetItemIterator it(tree_); *it; ++it, ++n) {
            if (n == position) {
                return *it;
            }
        }
        return nullptr;
    }
    QPoint rowPoint(int position, int below = 2) const {
        const QRect r = tree_->visualItemRect(node(position));
        return QPoint(r.left() + 20, r.top() + below);
    }
    void select(int cabinet, std::initializer_list<int> ids) {
        tree_->setCurrentItem(node(cabinet));
        for (int i = 0; i < cameras_->count(); ++i) {
            cameras_->item(i)->setSelected(std::find(ids.begin(), ids.end(), CamIdOf(cameras_->item(i))) != ids.end());
        }
    }
    // Drags over the tree to the node's row and drops there, by the handlers.
    void dropOn(QObject* source, int position, Qt::MouseButton button, int below = 2) {
        bool accept = false;
        int cursor = crNoChoice;
        const QPoint at = position < 0 ? QPoint(10, tree_->viewport()->height() - 40) : rowPoint(position, below);
        drop_->TreeNDragOver(source, at.x(), at.y(), accept, cursor);
        EXPECT_TRUE(accept);
        drop_->TreeNDragDrop(source, at.x(), at.y(), button, cursor == crNoChoice ? crCabInsert : cursor);
    }
    std::map<std::int32_t, QString> cabinetOfEachCamera() const {
        CabinetTree tree;
        LoadCabinetFile(Paths().CabinetFile, tree);
        std::map<std::int32_t, QString> out;
        for (const CameraRecord& r : CameraList::AtPaths().ReadAll()) {
            const CabinetNode* n = tree.NodeAt(r.CabIndex);
            out[r.CamID] = n ? n->Name : QStringLiteral("<none>");
        }
        return out;
    }
    QStringList listed() const {
        QStringList out;
        for (int i = 0; i < cameras_->count(); ++i) {
            out << cameras_->item(i)->text();
        }
        return out;
    }

    test::TempDir dir_;
    test::ScriptedMessages messages_;
    QWidget window_;
    TNTreeView* tree_ = nullptr;
    TNListView* cameras_ = nullptr;
    TNReportView* monitor_ = nullptr;
    CabinetDrop* drop_ = nullptr;
    int monitorCommands_ = 0;
};

const std::map<std::int32_t, QString> kCabinets = {{10, QStringLiteral("A")},
                                                   {11, QStringLiteral("B")},
                                                   {12, QStringLiteral("B")},
                                                   {13, QStringLiteral("C")},
                                                   {14, QStringLiteral("E")}};

} // namespace

TEST_F(CabinetDropTest, DraggingACabinetWithTheMouseTakesItsCamerasAlong) {
    QWidget* vp = tree_->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, rowPoint(1)); // B
    ASSERT_EQ(tree_->currentItem(), node(1));
    const QPoint lowerPartOfE = rowPoint(4, tree_->visualItemRect(node(4)).height() - 3);
    MoveHeld(vp, lowerPartOfE);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, lowerPartOfE);

    EXPECT_EQ(ReadFile(Paths().CabinetFile), "A\r\n\tD\r\nE\r\n\tB\r\n\t\tC\r\n");
    EXPECT_EQ(cabinetOfEachCamera(), kCabinets);
    EXPECT_EQ(tree_->currentItem(), node(3)); // B stays selected at its new place
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Cam 11"), QStringLiteral("Cam 12")}));
    for (const int n : {0, 2, 3}) {
        EXPECT_TRUE(node(n)->isExpanded()) << n; // every open cabinet stays open
    }
    EXPECT_EQ(node(3)->background(0), QBrush()); // no drop highlight left behind
}

TEST_F(CabinetDropTest, CabinetDropPlaces) {
    struct Case {
        const char* what;
        int dragged;
        int drop; // -1: the empty area
        int below;
        QByteArray text;
    };
    const std::vector<Case> cases = {
        {"before another", 4, 1, 2, "A\r\n\tE\r\n\tB\r\n\t\tC\r\n\tD\r\n"},
        {"to the end of the top level", 1, -1, 2, "A\r\n\tD\r\nE\r\nB\r\n\tC\r\n"},
        {"onto its own child", 1, 2, 12, "A\r\n\tB\r\n\t\tC\r\n\tD\r\nE\r\n"},
        {"onto itself", 1, 1, 12, "A\r\n\tB\r\n\t\tC\r\n\tD\r\nE\r\n"},
    };
    for (const Case& c : cases) {
        reset();
        tree_->setCurrentItem(node(c.dragged));
        dropOn(tree_, c.drop, Qt::LeftButton, c.below);
        EXPECT_EQ(ReadFile(Paths().CabinetFile), c.text) << c.what;
        EXPECT_EQ(cabinetOfEachCamera(), kCabinets) << c.what;
        EXPECT_TRUE(messages_.asked().isEmpty()) << c.what;
    }
}

TEST_F(CabinetDropTest, ACabinetMoveTheCameraListCannotFollowChangesNothing) {
    // A folder where the scratch file goes: the camera list cannot be rewritten.
    ASSERT_TRUE(QDir().mkpath(Paths().CamTempFile));
    const QByteArray cabinetsBefore = ReadFile(Paths().CabinetFile);
    const QByteArray camerasBefore = ReadFile(Paths().CamListFile);
    tree_->setCurrentItem(node(1)); // B with C, onto the end of the top level
    dropOn(tree_, -1, Qt::LeftButton);

    EXPECT_EQ(ReadFile(Paths().CabinetFile), cabinetsBefore);
    EXPECT_EQ(ReadFile(Paths().CamListFile), camerasBefore);
    EXPECT_EQ(CabinetsOf(tree_).ToText(), cabinetsBefore) << "the tree shows no move either";
    EXPECT_EQ(tree_->currentItem(), node(1));
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked().front().caption, QStringLiteral("Disk Error"));
    EXPECT_TRUE(messages_.asked().front().text.contains(QStringLiteral("Nothing was changed")));
    EXPECT_EQ(messages_.asked().front().owner, &window_);
}

TEST_F(CabinetDropTest, CamerasMoveToTheDropCabinet) {
    select(1, {11});
    dropOn(cameras_, 3, Qt::LeftButton);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Cam 12")});
    std::map<std::int32_t, QString> expected = kCabinets;
    expected[11] = QStringLiteral("D");
    EXPECT_EQ(cabinetOfEachCamera(), expected);
    EXPECT_TRUE(messages_.asked().isEmpty());
}

TEST_F(CabinetDropTest, CamerasOntoTheirOwnCabinet) {
    select(1, {11, 12});
    dropOn(cameras_, 1, Qt::LeftButton);
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked().front().text,
              QStringLiteral("Cannot move camera(s). The source and destination cabinet are the same."));
    EXPECT_EQ(messages_.asked().front().buttons, unsigned(platform::MsgOk));
    EXPECT_EQ(cabinetOfEachCamera(), kCabinets);
    EXPECT_EQ(listed().size(), 2);

    // The right button offers the menu without Move Here; Copy Here copies into the same cabinet.
    dropOn(cameras_, 1, Qt::RightButton);
    EXPECT_TRUE(drop_->TDPopup->isVisible());
    EXPECT_FALSE(drop_->PDMove->isEnabled());
    EXPECT_EQ(drop_->TDPopup->defaultAction(), drop_->PDMove);
    std::vector<int> draws = {500, 501};
    platform::SetRandomForTest([&](int) {
        const int v = draws.front();
        draws.erase(draws.begin());
        return v;
    });
    drop_->PDCopy->trigger();
    drop_->TDPopup->hide();
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Cam 11"), QStringLiteral("Cam 11"), QStringLiteral("Cam 12"),
                                     QStringLiteral("Cam 12")}));
    std::map<std::int32_t, QString> expected = kCabinets;
    expected[500] = expected[501] = QStringLiteral("B");
    EXPECT_EQ(cabinetOfEachCamera(), expected);
    CameraRecord copy;
    ASSERT_TRUE(CameraList::AtPaths().Find(501, copy));
    EXPECT_EQ(copy.SaveNum, 52); // all settings of camera 12
    EXPECT_EQ(copy.URL, QStringLiteral("http://127.0.0.1/12.jpg"));
}

TEST_F(CabinetDropTest, RightButtonOntoAnotherCabinetOffersMove) {
    select(1, {12});
    dropOn(cameras_, 4, Qt::RightButton);
    ASSERT_TRUE(drop_->TDPopup->isVisible());
    EXPECT_TRUE(drop_->PDMove->isEnabled());
    drop_->PDMove->trigger();
    drop_->TDPopup->hide();
    std::map<std::int32_t, QString> expected = kCabinets;
    expected[12] = QStringLiteral("E");
    EXPECT_EQ(cabinetOfEachCamera(), expected);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Cam 11")});
}

TEST_F(CabinetDropTest, HoverOpensACabinetAndEdgesScroll) {
    tree_->collapseAll();
    bool accept = false;
    int cursor = crNoChoice;
    const QPoint overA = rowPoint(0);
    drop_->TreeNDragOver(cameras_, overA.x(), overA.y(), accept, cursor);
    EXPECT_EQ(cursor, crCabInsert);
    EXPECT_TRUE(drop_->TreeTimer->isActive());
    EXPECT_EQ(drop_->TreeTimer->interval(), 1000);
    EXPECT_EQ(drop_->HoverNode(), node(0));
    drop_->TreeTimerTimer();
    EXPECT_TRUE(node(0)->isExpanded());
    EXPECT_FALSE(node(1)->isExpanded()); // one level only

    // Leaving the nodes stops the timer.
    drop_->TreeNDragOver(cameras_, -1, -1, accept, cursor);
    EXPECT_FALSE(drop_->TreeTimer->isActive());
    EXPECT_EQ(drop_->HoverNode(), nullptr);

    // A short tree window: the bottom edge scrolls down one row at once, the timer goes on.
    tree_->expandAll();
    window_.resize(600, 60);
    QTest::qWait(0);
    QTreeWidgetItem* top = tree_->itemAt(0, 0);
    const int bottom = tree_->viewport()->height() - 2;
    drop_->TreeNDragOver(cameras_, 10, bottom, accept, cursor);
    EXPECT_TRUE(drop_->TreeSTimer->isActive());
    EXPECT_EQ(drop_->TreeSTimer->interval(), 400);
    EXPECT_FALSE(drop_->ScrollUp());
    EXPECT_EQ(tree_->itemAt(0, 0), tree_->itemBelow(top));
    drop_->TreeSTimerTimer();
    EXPECT_TRUE(drop_->TreeSTimer->isActive()); // still near the edge
    EXPECT_NE(tree_->itemAt(0, 0), tree_->itemBelow(top));

    drop_->TreeNDragOver(cameras_, 10, 5, accept, cursor);
    drop_->TreeNDragOver(cameras_, 10, 5, accept, cursor);
    EXPECT_TRUE(drop_->ScrollUp());
    drop_->TreeNDragOver(cameras_, 10, 30, accept, cursor); // between the edges
    EXPECT_FALSE(drop_->TreeSTimer->isActive());
    drop_->TreeNDragDrop(cameras_, -1, -1, Qt::LeftButton, crCabInsert);
    EXPECT_FALSE(drop_->TreeTimer->isActive());
}

TEST_F(CabinetDropTest, MonitorRowsDraggedOut) {
    bool accept = false;
    int cursor = crNoChoice;
    drop_->TreeNDragOver(monitor_, 10, 10, accept, cursor);
    EXPECT_TRUE(accept);
    EXPECT_FALSE(drop_->TreeTimer->isActive());
    drop_->TreeNDragDrop(monitor_, 10, 10, Qt::LeftButton, crCabInsert);
    EXPECT_EQ(monitorCommands_, 1);

    drop_->ListVNDragOver(monitor_, 1, 1, accept);
    EXPECT_TRUE(accept);
    drop_->ListVNDragDrop(monitor_, 1, 1, Qt::RightButton);
    EXPECT_EQ(monitorCommands_, 2);
    drop_->ListVNDragOver(tree_, 1, 1, accept);
    EXPECT_FALSE(accept);
    drop_->ListVNDragDrop(tree_, 1, 1, Qt::LeftButton);
    EXPECT_EQ(monitorCommands_, 2);
    EXPECT_EQ(cabinetOfEachCamera(), kCabinets);
}
