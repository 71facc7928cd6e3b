// File "&Options...": the settings edited, and "Change All" reaching every camera record, open
// window and monitor entry.
#include "viewer/mainwindow/MainForm.h"

#include "viewer/camera/CameraForm.h"
#include "viewer/dialogs/OptionsDlg.h"
#include "viewer/dialogs/OptionsHost.h"
#include "viewer/grid/GridForm.h"
#include "viewer/mainwindow/MainFormGrids.h"
#include "viewer/mainwindow/MonitorLink.h"
#include "viewer/storage/CameraRecord.h"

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
    bool ReopenSession() const override { return form_.ReopenSession(); }
    void SetReopenSession(bool reopen) override {
        form_.SetReopenSession(reopen);
        // Kept at once, not only at Exit.
        form_.SaveSession();
    }

private:
    TMainForm& form_;
};

} // namespace

void TMainForm::OptionsClick() {
    MainOptionsHost host(*this);
    const bool confirmed = EditOptions(settings_, host, this);
    // "Change All" acts at once, also on Cancel: the grids' cameras without a window of their
    // own take what it changed.
    for (TGridForm* grid : grids_->Windows().Windows()) {
        for (const std::int32_t camId : grid->CameraIds()) {
            CameraRecord record;
            if (windows_.Find(camId) == nullptr && cameras_.Find(camId, record)) {
                grid->CameraChanged(record, true);
            }
        }
    }
    if (confirmed) {
        SaveSettingsFile();
    }
}

} // namespace vexa
