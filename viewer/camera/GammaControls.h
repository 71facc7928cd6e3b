#pragma once

#include <QObject>
#include <functional>

class QLabel;
class QTimer;
class QWidget;

namespace vexa {

class TInsetButton;
class TNTrackBar;

// The gamma panel above the picture: the lock, the track bar between its two step buttons and
// the gamma text. The track bar's position is applied to the picture only once it rests for a
// moment, so that dragging stays smooth; `rested` is called then.
class GammaControls {
public:
    GammaControls(QWidget& window, std::function<void()> rested);
    GammaControls(const GammaControls&) = delete;
    GammaControls& operator=(const GammaControls&) = delete;

    QWidget& Panel() const { return *panel_; }
    int Position() const;
    // Shows the position's text at once (the picture follows when applied).
    void ShowPosition(int position) const;
    // A new picture starts at the neutral gamma unless the lock is down.
    void ResetUnlessLocked();
    // Sizes the track bar; the right step button and the gamma text follow it.
    void Place(int trackBarWidth);

private:
    void Moved();
    void Rested();

    std::function<void()> rested_;
    QWidget* panel_ = nullptr;
    TInsetButton* lock_ = nullptr;
    TInsetButton* stepLeft_ = nullptr;
    TNTrackBar* trackBar_ = nullptr;
    TInsetButton* stepRight_ = nullptr;
    QLabel* text_ = nullptr;
    QTimer* rest_ = nullptr;
};

} // namespace vexa
