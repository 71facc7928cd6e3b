/*
 * Handles drags that end on the cabinet tree or the camera list. While a drag hovers,
 * TreeNDragOver highlights the node below, and two timers open a node the pointer rests on and
 * scroll near the edges. TreeNDragDrop keeps the highlighted node as the drop target, clears the
 * hover state and lets AnswerTreeDrop choose between moving cameras, moving a cabinet, a popup
 * menu and the monitor command. Cabinets are addressed by their pre-order position in the tree, so
 * moving one renumbers others and the camera list has to be rewritten along with it.
 */
#include "viewer/mainwindow/CabinetDrop.h"

#include "platform/Prompt.h"
#include "viewer/controls/NListView.h"
#include "viewer/controls/NTreeView.h"
#include "viewer/mainwindow/CabinetTreeView.h"
#include "viewer/mainwindow/CameraListView.h"
#include "viewer/mainwindow/CommandQuestions.h"
#include "viewer/storage/CabinetFile.h"
#include "viewer/storage/CameraMoves.h"

#include <QCursor>
#include <QMenu>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <unordered_set>

namespace vexa {

// The tree is the parent, so this object and its timers go when the tree does.
CabinetDrop::CabinetDrop(TNTreeView& tree, TNListView& list, Hooks hooks)
    : QObject(&tree), tree_(tree), list_(list), hooks_(std::move(hooks)) {
    TreeTimer = new QTimer(this);
    TreeTimer->setObjectName(QStringLiteral("TreeTimer"));
    TreeTimer->setInterval(1000);
    connect(TreeTimer, &QTimer::timeout, this, &CabinetDrop::TreeTimerTimer);
    TreeSTimer = new QTimer(this);
    TreeSTimer->setObjectName(QStringLiteral("TreeSTimer"));
    TreeSTimer->setInterval(400);
    connect(TreeSTimer, &QTimer::timeout, this, &CabinetDrop::TreeSTimerTimer);

    TDPopup = new QMenu(&tree);
    TDPopup->setObjectName(QStringLiteral("TDPopup"));
    PDMove = TDPopup->addAction(tr("&Move Here"));
    PDMove->setObjectName(QStringLiteral("PDMove"));
    TDPopup->setDefaultAction(PDMove);
    PDCopy = TDPopup->addAction(tr("&Copy Here"));
    PDCopy->setObjectName(QStringLiteral("PDCopy"));
    TDPopup->addSeparator();
    // Not connected to anything: choosing it just closes the menu.
    PDCancel = TDPopup->addAction(tr("Cancel"));
    PDCancel->setObjectName(QStringLiteral("PDCancel"));
    connect(PDMove, &QAction::triggered, this, &CabinetDrop::PDMoveClick);
    connect(PDCopy, &QAction::triggered, this, &CabinetDrop::PDCopyClick);

    tree_.setOnNDragOver([this](QObject* source, int x, int y, bool& accept, int& cursor) {
        TreeNDragOver(source, x, y, accept, cursor);
    });
    tree_.setOnNDragDrop([this](QObject* source, int x, int y, Qt::MouseButton button, int cursor) {
        TreeNDragDrop(source, x, y, button, cursor);
    });
    list_.setOnNDragOver([this](QObject* source, int x, int y, bool& accept) { ListVNDragOver(source, x, y, accept); });
    list_.setOnNDragDrop(
        [this](QObject* source, int x, int y, Qt::MouseButton button) { ListVNDragDrop(source, x, y, button); });
}

DragSource CabinetDrop::SourceOf(const QObject* source) const {
    if (source == &list_) {
        return DragSource::CameraList;
    }
    if (source == &tree_) {
        return DragSource::CabinetTree;
    }
    // The null check keeps a drag without a source from matching a monitorList that is not set.
    if (source && source == hooks_.monitorList) {
        return DragSource::MonitorList;
    }
    return DragSource::Other;
}

// Compares addresses without following the pointer, so it can be asked about an item that has
// since been deleted. The cost is a walk over the tree.
bool CabinetDrop::Contains(const QTreeWidgetItem* item) const {
    if (!item) {
        return false;
    }
    for (QTreeWidgetItemIterator it(&tree_); *it; ++it) {
        if (*it == item) {
            return true;
        }
    }
    return false;
}

// The popup menu may be answered long after the drop, so the remembered node is looked up again
// before use.
QTreeWidgetItem* CabinetDrop::DropNode() const {
    return Contains(drop_) ? drop_ : nullptr;
}

int CabinetDrop::SelectedCabinet() const {
    return PreOrderPosition(&tree_, tree_.currentItem());
}

void CabinetDrop::SetHighlight(QTreeWidgetItem* item) {
    if (item == highlight_) {
        return;
    }
    // The old node may have been deleted since it was highlighted. Invalid QVariants remove the
    // colours set here, so the item gets its normal look back.
    if (Contains(highlight_)) {
        highlight_->setData(0, Qt::BackgroundRole, QVariant());
        highlight_->setData(0, Qt::ForegroundRole, QVariant());
    }
    highlight_ = item;
    if (highlight_) {
        const QPalette palette = tree_.palette();
        highlight_->setBackground(0, palette.brush(QPalette::Highlight));
        highlight_->setForeground(0, palette.brush(QPalette::HighlightedText));
    }
}

void CabinetDrop::TreeNDragOver(QObject* source, int x, int y, bool& accept, int& cursor) {
    // Set before the source is looked at, so drags from elsewhere are accepted too, but without
    // highlight, scrolling or opening of nodes.
    accept = true;
    const DragSource from = SourceOf(source);
    if (from != DragSource::CameraList && from != DragSource::CabinetTree) {
        return;
    }
    lastSource_ = source;
    lastPoint_ = QPoint(x, y);
    const ScrollZone zone = TreeScrollZone(y, tree_.viewport()->height());
    if (zone == ScrollZone::None) {
        TreeSTimer->stop();
    } else if (TreeSTimer->isActive()) {
        // A call inside the zone while the timer runs stops it, and the next one starts it again
        // with a step at once. TreeSTimerTimer counts on this, as it calls in pairs.
        TreeSTimer->stop();
    } else {
        scrollUp_ = zone == ScrollZone::Up;
        TreeSTimer->start();
        ScrollOneStep();
    }
    QTreeWidgetItem* node = (x == -1 && y == -1) ? nullptr : tree_.itemAt(x, y);
    if (node) {
        cursor = TreeDropCursor(y, tree_.visualItemRect(node).top());
        // Only a change of node restarts the wait; moves within the same node let the second run
        // on, so a slightly unsteady pointer still opens it.
        if (node != hover_) {
            TreeTimer->stop();
        }
        if (!TreeTimer->isActive()) {
            TreeTimer->start();
            hover_ = node;
        }
    } else {
        TreeTimer->stop();
        hover_ = nullptr;
    }
    SetHighlight(node);
}

void CabinetDrop::TreeTimerTimer() {
    // The timer keeps firing while the pointer stays; expanding an open node again changes
    // nothing.
    if (Contains(hover_)) {
        hover_->setExpanded(true);
    }
}

void CabinetDrop::ScrollOneStep() {
    QTreeWidgetItem* top = tree_.itemAt(0, 0);
    if (!top) {
        return;
    }
    // At the first or last item there is no neighbour, and the tree stays where it is.
    if (QTreeWidgetItem* next = scrollUp_ ? tree_.itemAbove(top) : tree_.itemBelow(top)) {
        tree_.scrollToItem(next, QAbstractItemView::PositionAtTop);
    }
}

void CabinetDrop::TreeSTimerTimer() {
    ScrollOneStep();
    // The pointer has not moved, but what lies under it has: ask again as a one-pixel wiggle of
    // the pointer would, without moving the user's pointer.
    if (lastSource_ && lastPoint_ != QPoint(-1, -1)) {
        bool accept = false;
        int cursor = 99;
        // The first call stores x - 1 in lastPoint_, so the second one asks at the original x: 50
        // gives 49, then 50. In a scroll zone the first call stops this timer and the second
        // restarts it and scrolls once more, which makes two steps a tick.
        TreeNDragOver(lastSource_, lastPoint_.x() - 1, lastPoint_.y(), accept, cursor);
        TreeNDragOver(lastSource_, lastPoint_.x() + 1, lastPoint_.y(), accept, cursor);
    }
}

void CabinetDrop::TreeNDragDrop(QObject* source, int x, int y, Qt::MouseButton button, int cursor) {
    TreeTimer->stop();
    TreeSTimer->stop();
    hover_ = nullptr;
    // Taken before SetHighlight(nullptr) forgets the node. It stays in drop_ because the menu's
    // actions read it later.
    drop_ = Contains(highlight_) ? highlight_ : nullptr;
    SetHighlight(nullptr);
    lastSource_ = nullptr;
    lastPoint_ = QPoint(-1, -1);

    const int selected = SelectedCabinet();
    const CabinetTree cabinets = CabinetsOf(&tree_);
    const TreeDropAnswer answer = AnswerTreeDrop(cabinets, SourceOf(source), button == Qt::LeftButton,
                                                 PreOrderPosition(&tree_, drop_), selected, cursor);
    switch (answer.action) {
    case TreeDropAnswer::Action::Nothing:
        return;
    case TreeDropAnswer::Action::MoveCameras:
    // PDMoveClick works out the answer again and shows the error box itself, so both cases go
    // there.
    case TreeDropAnswer::Action::SameCabinetError:
        PDMoveClick();
        return;
    case TreeDropAnswer::Action::DropMenu:
        PDMove->setEnabled(answer.moveEnabled);
        // popup() returns at once; the move or copy happens when its action is triggered.
        TDPopup->popup(tree_.viewport()->mapToGlobal(QPoint(x, y)));
        return;
    case TreeDropAnswer::Action::MoveCabinet:
        MoveCabinetTo(answer.place, answer.target);
        return;
    case TreeDropAnswer::Action::MonitorCommand:
        if (hooks_.monitorCommand) {
            hooks_.monitorCommand();
        }
        return;
    }
}

void CabinetDrop::MoveCabinetTo(CabinetPlace place, int target) {
    // Read before anything changes: once the tree is refilled, neither the selection nor the open
    // nodes of the old one can be asked for.
    const int from = SelectedCabinet();
    CabinetTree cabinets = CabinetsOf(&tree_);
    std::vector<bool> expanded;
    for (QTreeWidgetItemIterator it(&tree_); *it; ++it) {
        expanded.push_back((*it)->isExpanded());
    }
    // Changes `cabinets` in place and gives, for each new position, the old one. With A, B, C and
    // C moved to the front that is 2, 0, 1.
    const auto old = MoveCabinet(cabinets, from, place, target);
    if (!old) {
        return;
    }
    // The cameras follow first: should their list not take the new positions, neither the file
    // nor the tree may show the move.
    const CameraList cameras = hooks_.cameraList();
    if (!RewriteAfterCabinetMove(cameras, *old)) {
        ShowRewriteFailed(hooks_.owner, cameras.ListFile());
        return;
    }
    SaveCabinetFile(hooks_.cabinetFile, cabinets, hooks_.owner);

    // Signals are blocked so that the tree's listeners do not react to a half-filled tree. They
    // are on again before the selection is restored below.
    tree_.blockSignals(true);
    FillCabinetTree(&tree_, cabinets);
    tree_.blockSignals(false);
    // These may point to items of the tree as it was before the refill.
    highlight_ = hover_ = drop_ = nullptr;
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(&tree_); *it; ++it) {
        items.push_back(*it);
    }
    for (std::size_t n = 0; n < items.size(); ++n) {
        // In the example above, new position 0 was 2, so C opens if expanded[2] was set, and with
        // `from` 2 it is the one selected below.
        const auto was = static_cast<std::size_t>((*old)[n]);
        if (was < expanded.size() && expanded[was]) {
            items[n]->setExpanded(true);
        }
    }
    // The dragged cabinet stays selected (and in view, its new parents opened).
    for (std::size_t n = 0; n < items.size(); ++n) {
        if ((*old)[n] == from) {
            tree_.setCurrentItem(items[n]);
        }
    }
}

void CabinetDrop::PDMoveClick() {
    QTreeWidgetItem* drop = DropNode();
    // Decided afresh, because the tree or the selection may have changed while the menu was open.
    const TreeDropAnswer answer = AnswerMoveHere(PreOrderPosition(&tree_, drop), SelectedCabinet());
    if (answer.action == TreeDropAnswer::Action::SameCabinetError) {
        platform::ShowBox(hooks_.owner, platform::AppCaption(), platform::MsgIcon::Error,
                          QStringLiteral("Cannot move camera(s). The source and destination cabinet are the same."));
        return;
    }
    if (answer.action != TreeDropAnswer::Action::MoveCameras) {
        return;
    }
    std::unordered_set<std::int32_t> selected;
    const QList<QListWidgetItem*> items = list_.selectedItems();
    for (const QListWidgetItem* item : items) {
        selected.insert(CamIdOf(item));
    }
    // Items leave the list only when the list file says they moved.
    if (MoveCamerasToCabinet(hooks_.cameraList(), selected, SelectedCabinet(), answer.target)) {
        // Deleting a QListWidgetItem also takes it out of its list. The ids were gathered
        // beforehand, so nothing reads the items afterwards.
        qDeleteAll(items);
    }
}

void CabinetDrop::PDCopyClick() {
    QTreeWidgetItem* drop = DropNode();
    if (!drop) {
        return;
    }
    const int target = PreOrderPosition(&tree_, drop);
    std::vector<std::int32_t> cameras;
    // Goes row by row, so the cameras are handed over in the order the list shows them.
    for (int row = 0; row < list_.count(); ++row) {
        if (list_.item(row)->isSelected()) {
            cameras.push_back(CamIdOf(list_.item(row)));
        }
    }
    const CameraList cameraList = hooks_.cameraList();
    const std::vector<std::int32_t> copies = CopyCamerasToCabinet(cameraList, cameras, target);
    // The list shows the selected cabinet, so new items are added only when the copies landed
    // there. Unlike a move, a copy into the same cabinet is allowed.
    if (target != SelectedCabinet()) {
        return;
    }
    for (const std::int32_t id : copies) {
        CameraRecord record;
        // An id whose record cannot be found is passed over.
        if (cameraList.Find(id, record)) {
            AddCameraItem(&list_, record);
        }
    }
    list_.sortItems();
}

void CabinetDrop::ListVNDragOver(QObject* source, int, int, bool& accept) {
    accept = CameraListAccepts(SourceOf(source));
}

void CabinetDrop::ListVNDragDrop(QObject* source, int, int, Qt::MouseButton) {
    // Asks the same question as the drag-over handler, so a drop acts only for sources that
    // handler accepts.
    if (CameraListAccepts(SourceOf(source)) && hooks_.monitorCommand) {
        hooks_.monitorCommand();
    }
}

} // namespace vexa
