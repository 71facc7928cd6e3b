#include "viewer/camera/PictureSaves.h"

#include "platform/Prompt.h"
#include "viewer/feed/CameraPicture.h"
#include "viewer/imaging/AutoSave.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/storage/SettingsRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace vexa {

PictureSaves::PictureSaves() {
    dialog_.InitialDir = QDir::currentPath();
}

void PictureSaves::SetFolderAndName(const QString& folder, const QString& name) {
    folder_ = folder;
    name_ = name;
}

void PictureSaves::AutoSave(const CameraPicture& picture, const SettingsRecord& settings, bool autoSave) {
    if (!picture.autoSaves) {
        return;
    }
    AutoSaveInput input;
    input.AutoSaveChecked = autoSave;
    input.AutoSaveMaster = settings.AutoSaveMaster;
    input.DefSaveDir = settings.DefSaveDir;
    input.StartTime = picture.startTime;
    input.Picture = picture.jpeg;
    // A stream's frame has no bytes of its own: it is coded only when it is really saved.
    if (input.Picture.isEmpty() && input.AutoSaveChecked && !input.AutoSaveMaster) {
        if (const std::shared_ptr<const ScreenPicture> decoded = picture.AtHand()) {
            input.Picture = EncodeJpeg(*decoded, kStreamFrameQuality);
        }
    }
    PictureNameFields fields;
    fields.SaveDir = folder_;
    fields.SaveName = name_;
    fields.SaveDate = settings.SaveDate;
    fields.SaveTime = settings.SaveTime;
    fields.IncludeNum = settings.IncludeNum;
    fields.SaveFileDigits = settings.SaveFileDigits;
    fields.SaveNum = number_;
    AutoSavePicture(input, fields, lastSaved_);
    number_ = fields.SaveNum;
}

bool PictureSaves::SaveAs(const std::function<const RgbPicture&()>& shown, QWidget* owner) {
    if (lastSaved_.isEmpty()) {
        return false;
    }
    const QFileInfo last(lastSaved_);
    dialog_.InitialDir = last.absolutePath();
    dialog_.FileName = last.fileName();
    if (!dialog_.Execute(owner)) {
        return false;
    }
    lastSaved_ = dialog_.FileName;
    const QString error = SaveJpegFile(shown(), lastSaved_, kSaveQuality);
    if (!error.isEmpty()) {
        platform::ShowBox(owner, platform::AppCaption(), platform::MsgIcon::Error,
                          QStringLiteral("Cannot create file ") + QDir::toNativeSeparators(lastSaved_) +
                              QStringLiteral(".\n") + error);
    }
    return true;
}

} // namespace vexa
