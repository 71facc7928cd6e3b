#include "viewer/mainwindow/WindowGroup.h"

#include "platform/Prompt.h"
#include "viewer/mainwindow/TrayIcon.h"
#include "viewer/storage/SettingsRecord.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindowStateChangeEvent>
#include <memory>

namespace vexa {

WindowGroup::WindowGroup(QWidget& mainWindow, Hooks hooks)
    : QObject(&mainWindow), main_(mainWindow), hooks_(std::move(hooks)) {
    tray_ = new TrayIcon(
        this, [this] { Restore(); },
        [this] {
            if (hooks_.exit) {
                hooks_.exit();
            }
        });
    // While the group hides in the tray, closing the password dialog or a message box closes
    // the last visible window; that must not end the program. Only Exit does.
    QApplication::setQuitOnLastWindowClosed(false);
    main_.installEventFilter(this);
}

WindowGroup::~WindowGroup() {
    main_.removeEventFilter(this);
}

std::vector<QWidget*> WindowGroup::cameras() const {
    return hooks_.cameraWindows ? hooks_.cameraWindows() : std::vector<QWidget*>{};
}

void WindowGroup::ShrinkToTray() {
    if (inTray_) {
        return;
    }
    const bool trayAvailable = TrayIcon::Available();
    // Minimized windows can be restored by anyone at the keyboard; with a password they hide
    // instead, and a second start is the way back (it asks the password).
    const bool hideWithoutTray = !trayAvailable && !hooks_.settings().TrayPassword.isEmpty();
    if (!trayAvailable) {
        bool& told = hideWithoutTray ? toldHiddenNoTray_ : toldNoTray_;
        if (!told) {
            told = true;
            platform::ShowBox(&main_, platform::AppCaption(), platform::MsgIcon::Information,
                              hideWithoutTray
                                  ? QStringLiteral("This desktop has no notification area (system tray) to hold the "
                                                   "Vexaview icon, so the windows are hidden instead. Start Vexaview "
                                                   "again to bring them back; it asks for the tray password.")
                                  : QStringLiteral("This desktop has no notification area (system tray) to hold the "
                                                   "Vexaview icon, so the windows are minimized instead."));
        }
        if (!hideWithoutTray) {
            MinimizeAll();
            return;
        }
    }
    for (QWidget* camera : cameras()) {
        camera->hide();
    }
    main_.hide();
    if (trayAvailable) {
        tray_->Add();
    }
    inTray_ = true;
}

bool WindowGroup::RestoreHiddenWithoutTray() {
    if (!inTray_ || tray_->IsAdded()) {
        return false;
    }
    Restore();
    return true;
}

void WindowGroup::Restore() {
    if (passForm_) {
        passForm_->raise();
        passForm_->activateWindow();
        passForm_->CentreOnScreen();
        return;
    }
    if (!inTray_) {
        return;
    }
    const QPointer<WindowGroup> self(this);
    auto form = std::make_unique<TPassForm>();
    passForm_ = form.get();
    const bool unlocked = AskTrayPassword(*form, hooks_.settings().TrayPassword, &main_, hooks_.runPassForm);
    if (!self) {
        return; // the program ended while the dialog was open
    }
    if (unlocked) {
        main_.show();
        for (QWidget* camera : cameras()) {
            camera->show(); // in the state it was hidden in
        }
        main_.raise();
        main_.activateWindow();
        tray_->Delete();
        inTray_ = false;
    }
    passForm_ = nullptr;
}

void WindowGroup::RestoreTopAll(QWidget& caller) {
    allMinimized_ = false;
    for (QWidget* camera : cameras()) {
        camera->showNormal();
    }
    if (hooks_.settings().CIncludeMain) {
        main_.showNormal();
    }
    if (&caller != &main_) {
        caller.raise();
        caller.activateWindow();
    }
}

void WindowGroup::MinimizeAll() {
    allMinimized_ = true;
    // Only the windows that are to stay hidden are unmapped: a window manager places a window
    // that is mapped again anew, so the others go straight to the minimized state.
    const bool stayHidden = hooks_.settings().MinAllHide;
    for (QWidget* camera : cameras()) {
        if (stayHidden) {
            camera->hide();
        }
        camera->setWindowState(camera->windowState() | Qt::WindowMinimized);
        if (!stayHidden) {
            camera->show();
        }
    }
    main_.setWindowState(main_.windowState() | Qt::WindowMinimized);
    main_.show();
}

void WindowGroup::LeaveAllMinimized() {
    allMinimized_ = false;
    for (QWidget* camera : cameras()) {
        camera->show();
    }
}

bool WindowGroup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &main_ && event->type() == QEvent::WindowStateChange && allMinimized_) {
        // The main window restored or maximized by the user brings the whole group back.
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if (change->oldState().testFlag(Qt::WindowMinimized) && !main_.windowState().testFlag(Qt::WindowMinimized)) {
            LeaveAllMinimized();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vexa
