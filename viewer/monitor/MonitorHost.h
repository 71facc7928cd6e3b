#pragma once

#include "platform/Sockets.h"

#include <QString>
#include <cstdint>

namespace vexa {

struct CameraPicture;
struct CameraRecord;
struct SettingsRecord;

// What the monitor entries and their chain need from the main window. The main window
// implements it; the monitor never reaches the main window any other way.
class MonitorHost {
public:
    virtual ~MonitorHost() = default;

    // The program-wide settings (the main window's working copy), LastTick included.
    virtual const SettingsRecord& Settings() const = 0;

    // Reads the camera's record by CamID; false when there is none.
    virtual bool FindCamera(std::int32_t camId, CameraRecord& record) = 0;

    // Whether a camera window of the camera is open.
    virtual bool IsCameraWindowOpen(std::int32_t camId) const = 0;

    // Opens the camera's window without delay and not in the foreground, showing `picture` at
    // once and connecting to `address` (when set) without a new lookup.
    virtual void OpenCameraWindow(std::int32_t camId, const platform::SockAddrIn& address,
                                  const CameraPicture& picture) = 0;

    // The camera's picture turned stale, or changed again after it was (the alarm, when set,
    // has sounded already). `picture`: the newest one the entry saw; may be empty.
    virtual void StaleChanged(std::int32_t camId, bool stale, const CameraPicture& picture) {
        (void)camId;
        (void)stale;
        (void)picture;
    }

    // Plays the alarm sound without waiting for it.
    virtual void PlayAlarm(const QString& soundFile) = 0;
};

} // namespace vexa
