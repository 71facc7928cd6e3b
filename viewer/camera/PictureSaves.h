#pragma once

#include "viewer/camera/PictureSaveDialog.h"

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

namespace vexa {

struct CameraPicture;
struct RgbPicture;
struct SettingsRecord;

// Where a camera window's pictures go: the camera's folder and name, the number of the next
// picture, and the file saved last, which Save As offers.
class PictureSaves {
public:
    PictureSaves();

    void SetFolderAndName(const QString& folder, const QString& name);
    void SetFolder(const QString& folder) { folder_ = folder; }
    std::int32_t Number() const { return number_; }
    void SetNumber(std::int32_t number) { number_ = number; }
    // Save As has a name to offer once a picture was saved or proposed.
    bool CanSaveAs() const { return !lastSaved_.isEmpty(); }

    // A new picture of the feed: written under its generated name when Auto Save is on (and
    // the master switch off), else the default Save As name proposed once.
    void AutoSave(const CameraPicture& picture, const SettingsRecord& settings, bool autoSave);

    // Asks for a name (starting at the last file saved) and writes the picture shown then; a
    // file that cannot be written is reported in a box owned by `owner`. False after Cancel.
    // The picture is read only once the user has chosen: new ones arrive while the dialog is open.
    bool SaveAs(const std::function<const RgbPicture&()>& shown, QWidget* owner);

private:
    QString folder_;
    QString name_;
    std::int32_t number_ = 0;
    QString lastSaved_;
    PictureSaveDialog dialog_;
};

} // namespace vexa
