#pragma once

#include <QWidget>

namespace vexa {

// Spans a change a window makes to its own size: sets its busy flag (so its resize handler
// leaves the picture alone) and, unless told otherwise, holds its painting back; afterwards
// restores the window state (normal, minimized, maximized) if the change altered it, and the
// busy flag and painting as they were.
//
// Painting held back is painted again in full: letting it go repaints every widget of the
// window. A change that only moves some parts (a status row coming or going) leaves painting
// alone, so that what stayed in place is not painted again.
class SelfResize {
public:
    enum class Painting { Held, Left };
    SelfResize(QWidget& window, bool& busy, Painting painting = Painting::Held)
        : window_(window), busy_(busy), wasBusy_(busy), wasUpdating_(window.updatesEnabled()),
          state_(window.windowState()) {
        busy_ = true;
        if (painting == Painting::Held) {
            window_.setUpdatesEnabled(false);
        }
    }
    ~SelfResize() {
        // A change nested in another one leaves painting held back for the outer one.
        window_.setUpdatesEnabled(wasUpdating_);
        if (window_.windowState() != state_) {
            window_.setWindowState(state_);
        }
        busy_ = wasBusy_;
    }
    SelfResize(const SelfResize&) = delete;
    SelfResize& operator=(const SelfResize&) = delete;

private:
    QWidget& window_;
    bool& busy_;
    bool wasBusy_;
    bool wasUpdating_;
    Qt::WindowStates state_;
};

} // namespace vexa
