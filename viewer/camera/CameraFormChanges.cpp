// The window's side of the Options dialog's "Change All".
#include "viewer/camera/CameraForm.h"

#include <QAction>

namespace vexa {

void TCameraForm::ShowParts(bool menu, bool brightness, bool statusLines) {
    if (MMenu->isChecked() != menu) {
        MMenuClick();
    }
    if (MBrightnessControl->isChecked() != brightness) {
        PBrightnessControlClick();
    }
    if (MStatusLines->isChecked() != statusLines) {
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
    if (MAutoSave->isChecked() != autoSave) {
        PAutoSaveClick();
    }
}

void TCameraForm::SetSaveFolder(const QString& folder) {
    SaveDir = folder;
}

void TCameraForm::Restart(CameraRecord record, int delay) {
    // The list holds the numbers of the window's last close; the window's own are newer.
    record.SaveNum = SaveNum;
    record.ASave = MAutoSave->isChecked();
    ApplyCamera(record, delay);
}

} // namespace vexa
