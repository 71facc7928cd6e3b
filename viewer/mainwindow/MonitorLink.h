#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vexa {

struct CameraRecord;

// What the main window's commands need of the monitor list. The monitor panel implements it and
// registers itself with TMainForm::SetMonitorLink; without one, the main window works as if the
// monitor list were empty.
class MonitorLink {
public:
    virtual ~MonitorLink() = default;

    // The heartbeat, after every camera window has had its tick: every entry in chain order.
    virtual void TickAll() = 0;

    // A camera window of the camera was opened by the Open command: its entry, if any, stops
    // watching and shows "window open".
    virtual void CameraWindowOpened(std::int32_t camId) = 0;

    // The camera's window closed: its entry, if any, takes lastCrc (when not 0) and resumes
    // watching with delay 0.
    virtual void CameraWindowClosed(std::int32_t camId, std::uint32_t lastCrc) = 0;

    // The camera's record changed: its entry, if any, takes the caption and the record with
    // delay 0.
    virtual void CameraChanged(const CameraRecord& record) = 0;

    // "Change All" of the refresh interval: the camera's entry, if any, takes the record and
    // restarts its checks after `delay` seconds. False when the camera is not watched.
    virtual bool RestartEntry(const CameraRecord& record, int delay) {
        (void)record;
        (void)delay;
        return false;
    }

    // The camera is about to be deleted: its entry, if any, goes.
    virtual void CameraDropped(std::int32_t camId) = 0;

    // The monitor list's focused row, for Properties and Website.
    virtual std::optional<std::int32_t> FocusedCamera() const = 0;

    // The selected rows in list order, for Open.
    virtual std::vector<std::int32_t> SelectedCameras() const = 0;

    // "Monitor list add/remove camera" with the focus in the camera list (the selected cameras)
    // or in the monitor list (its selected rows).
    virtual void MonitorCommand(const std::vector<std::int32_t>& selectedInCameraList, bool focusInMonitorList) = 0;

    // The cameras on the list, in its order.
    virtual std::vector<std::int32_t> MonitoredCameras() const { return {}; }
    // Puts the cameras that are not on the list yet on it, their first checks staggered.
    virtual void AddCameras(const std::vector<std::int32_t>& camIds) { (void)camIds; }

    // Every entry goes (the main window is being destroyed).
    virtual void RemoveAll() = 0;
};

} // namespace vexa
