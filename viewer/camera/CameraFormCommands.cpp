// The commands: Save As, the calls into the main window, closing, and the window-level keys
// and events.
#include "viewer/camera/CameraForm.h"

#include "viewer/camera/CameraHost.h"
#include "viewer/camera/CameraMenus.h"
#include "viewer/camera/PictureSaves.h"
#include "viewer/dialogs/TimeLapseDlg.h"
#include "viewer/storage/CameraRecord.h"
#include "viewer/storage/SettingsRecord.h"
#include "viewer/util/OpenInBrowser.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace vexa {

void TCameraForm::PSaveAsClick() {
    RgbPicture saved; // made only once a name was chosen
    if (saves_->SaveAs(
            [this, &saved]() -> const RgbPicture& {
                saved = Saved();
                return saved;
            },
            this)) {
        menus_->SetEnabled(CameraCommand::SaveAs, true);
    }
}

void TCameraForm::MHomepageClick() {
    CameraRecord record;
    if (host_.FindCamera(CamID, record) && !record.Web.isEmpty()) {
        OpenInBrowser(record.Web, this);
    }
}

void TCameraForm::PTimeLapseClick() {
    CameraRecord record;
    if (host_.FindCamera(CamID, record)) {
        MakeTimeLapseFor(record, host_.Settings().DefSaveDir, this);
    }
}

void TCameraForm::PPropertiesClick() {
    CameraRecord record;
    if (!host_.FindCamera(CamID, record)) {
        return;
    }
    if (!host_.EditCamera(record, this)) {
        return;
    }
    host_.StoreCamera(record);
    host_.CameraRenamed(record);
    ApplyCamera(record, 0);
}

void TCameraForm::PExitClick() {
    if (!closed_) {
        closed_ = true;
        host_.WindowClosed(*this);
    }
    ClosedByMenu = true;
    close();
}

void TCameraForm::closeEvent(QCloseEvent* event) {
    Busy = true;
    StopFetches();
    if (!ClosedByMenu && !closed_) {
        closed_ = true;
        host_.WindowClosed(*this);
    }
    event->accept();
}

void TCameraForm::keyPressEvent(QKeyEvent* event) {
    // The menu bar carries the F12 and Ctrl+W shortcuts; while it is hidden the keys still work.
    if (menus_->RunKey(QKeySequence(event->keyCombination()))) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TCameraForm::contextMenuEvent(QContextMenuEvent* event) {
    menus_->PopUp(event->globalPos());
    event->accept();
}

void TCameraForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    // A window restored or maximized by the user while the group is minimized brings the
    // whole group back.
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if (change->oldState().testFlag(Qt::WindowMinimized) && !windowState().testFlag(Qt::WindowMinimized) &&
        host_.AllMinimized()) {
        host_.LeaveAllMinimized();
    }
}

} // namespace vexa
