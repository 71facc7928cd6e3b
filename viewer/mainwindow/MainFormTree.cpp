// The cabinet tree pane: loading, saving, and names edited in place.
#include "viewer/mainwindow/MainForm.h"

#include "viewer/controls/NListView.h"
#include "viewer/controls/NTreeView.h"
#include "viewer/mainwindow/CabinetTreeView.h"
#include "viewer/mainwindow/CameraListView.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CabinetFile.h"

#include <QTreeWidget>

namespace vexa {

void TMainForm::LoadCabinetTree() {
    FillCabinetTree(Tree, LoadOrCreateCabinets(Paths().CabinetFile, this));
    if (Tree->topLevelItemCount() > 0) {
        Tree->setCurrentItem(Tree->topLevelItem(0));
    }
}

bool TMainForm::SaveCabinets() {
    return SaveCabinetFile(Paths().CabinetFile, CabinetsOf(Tree), this);
}

int TMainForm::SelectedCabinet() const {
    return PreOrderPosition(Tree, Tree->currentItem());
}

void TMainForm::RefillCameraList() {
    vexa::RefillCameraList(ListV, cameras_, SelectedCabinet());
}

void TMainForm::TreeEdited(QTreeWidgetItem* item) {
    if (!item) {
        return;
    }
    Tree->setCurrentItem(item);
    SaveCabinets();
}

} // namespace vexa
