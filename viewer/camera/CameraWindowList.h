#pragma once

#include "viewer/storage/CameraList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vexa {

class TCameraForm;

// The main window's register of open camera windows, in opening order. It owns them; a window
// taken off the list is released once its close handling has finished. It also answers the
// camera list's question for the live picture number and Auto Save state of an open window.
class CameraWindowList : public OpenCameraLookup {
public:
    CameraWindowList() = default;
    ~CameraWindowList() override; // releases the windows still open
    CameraWindowList(const CameraWindowList&) = delete;
    CameraWindowList& operator=(const CameraWindowList&) = delete;

    // The first window of the camera, or nullptr.
    TCameraForm* Find(std::int32_t camId) const;

    TCameraForm& Add(std::unique_ptr<TCameraForm> form);

    // Takes the window off the list and releases it after the current event. When the list is
    // empty or does not hold the window, shows "MainForm lost a camera (2)" or "(1)" and
    // releases nothing.
    bool Remove(TCameraForm& form);

    // The open windows in opening order.
    std::vector<TCameraForm*> Windows() const;

    // Ticks every window in turn.
    void TickAll() const;

    std::optional<LiveCounters> LiveCountersOf(std::int32_t camId) const override;

private:
    std::vector<std::unique_ptr<TCameraForm>> windows_;
};

} // namespace vexa
