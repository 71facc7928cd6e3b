// The camera commands: New Camera, Properties, Delete of cameras, Open, Website, Time-lapse, Monitor, and
// the help commands.
#include "viewer/mainwindow/MainForm.h"

#include "platform/Prompt.h"
#include "viewer/camera/CameraForm.h"
#include "viewer/controls/NListView.h"
#include "viewer/dialogs/HelpWindow.h"
#include "viewer/dialogs/TimeLapseDlg.h"
#include "viewer/mainwindow/CameraListView.h"
#include "viewer/mainwindow/CameraWindowOpening.h"
#include "viewer/mainwindow/CommandQuestions.h"
#include "viewer/mainwindow/FocusCommands.h"
#include "viewer/mainwindow/MonitorLink.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CameraExtras.h"
#include "viewer/storage/CameraRecord.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <algorithm>
#include <set>

namespace vexa {
namespace {

// The selected items in list order (the selection itself is in the order it was made).
std::vector<QListWidgetItem*> SelectedInListOrder(const QListWidget* view) {
    std::vector<QListWidgetItem*> items;
    for (int i = 0; i < view->count(); ++i) {
        if (view->item(i)->isSelected()) {
            items.push_back(view->item(i));
        }
    }
    return items;
}

} // namespace

// Goes by the current item, not the selection. With the tree focused, no current item, or no
// monitor registered, it falls through to -1, so callers test for a negative number before they
// look the camera up.
std::int32_t TMainForm::CurrentCamera() const {
    if (focus_->Focused() == FocusList::CameraList) {
        if (const QListWidgetItem* item = ListV->currentItem()) {
            return CamIdOf(item);
        }
    } else if (focus_->Focused() == FocusList::MonitorList && monitor_) {
        if (const std::optional<std::int32_t> camId = monitor_->FocusedCamera()) {
            return *camId;
        }
    }
    return -1;
}

void TMainForm::NewCameraClick() {
    CameraRecord record = NewCameraRecord(settings_);
    // The dialog keeps the camera's side-file choices (its stream transport) under its CamID,
    // so it gets a free one to use until the camera is added under its own.
    const bool hadList = QFileInfo::exists(Paths().CamListFile);
    const std::int32_t drawn = cameras_.NewIdentifier();
    if (!hadList) {
        // Drawing made an empty list; without it the first camera gets the first identifier.
        QFile::remove(Paths().CamListFile);
    }
    // A negative number means none could be drawn, so the dialog would have no key for the
    // side-file choices.
    if (drawn < 0) {
        return;
    }
    record.CamID = drawn;
    if (!EditCamera(record, this)) {
        return;
    }
    // Set only now because the dialog works on the record before it belongs to a cabinet; -1 when
    // no cabinet is selected.
    record.CabIndex = SelectedCabinet();
    CameraExtrasFile extras = CameraExtrasFile::AtPaths();
    // Read before the add, since the entry under the drawn number may be forgotten just below. If
    // 7 was drawn but the camera is added as 9, the choices are read under 7, forgotten there and
    // written under 9. If it is added as 7, both steps are skipped and the entry stays where the
    // dialog left it.
    const CameraExtras chosen = extras.Read(drawn);
    const bool added = cameras_.Add(record);
    if (!added || record.CamID != drawn) {
        extras.Forget(drawn);
    }
    if (!added) {
        return;
    }
    // Choices equal to a default CameraExtras are not written.
    if (record.CamID != drawn && !(chosen == CameraExtras{})) {
        extras.Write(record.CamID, chosen);
    }
    AddCameraItem(ListV, record);
    ListV->sortItems();
}

void TMainForm::PropertiesClick() {
    CameraRecord record;
    const std::int32_t camId = CurrentCamera();
    // The test for a negative number comes first, so the list file is not searched when no camera
    // is current.
    if (camId < 0 || !cameras_.Find(camId, record)) {
        return;
    }
    // The dialog edits a local copy, so leaving here stores no change to the record.
    if (!EditCamera(record, this)) {
        return;
    }
    cameras_.Store(record);
    UpdateCaptions(record);
    if (TCameraForm* form = windows_.Find(record.CamID)) {
        form->ApplyCamera(record, 0);
    }
}

void TMainForm::WebsiteClick() {
    CameraRecord record;
    const std::int32_t camId = CurrentCamera();
    // Web can be read only after Find has filled the record, so the order of these conditions
    // matters. A camera without a website does nothing.
    if (camId >= 0 && cameras_.Find(camId, record) && !record.Web.isEmpty()) {
        hooks_.openInBrowser(record.Web);
    }
}

void TMainForm::TimeLapseClick() {
    CameraRecord record;
    const std::int32_t camId = CurrentCamera();
    if (camId >= 0 && cameras_.Find(camId, record)) {
        MakeTimeLapseFor(record, settings_.DefSaveDir, this);
    }
}

void TMainForm::OpenClick() {
    if (focus_->Focused() == FocusList::CameraList) {
        std::vector<std::int32_t> camIds;
        // List order, not click order, decides which window opens first and so which gets the
        // earlier place in the staggering.
        for (const QListWidgetItem* item : SelectedInListOrder(ListV)) {
            camIds.push_back(CamIdOf(item));
        }
        OpenCameras(camIds);
    } else if (focus_->Focused() == FocusList::MonitorList && monitor_) {
        OpenCameras(monitor_->SelectedCameras());
    }
}

void TMainForm::OpenCameras(const std::vector<std::int32_t>& camIds) {
    int n = 0;
    for (const std::int32_t camId : camIds) {
        // The first camera gets StaggeredDelay(0), the next StaggeredDelay(1). The count also
        // moves on for a camera whose window is already open: with 4, 9 and 5 where 9 is open, 5
        // still gets StaggeredDelay(2).
        OpenCameraWindow(camId, StaggeredDelay(n++), nullptr, {}, true);
        if (monitor_) {
            monitor_->CameraWindowOpened(camId);
        }
    }
}

void TMainForm::MonitorClick() {
    if (!monitor_ || focus_->Focused() == FocusList::Tree) {
        return;
    }
    std::vector<std::int32_t> selected;
    for (const QListWidgetItem* item : SelectedInListOrder(ListV)) {
        selected.push_back(CamIdOf(item));
    }
    // The camera list's selection is passed even when the monitor list has the focus; the second
    // argument tells the monitor which of the two the command came from.
    monitor_->MonitorCommand(selected, focus_->Focused() == FocusList::MonitorList);
}

void TMainForm::DeleteClick() {
    if (focus_->Focused() == FocusList::Tree) {
        DeleteCabinet();
    } else {
        // Also reached with the monitor list focused; DeleteCameras then returns at its own focus
        // check, and no camera is deleted.
        DeleteCameras();
    }
}

bool TMainForm::RewriteCameras(const RewriteRule& rule) {
    std::vector<std::int32_t> dropped;
    // Wraps the caller's rule so that cabinet and camera deletion share one clean-up. The rule may
    // change the record, as the cabinet rule does with CabIndex, and its answer is passed on
    // unchanged.
    const bool rewritten = cameras_.Rewrite([&](CameraRecord& record) {
        const RecordAction action = rule(record);
        if (action == RecordAction::Drop) {
            dropped.push_back(record.CamID);
            if (monitor_) {
                // Before the window is closed, because closing it reports back to the monitor
                // through WindowClosed, and by then the entry has been dropped.
                monitor_->CameraDropped(record.CamID);
            }
            CloseCameraWindow(record.CamID);
        }
        return action;
    });
    if (rewritten) {
        // Only once the list is written: a camera still listed keeps its trust. A new camera may
        // be given a deleted one's number, and must not inherit it.
        ForgetExtras(dropped);
    }
    return rewritten;
}

void TMainForm::ForgetExtras(const std::vector<std::int32_t>& camIds) {
    CameraExtrasFile extras = CameraExtrasFile::AtPaths();
    QString failure;
    for (const std::int32_t camId : camIds) {
        QString error;
        // A failure does not stop the loop, so the remaining cameras are still forgotten. Only the
        // first error text is kept: if the second and third of three cameras fail, one box appears
        // with the second one's error.
        if (!extras.Forget(camId, &error) && failure.isEmpty()) {
            failure = error;
        }
    }
    if (failure.isEmpty()) {
        return;
    }
    platform::ShowBox(this, platform::AppCaption(), platform::MsgIcon::Warning,
                      QStringLiteral("The trusted certificates and redirect choices of the deleted cameras cannot be "
                                     "removed from \"%1\": %2")
                          .arg(extras.fileName(), failure));
}

void TMainForm::DeleteCameras() {
    if (focus_->Focused() != FocusList::CameraList) {
        return;
    }
    // In list order, so the name put in the question is that of the topmost selected camera,
    // whichever was clicked first.
    const std::vector<QListWidgetItem*> selected = SelectedInListOrder(ListV);
    if (selected.empty()) {
        return;
    }
    if (settings_.ConfirmDelete) {
        if (!platform::AskYesNo(this, platform::AppCaption(),
                                DeleteCamerasQuestion(static_cast<int>(selected.size()), selected.front()->text()))) {
            return;
        }
    }
    std::set<std::int32_t> dropped;
    for (const QListWidgetItem* item : selected) {
        dropped.insert(CamIdOf(item));
    }
    // The rule runs over the records of the whole list, not just the selected cabinet, so it
    // matches by CamID. Records it keeps are left unchanged.
    if (!RewriteCameras([&dropped](const CameraRecord& record) {
            return dropped.contains(record.CamID) ? RecordAction::Drop : RecordAction::Keep;
        })) {
        ShowRewriteFailed(this, cameras_.ListFile());
        return;
    }
    // The items go only after the rewrite succeeded, so a failure leaves the pane as it was.
    // Deleting an item takes it out of the widget and moves up the rows below it, which is why the
    // loop runs over a collected vector and not over row numbers.
    for (QListWidgetItem* item : SelectedInListOrder(ListV)) {
        delete item;
    }
}

void TMainForm::ContentsClick() {
    ShowHelp(kHelpMainWindow);
}

void TMainForm::QuickStartClick() {
    ShowHelp(kHelpQuickStart);
}

void TMainForm::AboutClick() {
    ShowAbout(this);
}

} // namespace vexa
