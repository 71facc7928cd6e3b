#pragma once

#include "viewer/storage/CameraList.h"

#include <vector>

namespace vexa {

class ChangeableWindow;
struct CameraRecord;

// What the Options dialog needs from the main window: the "Change All" buttons act on every
// camera record and on every open camera window and monitor entry at once. The main window
// implements it; the dialog never reaches the main window any other way.
class OptionsHost {
public:
    virtual ~OptionsHost() = default;

    // The camera list file that "Change All" rewrites (with the open-window lookup set).
    virtual CameraList Cameras() const = 0;

    // The open camera windows, in the main window's list order.
    virtual std::vector<ChangeableWindow*> OpenCameraWindows() const = 0;

    // The camera's monitor entry, if it has one, takes the changed record and restarts its
    // checks after `delay` seconds. False when the camera is not on the monitor list.
    virtual bool RestartMonitorEntry(const CameraRecord& record, int delay) = 0;
};

} // namespace vexa
