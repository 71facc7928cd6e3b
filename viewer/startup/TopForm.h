#pragma once

#include <QObject>
#include <functional>
#include <utility>

class QWidget;

namespace vexa {

// Receives the restore request of a second start and brings the main window back, unless the
// windows are shrunk to the tray (then the tray icon is the way back; without an icon, the
// hidden restore). Never shown.
class TTopForm : public QObject {
    Q_OBJECT

public:
    // `mainWindow` returns the main window, or nullptr while it does not exist yet;
    // `inTray` tells whether the windows are in the tray.
    TTopForm(std::function<QWidget*()> mainWindow, std::function<bool()> inTray, QObject* parent = nullptr);

    // Asked first on every request: restores windows hidden without a tray icon (asking the tray
    // password) and returns true when it took the request.
    void SetHiddenRestore(std::function<bool()> restoreHidden) { restoreHidden_ = std::move(restoreHidden); }

    void restoreRequest();

private:
    std::function<QWidget*()> mainWindow_;
    std::function<bool()> inTray_;
    std::function<bool()> restoreHidden_;
};

} // namespace vexa
