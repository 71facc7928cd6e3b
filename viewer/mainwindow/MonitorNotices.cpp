#include "viewer/mainwindow/MonitorNotices.h"

#include "viewer/imaging/QImageConvert.h"

#include <cstdio>

namespace vexa {

platform::DesktopNotice MonitorNotice(MonitorNews news, const QString& cameraName) {
    switch (news) {
    case MonitorNews::Opened:
        return {QStringLiteral("New picture from %1").arg(cameraName),
                QStringLiteral("The monitor opened the camera's window."),
                {}};
    case MonitorNews::WaitingInTray:
        return {QStringLiteral("New picture from %1").arg(cameraName),
                QStringLiteral("The camera's window waits in the tray. Click to show it."),
                {}};
    case MonitorNews::Stale:
        return {QStringLiteral("%1 is stale").arg(cameraName),
                QStringLiteral("Its picture has stopped changing. Click to show the camera's window."),
                {}};
    case MonitorNews::Recovered:
        return {QStringLiteral("%1 has recovered").arg(cameraName),
                QStringLiteral("Its picture changes again. Click to show the camera's window."),
                {}};
    }
    return {};
}

MonitorNotices::MonitorNotices(QObject* parent) : QObject(parent) {
    // A bus named in the environment is used as named; without one, the desktop's default.
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    notifier_ = address.isEmpty() ? new platform::DesktopNotifier(this) : new platform::DesktopNotifier(address, this);
    connect(notifier_, &platform::DesktopNotifier::activated, this,
            [this](qint64 key) { emit showCamera(static_cast<std::int32_t>(key)); });
    connect(notifier_, &platform::DesktopNotifier::unavailable, this, [](const QString& reason) {
        std::fprintf(stderr, "Vexaview: no desktop notifications: %s\n", qPrintable(reason));
    });
}

MonitorNotices::~MonitorNotices() = default;

void MonitorNotices::Tell(MonitorNews news, std::int32_t camId, const QString& cameraName, CameraPicture picture) {
    platform::DesktopNotice notice = MonitorNotice(news, cameraName);
    if (!picture.empty() || picture.decoded) {
        if (const std::shared_ptr<const ScreenPicture> decoded = picture.Decode()) {
            notice.image = ToQImage(*decoded);
        }
    }
    notifier_->Show(camId, notice);
}

} // namespace vexa
