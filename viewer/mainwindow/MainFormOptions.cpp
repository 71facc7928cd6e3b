// File "&Options...": the settings edited, and "Change All" reaching every camera record, open
// window and monitor entry.
#include "viewer/mainwindow/MainForm.h"

#include "viewer/camera/CameraForm.h"
#include "viewer/dialogs/OptionsDlg.h"
#include "viewer/dialogs/OptionsHost.h"
#include "viewer/mainwindow/MonitorLink.h"

namespace vexa {
namespace {

class MainOptionsHost : public OptionsHost {
public:
    explicit MainOptionsHost(TMainForm& form) : form_(form) {}

    CameraList Cameras() const override { return form_.Cameras(); }
    std::vector<ChangeableWindow*> OpenCameraWindows() const override {
        const std::vector<TCameraForm*> windows = form_.CameraWindows().Windows();
        return {windows.begin(), windows.end()};
    }
    bool RestartMonitorEntry(const CameraRecord& record, int delay) override {
        MonitorLink* monitor = form_.Monitor();
        return monitor && monitor->RestartEntry(record, delay);
    }

private:
    TMainForm& form_;
};

} // namespace

void TMainForm::OptionsClick() {
    MainOptionsHost host(*this);
    if (EditOptions(settings_, host, this)) {
        SaveSettingsFile();
    }
}

} // namespace vexa
