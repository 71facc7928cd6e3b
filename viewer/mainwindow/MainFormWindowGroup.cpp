// The window group: the main window and every camera window hidden to the tray and back,
// restored to the top or minimized together.
#include "viewer/mainwindow/MainForm.h"

#include "viewer/camera/CameraForm.h"
#include "viewer/controls/CaptionBtn.h"
#include "viewer/controls/GroupCaptionButtons.h"
#include "viewer/mainwindow/WindowGroup.h"

namespace vexa {

void TMainForm::BuildWindowGroup() {
    WindowGroup::Hooks hooks;
    hooks.cameraWindows = [this] {
        std::vector<QWidget*> windows;
        for (TCameraForm* form : windows_.Windows()) {
            windows.push_back(form);
        }
        return windows;
    };
    hooks.settings = [this]() -> const SettingsRecord& { return settings_; };
    hooks.exit = [this] { ExitClick(); };
    group_ = new WindowGroup(*this, std::move(hooks));

    const GroupCaptionButtons buttons = AddGroupCaptionButtons(this);
    CaptionBtn1 = buttons.restoreTopAll;
    CaptionBtn2 = buttons.minimizeAll;
    connect(CaptionBtn1, &TCaptionBtn::OnClick, this, &TMainForm::CaptionBtn1Click);
    connect(CaptionBtn2, &TCaptionBtn::OnClick, this, &TMainForm::CaptionBtn2Click);
}

void TMainForm::CaptionBtn1Click() {
    group_->RestoreTopAll(*this);
}

void TMainForm::CaptionBtn2Click() {
    group_->MinimizeAll();
}

bool TMainForm::InTray() const {
    return group_->InTray();
}

bool TMainForm::AllMinimized() const {
    return group_->AllMinimized();
}

bool TMainForm::RestoreHiddenWithoutTray() {
    return group_->RestoreHiddenWithoutTray();
}

void TMainForm::ShrinkToTray() {
    group_->ShrinkToTray();
}

void TMainForm::MinimizeAll() {
    group_->MinimizeAll();
}

void TMainForm::LeaveAllMinimized() {
    group_->LeaveAllMinimized();
}

void TMainForm::RestoreTopAll(TCameraForm& caller) {
    group_->RestoreTopAll(caller);
}

void TMainForm::ShrinkToTrayClick() {
    ShrinkToTray();
}

} // namespace vexa
