#pragma once

#include "viewer/mainwindow/MonitorLink.h"
#include "viewer/monitor/MonitorChain.h"
#include "viewer/monitor/MonitorHost.h"

#include <QObject>
#include <memory>

namespace vexa {

class MonitorNotices;
enum class MonitorNews;
class MonitorPanel;
class TMainForm;

// The main window's side of the monitor list: it answers the entries' questions from the main
// window (settings, records, open windows, the camera window protocol, the alarm) and carries
// the main window's commands and events to the chain of entries. It wires the panel's pop-up
// menu, its drags and its selection to the main window's commands.
class MainFormMonitor : public MonitorLink, public MonitorHost {
public:
    MainFormMonitor(TMainForm& form, MonitorPanel& panel);
    ~MainFormMonitor() override;
    MainFormMonitor(const MainFormMonitor&) = delete;
    MainFormMonitor& operator=(const MainFormMonitor&) = delete;

    MonitorChain& Chain() { return chain_; }
    MonitorNotices& Notices() const { return *notices_; }

    // MonitorLink
    void TickAll() override;
    void CameraWindowOpened(std::int32_t camId) override;
    void CameraWindowClosed(std::int32_t camId, std::uint32_t lastCrc) override;
    void CameraChanged(const CameraRecord& record) override;
    bool RestartEntry(const CameraRecord& record, int delay) override;
    void CameraDropped(std::int32_t camId) override;
    std::optional<std::int32_t> FocusedCamera() const override;
    std::vector<std::int32_t> SelectedCameras() const override;
    void MonitorCommand(const std::vector<std::int32_t>& selectedInCameraList, bool focusInMonitorList) override;
    void RemoveAll() override;

    // MonitorHost
    const SettingsRecord& Settings() const override;
    bool FindCamera(std::int32_t camId, CameraRecord& record) override;
    bool IsCameraWindowOpen(std::int32_t camId) const override;
    void OpenCameraWindow(std::int32_t camId, const platform::SockAddrIn& address,
                          const CameraPicture& picture) override;
    void StaleChanged(std::int32_t camId, bool stale, const CameraPicture& picture) override;
    void PlayAlarm(const QString& soundFile) override;

private:
    void RemoveSelectedRows();
    void ListMChange();
    void Tell(MonitorNews news, std::int32_t camId, const CameraPicture& picture);

    TMainForm& form_;
    MonitorPanel& panel_;
    MonitorChain chain_;
    std::unique_ptr<MonitorNotices> notices_;
    QObject context_;
};

} // namespace vexa
