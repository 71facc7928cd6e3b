#pragma once

#include "viewer/dialogs/PassForm.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QWidget;

namespace vexa {

struct SettingsRecord;
class TrayIcon;

// The main window and its camera windows as one group: hidden to the tray icon and back behind
// the tray password, restored and brought to the top, or minimized all at once.
class WindowGroup : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        std::function<std::vector<QWidget*>()> cameraWindows; // the open camera windows in list order
        std::function<const SettingsRecord&()> settings;
        std::function<void()> exit; // "E&xit" of the tray menu
        PassFormRunner runPassForm = ExecPassForm;
    };

    WindowGroup(QWidget& mainWindow, Hooks hooks);
    ~WindowGroup() override;

    // Hides every window behind the tray icon. Without a notification area the group is
    // minimized instead, or hidden with no icon when a tray password is set; the user is told
    // why the first time.
    void ShrinkToTray();
    // A second start of the program: when the windows are hidden without a tray icon, restores
    // them as the icon would (asking the password) and returns true; otherwise does nothing.
    bool RestoreHiddenWithoutTray();
    // The tray icon's click and "&Restore": asks the password, then shows the group again.
    void Restore();
    // Gives every camera window (and, with CIncludeMain, the main window) the normal state;
    // `caller` comes to the front unless it is the main window.
    void RestoreTopAll(QWidget& caller);
    void MinimizeAll();
    // Clears the all-minimized state and makes every camera window visible.
    void LeaveAllMinimized();

    bool InTray() const { return inTray_; }
    bool AllMinimized() const { return allMinimized_; }
    TPassForm* PasswordDialog() const { return passForm_; }
    TrayIcon& Tray() const { return *tray_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QWidget*> cameras() const;

    QWidget& main_;
    Hooks hooks_;
    TrayIcon* tray_ = nullptr;
    bool inTray_ = false;
    bool allMinimized_ = false;
    bool toldNoTray_ = false;
    bool toldHiddenNoTray_ = false;
    QPointer<TPassForm> passForm_;
};

} // namespace vexa
