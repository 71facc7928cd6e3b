// Presses and releases go through the window system here, so the platform's context-menu events
// are the real ones; moves with a button held go straight to the pressed view, as the implicit
// grab delivers them.
#define QTEST_QPA_MOUSE_HANDLING

#include "viewer/controls/DragCursors.h"
#include "viewer/controls/NListView.h"
#include "viewer/controls/NReportView.h"
#include "viewer/controls/NTreeView.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <vector>

using namespace vexa;

namespace {

struct OverCall {
    QObject* source;
    int x, y;
};

struct DropCall {
    QObject* source;
    int x, y;
    Qt::MouseButton button;
    int cursor;
};

// Two trees, the camera list and the monitor list side by side in one window; every handler
// records its calls. Trees accept with cursor `treeCursor` (99 = no choice), lists with `listAccept`.
struct DragDesk {
    DragDesk() {
        window.resize(800, 300);
        auto* layout = new QHBoxLayout(&window);
        tree = new TNTreeView;
        other = new TNTreeView;
        list = new TNListView;
        report = new TNReportView;
        for (QWidget* w : {static_cast<QWidget*>(tree), static_cast<QWidget*>(other), static_cast<QWidget*>(list),
                           static_cast<QWidget*>(report)}) {
            layout->addWidget(w);
        }
        for (TNTreeView* t : {tree, other}) {
            for (const char* name : {"Cabinet A", "Cabinet B", "Cabinet C"}) {
                new QTreeWidgetItem(t, QStringList{QString::fromLatin1(name)});
            }
        }
        for (const char* name : {"Cam 1", "Cam 2", "Cam 3"}) {
            list->addItem(QString::fromLatin1(name));
            new QTreeWidgetItem(report, QStringList{QString::fromLatin1(name)});
        }
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        for (TNTreeView* t : {tree, other}) {
            t->setOnNDragOver([this, t](QObject* s, int x, int y, bool& accept, int& cursor) {
                treeOvers[t].push_back({s, x, y});
                accept = treeAccept;
                if (treeCursor != crNoChoice) {
                    cursor = treeCursor;
                }
            });
            t->setOnNDragDrop([this, t](QObject* s, int x, int y, Qt::MouseButton b, int c) {
                drops.push_back({s, x, y, b, c});
                dropTarget = t;
            });
        }
        list->setOnNDragOver([this](QObject* s, int x, int y, bool& accept) {
            listOvers.push_back({s, x, y});
            accept = listAccept;
        });
        list->setOnNDragDrop([this](QObject* s, int x, int y, Qt::MouseButton b) {
            drops.push_back({s, x, y, b, 0});
            dropTarget = list;
        });
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    static QPoint itemPoint(QTreeWidget* t, int row) { return t->visualItemRect(t->topLevelItem(row)).center(); }
    static QPoint itemPoint(QListWidget* l, int row) { return l->visualItemRect(l->item(row)).center(); }

    QWidget window;
    TNTreeView* tree = nullptr;
    TNTreeView* other = nullptr;
    TNListView* list = nullptr;
    TNReportView* report = nullptr;
    bool treeAccept = true;
    int treeCursor = crNoChoice;
    bool listAccept = true;
    std::map<TNTreeView*, std::vector<OverCall>> treeOvers;
    std::vector<OverCall> listOvers;
    std::vector<DropCall> drops;
    QObject* dropTarget = nullptr;
};

// A move while `held` is down, in the pressed view's item-area coordinates.
void MoveHeld(QWidget* viewport, QPoint pos, Qt::MouseButtons held = Qt::LeftButton) {
    QMouseEvent e(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &e);
}

// Where a point of one view lies in another view's item area.
QPoint Across(QAbstractItemView* from, QAbstractItemView* to, QPoint toPoint) {
    return from->viewport()->mapFromGlobal(to->viewport()->mapToGlobal(toPoint));
}

} // namespace

TEST(NDrag, PressOnEmptySpaceStartsNothing) {
    DragDesk d;
    QWidget* vp = d.tree->viewport();
    const QPoint empty(10, vp->height() - 10);
    ASSERT_EQ(d.tree->itemAt(empty), nullptr);
    QTest::mousePress(vp, Qt::LeftButton, {}, empty);
    EXPECT_FALSE(d.tree->DragTracker().isTracking());
    MoveHeld(vp, Across(d.tree, d.other, DragDesk::itemPoint(d.other, 0)));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, Across(d.tree, d.other, DragDesk::itemPoint(d.other, 0)));
    EXPECT_TRUE(d.treeOvers.empty());
    EXPECT_TRUE(d.drops.empty());
}

TEST(NDrag, FourPixelsIsAClickFiveStartTheDrag) {
    DragDesk d;
    QWidget* vp = d.list->viewport();
    const QPoint start = DragDesk::itemPoint(d.list, 0);
    QSignalSpy clicked(d.list, &QListWidget::itemClicked);
    QTest::mousePress(vp, Qt::LeftButton, {}, start);
    EXPECT_TRUE(d.list->DragTracker().isTracking());
    MoveHeld(vp, start + QPoint(4, -4));
    EXPECT_FALSE(d.list->DragTracker().isDragging());
    QTest::mouseRelease(vp, Qt::LeftButton, {}, start + QPoint(4, -4));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(d.listOvers.empty());
    EXPECT_TRUE(d.drops.empty());

    QTest::mousePress(vp, Qt::LeftButton, {}, start);
    MoveHeld(vp, start + QPoint(0, 5));
    EXPECT_TRUE(d.list->DragTracker().isDragging());
    ASSERT_EQ(d.listOvers.size(), 1u);
    EXPECT_EQ(d.listOvers[0].source, d.list);
    EXPECT_EQ(QPoint(d.listOvers[0].x, d.listOvers[0].y), start + QPoint(0, 5));
    EXPECT_EQ(ShownDragCursor(), crCamsAccept); // one camera selected
    QTest::mouseRelease(vp, Qt::LeftButton, {}, start + QPoint(0, 5));
    ASSERT_EQ(d.drops.size(), 1u);
    EXPECT_EQ(d.drops[0].button, Qt::LeftButton);
    EXPECT_EQ(ShownDragCursor(), crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(NDrag, TreeOverTreeThenListSendsOneLeaveNotice) {
    DragDesk d;
    QWidget* vp = d.tree->viewport();
    const QPoint start = DragDesk::itemPoint(d.tree, 0);
    QTest::mousePress(vp, Qt::LeftButton, {}, start);
    const QPoint overOther = Across(d.tree, d.other, DragDesk::itemPoint(d.other, 1));
    MoveHeld(vp, overOther);
    ASSERT_EQ(d.treeOvers[d.other].size(), 1u);
    EXPECT_EQ(d.treeOvers[d.other][0].source, d.tree);
    EXPECT_EQ(QPoint(d.treeOvers[d.other][0].x, d.treeOvers[d.other][0].y), DragDesk::itemPoint(d.other, 1));
    EXPECT_EQ(ShownDragCursor(), crCabInsert); // accepted, no choice
    const QCursor* shown = QGuiApplication::overrideCursor();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pixmap().cacheKey(), CursorFor(crCabInsert).pixmap().cacheKey());

    d.treeCursor = crCabChild;
    MoveHeld(vp, overOther + QPoint(0, 1));
    EXPECT_EQ(ShownDragCursor(), crCabChild);

    d.listAccept = false;
    MoveHeld(vp, Across(d.tree, d.list, DragDesk::itemPoint(d.list, 1)));
    MoveHeld(vp, Across(d.tree, d.list, DragDesk::itemPoint(d.list, 2)));
    const auto& calls = d.treeOvers[d.other];
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].x, -1);
    EXPECT_EQ(calls[2].y, -1);
    EXPECT_EQ(d.listOvers.size(), 2u);
    EXPECT_EQ(ShownDragCursor(), crNo);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, Across(d.tree, d.list, DragDesk::itemPoint(d.list, 2)));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(NDrag, TreeDropCarriesTheCursorTheUserSaw) {
    DragDesk d;
    d.treeCursor = crCabChild;
    QWidget* vp = d.tree->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, DragDesk::itemPoint(d.tree, 0));
    const QPoint target = DragDesk::itemPoint(d.tree, 2);
    MoveHeld(vp, target);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, target);
    ASSERT_EQ(d.drops.size(), 1u);
    EXPECT_EQ(d.dropTarget, d.tree);
    EXPECT_EQ(d.drops[0].source, d.tree);
    EXPECT_EQ(d.drops[0].cursor, crCabChild);
    EXPECT_EQ(QPoint(d.drops[0].x, d.drops[0].y), target);
}

TEST(NDrag, SeveralSelectedCamerasShowTheMultipleCursor) {
    DragDesk d;
    d.list->item(0)->setSelected(true);
    d.list->item(1)->setSelected(true);
    QWidget* vp = d.list->viewport();
    const QPoint start = DragDesk::itemPoint(d.list, 1);
    QTest::mousePress(vp, Qt::LeftButton, {}, start);
    EXPECT_EQ(d.list->selectedItems().size(), 2); // pressing a selected item keeps the selection
    const QPoint overTree = Across(d.list, d.tree, DragDesk::itemPoint(d.tree, 1));
    MoveHeld(vp, overTree);
    EXPECT_EQ(ShownDragCursor(), crCamMAccept);
    EXPECT_EQ(d.list->selectedItems().size(), 2); // the drag does not rubber-band the selection
    QTest::mouseRelease(vp, Qt::LeftButton, {}, overTree);
    ASSERT_EQ(d.drops.size(), 1u);
    EXPECT_EQ(d.dropTarget, d.tree);
    EXPECT_EQ(d.drops[0].source, d.list);
}

TEST(NDrag, RightButtonDragDropsWithTheRightButtonAndOpensNoMenu) {
    DragDesk d;
    d.report->setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy menus(d.report, &QWidget::customContextMenuRequested);
    QWidget* vp = d.report->viewport();
    const QPoint start = d.report->visualItemRect(d.report->topLevelItem(0)).center();
    QTest::mousePress(vp, Qt::RightButton, {}, start);
    EXPECT_TRUE(d.report->hasFocus());
    const QPoint overList = Across(d.report, d.list, DragDesk::itemPoint(d.list, 0));
    MoveHeld(vp, overList, Qt::RightButton);
    QTest::mouseRelease(vp, Qt::RightButton, {}, overList);
    ASSERT_EQ(d.drops.size(), 1u);
    EXPECT_EQ(d.dropTarget, d.list);
    EXPECT_EQ(d.drops[0].source, d.report);
    EXPECT_EQ(d.drops[0].button, Qt::RightButton);
    EXPECT_EQ(menus.count(), 0);

    // A right click without a drag opens the menu, once, on the release.
    QTest::mousePress(vp, Qt::RightButton, {}, start);
    EXPECT_EQ(menus.count(), 0);
    QTest::mouseRelease(vp, Qt::RightButton, {}, start);
    EXPECT_EQ(menus.count(), 1);
}

TEST(NDrag, RightPressSelectsTheTreeNode) {
    DragDesk d;
    QWidget* vp = d.tree->viewport();
    d.tree->setCurrentItem(d.tree->topLevelItem(0));
    QTest::mousePress(vp, Qt::RightButton, {}, DragDesk::itemPoint(d.tree, 2));
    EXPECT_EQ(d.tree->currentItem(), d.tree->topLevelItem(2));
    QTest::mouseRelease(vp, Qt::RightButton, {}, DragDesk::itemPoint(d.tree, 2));
}

TEST(NDrag, DraggingEndsLabelEditingKeepingTheText) {
    DragDesk d;
    QTreeWidgetItem* item = d.tree->topLevelItem(0);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    d.tree->setCurrentItem(item);
    d.tree->editItem(item);
    auto* editor = qobject_cast<QLineEdit*>(d.tree->indexWidget(d.tree->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Renamed"));
    QWidget* vp = d.tree->viewport();
    const QPoint start = DragDesk::itemPoint(d.tree, 1);
    QTest::mousePress(vp, Qt::LeftButton, {}, start);
    MoveHeld(vp, start + QPoint(0, 30));
    EXPECT_EQ(d.tree->indexWidget(d.tree->indexFromItem(item)), nullptr); // the editor is closed
    EXPECT_EQ(item->text(0), QStringLiteral("Renamed"));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, start + QPoint(0, 30));
}

TEST(NDrag, DragOverAViewWithoutHandlersIsRefused) {
    DragDesk d;
    QWidget* vp = d.list->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, DragDesk::itemPoint(d.list, 0));
    // The monitor list has no handlers here.
    const QPoint overReport = Across(d.list, d.report, d.report->visualItemRect(d.report->topLevelItem(0)).center());
    MoveHeld(vp, overReport);
    EXPECT_EQ(ShownDragCursor(), crNo);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, overReport);
    EXPECT_TRUE(d.drops.empty());
}

TEST(DragCursors, AreOurOwnDrawingsFromTheResources) {
    for (int code : {crCamsAccept, crCamMAccept, crCabInsert, crCabChild}) {
        const QCursor cursor = CursorFor(code);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << code;
        EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32)) << code;
        EXPECT_EQ(cursor.hotSpot(), QPoint(0, 0)) << code;
    }
    EXPECT_NE(CursorFor(crCamsAccept).pixmap().cacheKey(), CursorFor(crCamMAccept).pixmap().cacheKey());
    EXPECT_EQ(CursorFor(crNo).shape(), Qt::ForbiddenCursor);
}

TEST(NDrag, ReportViewAnswersAsAListTarget) {
    DragDesk d;
    std::vector<OverCall> overs;
    d.report->setOnNDragOver([&](QObject* s, int x, int y, bool& accept) {
        overs.push_back({s, x, y});
        accept = true;
    });
    d.report->setOnNDragDrop([&](QObject* s, int x, int y, Qt::MouseButton b) {
        d.drops.push_back({s, x, y, b, 0});
        d.dropTarget = d.report;
    });
    QWidget* vp = d.tree->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, DragDesk::itemPoint(d.tree, 0));
    const QPoint target = d.report->visualItemRect(d.report->topLevelItem(1)).center();
    const QPoint overReport = Across(d.tree, d.report, target);
    MoveHeld(vp, overReport);
    ASSERT_EQ(overs.size(), 1u);
    EXPECT_EQ(overs[0].source, d.tree);
    EXPECT_EQ(QPoint(overs[0].x, overs[0].y), target);
    EXPECT_EQ(ShownDragCursor(), crCabInsert); // a tree source shows its own cursor
    QTest::mouseRelease(vp, Qt::LeftButton, {}, overReport);
    ASSERT_EQ(d.drops.size(), 1u);
    EXPECT_EQ(d.dropTarget, d.report);
    EXPECT_EQ(QPoint(d.drops[0].x, d.drops[0].y), target);
}

TEST(NDrag, ViewsKeepTheirOwnMetaObjects) {
    DragDesk d;
    const struct {
        QWidget* view;
        const char* name;
        const QMetaObject* qtBase;
    } cases[] = {
        {d.tree, "vexa::TNTreeView", &QTreeWidget::staticMetaObject},
        {d.list, "vexa::TNListView", &QListWidget::staticMetaObject},
        {d.report, "vexa::TNReportView", &QTreeWidget::staticMetaObject},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.view->metaObject()->className(), c.name);
        EXPECT_EQ(c.view->metaObject()->superClass(), c.qtBase) << c.name;
        auto* view = qobject_cast<QAbstractItemView*>(c.view);
        ASSERT_NE(view, nullptr) << c.name;
        EXPECT_EQ(DragParticipantAt(view->viewport()), dynamic_cast<NDragParticipant*>(c.view)) << c.name;
    }
    EXPECT_EQ(qobject_cast<TNTreeView*>(static_cast<QWidget*>(d.report)), nullptr);
    EXPECT_EQ(qobject_cast<TNReportView*>(static_cast<QWidget*>(d.report)), d.report);
}
