#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace vexa {

// Receives the restore request of a second start and brings the main window back, unless the
// windows are shrunk to the tray (then the tray icon is the way back). Never shown.
class TTopForm : public QObject {
    Q_OBJECT

public:
    // `mainWindow` returns the main window, or nullptr while it does not exist yet;
    // `inTray` tells whether the windows are in the tray.
    TTopForm(std::function<QWidget*()> mainWindow, std::function<bool()> inTray, QObject* parent = nullptr);

    void restoreRequest();

private:
    std::function<QWidget*()> mainWindow_;
    std::function<bool()> inTray_;
};

} // namespace vexa
