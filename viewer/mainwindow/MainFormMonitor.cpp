#include "viewer/mainwindow/MainFormMonitor.h"

#include "platform/gui/SoundPlayer.h"
#include "viewer/controls/NListView.h"
#include "viewer/controls/NReportView.h"
#include "viewer/mainwindow/FocusCommands.h"
#include "viewer/mainwindow/MainForm.h"
#include "viewer/mainwindow/MonitorNotices.h"
#include "viewer/monitor/CamMon.h"
#include "viewer/monitor/MonitorCommand.h"
#include "viewer/monitor/MonitorPanel.h"
#include "viewer/storage/CameraRecord.h"
#include "viewer/storage/SettingsRecord.h"

#include <QAction>

namespace vexa {

MainFormMonitor::MainFormMonitor(TMainForm& form, MonitorPanel& panel)
    : form_(form), panel_(panel), chain_(*this, *panel.ListM), notices_(std::make_unique<MonitorNotices>()) {
    QObject::connect(notices_.get(), &MonitorNotices::showCamera, &context_,
                     [this](std::int32_t camId) { form_.ShowCameraAsked(camId); });
    // Connected in the name of this object, so none outlives it while the panel goes on.
    QObject::connect(panel_.Remove1, &QAction::triggered, &context_, [this] { RemoveSelectedRows(); });
    QObject::connect(panel_.MPOpen, &QAction::triggered, &context_, [this] { form_.OpenClick(); });
    QObject::connect(panel_.MPWebsite, &QAction::triggered, &context_, [this] { form_.WebsiteClick(); });
    QObject::connect(panel_.MPProperties, &QAction::triggered, &context_, [this] { form_.PropertiesClick(); });
    QObject::connect(panel_.ListM, &QTreeWidget::itemSelectionChanged, &context_, [this] { ListMChange(); });
    // A drop comes while the camera list still has the focus: the command acts on its selection.
    panel_.AcceptDragsFrom(form_.ListV, [this] { form_.MonitorClick(); });
}

MainFormMonitor::~MainFormMonitor() {
    panel_.ListM->setOnNDragOver({});
    panel_.ListM->setOnNDragDrop({});
}

void MainFormMonitor::ListMChange() {
    form_.focus_->MonitorSelectionChanged();
}

void MainFormMonitor::TickAll() {
    chain_.TickAll();
}

void MainFormMonitor::CameraWindowOpened(std::int32_t camId) {
    chain_.CameraWindowOpened(camId);
}

void MainFormMonitor::CameraWindowClosed(std::int32_t camId, std::uint32_t lastCrc) {
    chain_.CameraWindowClosed(camId, lastCrc);
}

void MainFormMonitor::CameraChanged(const CameraRecord& record) {
    chain_.CameraChanged(record);
}

bool MainFormMonitor::RestartEntry(const CameraRecord& record, int delay) {
    return chain_.RestartEntry(record, delay);
}

void MainFormMonitor::CameraDropped(std::int32_t camId) {
    chain_.CameraDeleted(camId);
}

std::optional<std::int32_t> MainFormMonitor::FocusedCamera() const {
    if (const TCamMon* entry = MonitorChain::EntryOfRow(panel_.ListM->currentItem())) {
        return entry->CamID;
    }
    return std::nullopt;
}

std::vector<std::int32_t> MainFormMonitor::SelectedCameras() const {
    std::vector<std::int32_t> camIds;
    for (const TCamMon* entry : chain_.SelectedEntries()) {
        camIds.push_back(entry->CamID);
    }
    return camIds;
}

void MainFormMonitor::MonitorCommand(const std::vector<std::int32_t>& selectedInCameraList, bool focusInMonitorList) {
    if (focusInMonitorList) {
        RemoveSelectedRows();
        return;
    }
    const MonitorCommandPlan plan = PlanMonitorCommand(
        selectedInCameraList, [this](std::int32_t camId) { return chain_.FindByCamera(camId) != nullptr; });
    for (const std::int32_t camId : plan.remove) {
        chain_.CameraDeleted(camId);
    }
    for (const MonitorCommandPlan::Addition& addition : plan.add) {
        chain_.Add(addition.camId, addition.delay);
    }
}

void MainFormMonitor::RemoveSelectedRows() {
    for (TCamMon* entry : chain_.SelectedEntries()) {
        chain_.Remove(*entry);
    }
}

void MainFormMonitor::RemoveAll() {
    chain_.RemoveAll();
}

const SettingsRecord& MainFormMonitor::Settings() const {
    return form_.Settings();
}

bool MainFormMonitor::FindCamera(std::int32_t camId, CameraRecord& record) {
    return form_.FindCamera(camId, record);
}

bool MainFormMonitor::IsCameraWindowOpen(std::int32_t camId) const {
    return form_.CameraWindows().Find(camId) != nullptr;
}

void MainFormMonitor::OpenCameraWindow(std::int32_t camId, const platform::SockAddrIn& address,
                                       const CameraPicture& picture) {
    // Any family: an IPv6 address has no IPv4 part, and is just as good.
    form_.OpenCameraWindow(camId, 0, address.IsSet() ? &address : nullptr, picture, false);
    if (Settings().DesktopNotices) {
        Tell(form_.InTray() ? MonitorNews::WaitingInTray : MonitorNews::Opened, camId, picture);
    }
}

void MainFormMonitor::StaleChanged(std::int32_t camId, bool stale, const CameraPicture& picture) {
    if (Settings().DesktopNotices) {
        Tell(stale ? MonitorNews::Stale : MonitorNews::Recovered, camId, picture);
    }
}

void MainFormMonitor::Tell(MonitorNews news, std::int32_t camId, const CameraPicture& picture) {
    CameraRecord record;
    if (FindCamera(camId, record)) {
        notices_->Tell(news, camId, record.Desc, picture);
    }
}

void MainFormMonitor::PlayAlarm(const QString& soundFile) {
    platform::PlaySoundFile(soundFile);
}

} // namespace vexa
