#pragma once

#include "viewer/storage/CameraListChanges.h"
#include "viewer/storage/CameraRecord.h"

#include <QString>
#include <cstdint>

namespace vexa {

// An open camera window as the Options dialog's "Change All" buttons see it. Each setter runs
// the window's own command, and only where the window differs, so the window resizes and
// stores exactly as if the user had chosen it there.
class ChangeableWindow {
public:
    virtual ~ChangeableWindow() = default;

    virtual std::int32_t CameraId() const = 0;
    virtual void ShowParts(bool menu, bool brightness, bool statusLines) = 0;
    virtual void ShowAtSize(WindowSize size) = 0;
    virtual void SetAutoSave(bool autoSave) = 0;
    virtual void SetSaveFolder(const QString& folder) = 0;
    // Takes the changed record and restarts its checks after `delay` seconds; the window's own
    // picture number and Auto Save, newer than the list's, are kept.
    virtual void Restart(CameraRecord record, int delay) = 0;

protected:
    ChangeableWindow() = default;
    ChangeableWindow(const ChangeableWindow&) = default;
    ChangeableWindow& operator=(const ChangeableWindow&) = default;
};

} // namespace vexa
