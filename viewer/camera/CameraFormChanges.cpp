// The window's side of the Options dialog's "Change All".
#include "viewer/camera/CameraForm.h"

#include "viewer/camera/CameraMenus.h"
#include "viewer/camera/PictureSaves.h"
#include "viewer/storage/CameraRecord.h"

namespace vexa {

void TCameraForm::ShowParts(bool menu, bool brightness, bool statusLines) {
    if (menus_->Checked(CameraCommand::Menu) != menu) {
        MMenuClick();
    }
    if (menus_->Checked(CameraCommand::GammaControl) != brightness) {
        PBrightnessControlClick();
    }
    if (menus_->Checked(CameraCommand::StatusLines) != statusLines) {
        PStatusLinesClick();
    }
}

void TCameraForm::ShowAtSize(WindowSize size) {
    switch (size) {
    case WindowSize::Thumbnail:
        PThumbnailSizeClick();
        break;
    case WindowSize::Original:
        POriginalSizeClick();
        break;
    case WindowSize::Resizable:
        PResizableClick();
        break;
    }
}

void TCameraForm::SetAutoSave(bool autoSave) {
    if (menus_->Checked(CameraCommand::AutoSave) != autoSave) {
        PAutoSaveClick();
    }
}

void TCameraForm::SetSaveFolder(const QString& folder) {
    saves_->SetFolder(folder);
}

void TCameraForm::Restart(CameraRecord record, int delay) {
    // The list holds the numbers of the window's last close; the window's own are newer.
    record.SaveNum = saves_->Number();
    record.ASave = menus_->Checked(CameraCommand::AutoSave);
    ApplyCamera(record, delay);
}

} // namespace vexa
