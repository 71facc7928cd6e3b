#pragma once

#include "viewer/feed/CameraPicture.h"
#include "viewer/monitor/MonitorHost.h"
#include "viewer/storage/CameraRecord.h"
#include "viewer/storage/SettingsRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <map>
#include <set>

namespace vexa::test {

// The main window's side of the monitor, as far as the monitor tests need it: records in
// memory, the settings, the open windows, and a log of the windows opened and alarms played.
class FakeMonitorHost : public MonitorHost {
public:
    FakeMonitorHost();

    struct Opened {
        std::int32_t camId = 0;
        platform::SockAddrIn address;
        QByteArray picture; // the handed-over picture's bytes
    };

    SettingsRecord settings;
    std::map<std::int32_t, CameraRecord> records;
    std::set<std::int32_t> openWindows;
    QList<Opened> opened;
    QStringList alarms;
    struct StaleReport {
        std::int32_t camId = 0;
        bool stale = false;
        QByteArray picture;
    };
    QList<StaleReport> staleReports;

    const SettingsRecord& Settings() const override { return settings; }
    bool FindCamera(std::int32_t camId, CameraRecord& record) override;
    bool IsCameraWindowOpen(std::int32_t camId) const override { return openWindows.count(camId) != 0; }
    void OpenCameraWindow(std::int32_t camId, const platform::SockAddrIn& address,
                          const CameraPicture& picture) override;
    void StaleChanged(std::int32_t camId, bool stale, const CameraPicture& picture) override;
    void PlayAlarm(const QString& soundFile) override { alarms.push_back(soundFile); }
};

} // namespace vexa::test
