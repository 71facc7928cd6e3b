// "Open &Grid" from the main window: which cameras a new grid shows.
#include "viewer/controls/NListView.h"
#include "viewer/controls/NTreeView.h"
#include "viewer/mainwindow/CameraListView.h"
#include "viewer/mainwindow/MainForm.h"
#include "viewer/mainwindow/MainFormGrids.h"

#include <QListWidget>
#include <QTreeWidget>

namespace vexa {

void TMainForm::OpenGridClick() {
    std::vector<GridCamera> cameras;
    // The camera list shows the selected cabinet's own cameras, in their order.
    std::vector<GridCamera> chosen;
    for (int i = 0; i < ListV->count(); ++i) {
        QListWidgetItem* item = ListV->item(i);
        cameras.push_back({CamIdOf(item), item->text()});
        if (item->isSelected()) {
            chosen.push_back(cameras.back());
        }
    }
    if (FocusedList() == FocusList::CameraList && chosen.size() >= 2) {
        grids_->Open(-1, QString(), chosen);
        return;
    }
    const int cabinet = SelectedCabinet();
    QTreeWidgetItem* node = Tree->currentItem();
    if (cabinet < 0 || node == nullptr) {
        return;
    }
    grids_->Open(cabinet, node->text(0), cameras);
}

} // namespace vexa
