#pragma once

#include <QRect>
#include <QSize>

namespace vexa {

struct CameraRecord;

// Where a new camera window goes by the OpeningGroup setting: 0 at the camera's remembered
// place, 1 at the screen's top-left corner, 2 centred; always with the remembered size, then
// pulled onto the screen. Damaged stored bounds are kept within the screen first.
QRect CameraWindowBounds(const CameraRecord& record, int openingGroup, const QSize& screen);

// How a new camera window is shown.
enum class ShowAs {
    Hidden,        // the main window is in the tray: shown when the tray is left
    Minimized,     // joins the minimized group
    MinimizedOnly, // joins the minimized group without being shown (MinAllHide)
    Active,        // shown normally and made active
    InFront,       // shown on top without taking the keyboard focus
};

struct ShowingState {
    bool inTray = false;
    bool allMinimized = false;
    bool minAllNew = false;
    bool minAllHide = false;
    bool foreground = false; // asked for by the user, not the monitor
};

struct ShowDecision {
    ShowAs how = ShowAs::Active;
    // The group leaves its minimized state: every camera window is made visible again.
    bool leaveAllMinimized = false;
};

ShowDecision DecideShowing(const ShowingState& state);

// The start delay of the n-th camera (from 0) opened together: 0, 2, 4 ... seconds.
constexpr int StaggeredDelay(int n) {
    return 2 * n;
}

} // namespace vexa
