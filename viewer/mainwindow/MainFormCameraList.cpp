// The camera list pane: names edited in place.
#include "viewer/mainwindow/MainForm.h"

#include "viewer/camera/CameraForm.h"
#include "viewer/controls/NListView.h"
#include "viewer/mainwindow/CameraListView.h"
#include "viewer/storage/CameraRecord.h"

#include <QListWidget>
#include <QTimer>

namespace vexa {

void TMainForm::SortCameraListSoon() {
    // Sorted once the current event is over: an edit box still open over the row would be left
    // behind by the move.
    QTimer::singleShot(0, ListV, [this] { ListV->sortItems(); });
}

void TMainForm::ListVEdited(QListWidgetItem* item) {
    if (!item) {
        return;
    }
    ListV->setCurrentItem(item);
    CameraRecord record;
    if (cameras_.Find(CamIdOf(item), record)) {
        record.Desc = CameraNameFromEdit(item->text());
        UpdateCaptions(record);
        SortCameraListSoon();
        cameras_.Store(record);
        if (TCameraForm* form = windows_.Find(record.CamID)) {
            form->ApplyCamera(record, 0);
        }
    }
}

} // namespace vexa
