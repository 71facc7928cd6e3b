// The cabinet commands: New Cabinet, Delete of a cabinet, and Rename of either kind.
#include "viewer/mainwindow/MainForm.h"

#include "platform/Prompt.h"
#include "viewer/controls/NListView.h"
#include "viewer/controls/NTreeView.h"
#include "viewer/mainwindow/CabinetTreeView.h"
#include "viewer/mainwindow/CommandQuestions.h"
#include "viewer/mainwindow/FocusCommands.h"
#include "viewer/mainwindow/InPlaceEditDelegate.h"
#include "viewer/storage/CabIndexRules.h"
#include "viewer/storage/CabinetMove.h"

#include <QListWidget>
#include <QTreeWidget>

namespace vexa {

void TMainForm::NewCabinetClick() {
    // A view opens no box while one is open: the name being typed is taken over first.
    treeEdits_->FinishEdits();
    listEdits_->FinishEdits();
    Tree->setFocus();
    focus_->Entered(FocusList::Tree);
    QTreeWidgetItem* parent = Tree->currentItem();
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree);
    item->setText(0, QStringLiteral("New Cabinet"));
    item->setIcon(0, ClosedCabinetIcon());
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // The cameras follow their cabinets before the new one is selected, so the list it shows
    // is already the new one's (empty).
    const int p = PreOrderPosition(Tree, item);
    const bool rewritten = cameras_.Rewrite([p](CameraRecord& record) {
        record.CabIndex = cabindex::AfterInsert(record.CabIndex, p);
        return RecordAction::Keep;
    });
    if (!rewritten) {
        delete item;
        ShowRewriteFailed(this, cameras_.ListFile());
        return;
    }
    Tree->scrollToItem(item);
    Tree->setCurrentItem(item);
    SaveCabinets();
    Tree->editItem(item, 0);
}

void TMainForm::DeleteCabinet() {
    QTreeWidgetItem* node = Tree->currentItem();
    if (!node) {
        return;
    }
    if (settings_.ConfirmDelete) {
        if (!platform::AskYesNo(this, platform::AppCaption(), DeleteCabinetQuestion(node->text(0)))) {
            return;
        }
    }
    const int a = PreOrderPosition(Tree, node);
    const int b = SubtreeEnd(CabinetsOf(Tree), a);
    const bool rewritten = RewriteCameras([a, b](CameraRecord& record) {
        const std::optional<std::int32_t> moved = cabindex::AfterDelete(record.CabIndex, a, b);
        if (!moved) {
            return RecordAction::Drop;
        }
        record.CabIndex = *moved;
        return RecordAction::Keep;
    });
    if (!rewritten) {
        ShowRewriteFailed(this, cameras_.ListFile());
        return;
    }
    delete node;
    SaveCabinets();
    RefillCameraList();
}

void TMainForm::RenameClick() {
    treeEdits_->FinishEdits();
    listEdits_->FinishEdits();
    if (focus_->Focused() == FocusList::Tree) {
        if (QTreeWidgetItem* node = Tree->currentItem()) {
            Tree->editItem(node, 0);
        }
    } else if (focus_->Focused() == FocusList::CameraList) {
        const QList<QListWidgetItem*> selected = ListV->selectedItems();
        if (selected.size() == 1) {
            ListV->editItem(selected.front());
        }
    }
}

} // namespace vexa
