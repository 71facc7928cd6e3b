// The commands: Save As, the calls into the main window, closing, and the window-level keys
// and events.
#include "viewer/camera/CameraForm.h"

#include "platform/Prompt.h"
#include "viewer/camera/CameraHost.h"
#include "viewer/dialogs/TimeLapseDlg.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/storage/CameraRecord.h"
#include "viewer/storage/SettingsRecord.h"
#include "viewer/util/OpenInBrowser.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>

namespace vexa {

namespace {

constexpr int kHelpContents = 100;

} // namespace

void TCameraForm::PSaveAsClick() {
    if (LastSaved.isEmpty()) {
        return;
    }
    const QFileInfo last(LastSaved);
    SaveDialog.InitialDir = last.absolutePath();
    SaveDialog.FileName = last.fileName();
    if (SaveDialog.Execute(this)) {
        LastSaved = SaveDialog.FileName;
        Save1Click();
    }
}

void TCameraForm::Save1Click() {
    const QString error = SaveJpegFile(Saved(), LastSaved, kSaveQuality);
    if (!error.isEmpty()) {
        platform::ShowBox(this, platform::AppCaption(), platform::MsgIcon::Error,
                          QStringLiteral("Cannot create file ") + QDir::toNativeSeparators(LastSaved) +
                              QStringLiteral(".\n") + error);
    }
    PSaveAs->setEnabled(true);
    MSaveAs->setEnabled(true);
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

void TCameraForm::ShrinkToTray1Click() {
    host_.ShrinkToTray();
}

void TCameraForm::CaptionBtn1Click() {
    host_.RestoreTopAll(*this);
}

void TCameraForm::CaptionBtn2Click() {
    host_.MinimizeAll();
}

void TCameraForm::MAboutClick() {
    host_.ShowAbout(this);
}

void TCameraForm::MContentsClick() {
    host_.ShowHelp(kHelpContents);
}

void TCameraForm::keyPressEvent(QKeyEvent* event) {
    // The menu bar carries the F12 and Ctrl+W shortcuts; while it is hidden the keys still work.
    const QKeySequence pressed(event->keyCombination());
    for (QAction* action : {ShrinkToTray1, Close1}) {
        if (pressed == action->shortcut()) {
            action->trigger();
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TCameraForm::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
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
