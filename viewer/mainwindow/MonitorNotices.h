#pragma once

#include "platform/gui/DesktopNotifier.h"
#include "viewer/feed/CameraPicture.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

namespace vexa {

// What the monitor has to tell the desktop about a camera.
enum class MonitorNews {
    Opened,        // a new picture: its window opened
    WaitingInTray, // a new picture: its window waits, hidden with the others in the tray
    Stale,         // the picture has stopped changing
    Recovered,     // it changes again
};

// The notice's words, naming the camera; no picture.
platform::DesktopNotice MonitorNotice(MonitorNews news, const QString& cameraName);

// The monitor's news as desktop notifications, each camera's newest replacing its last one,
// with the camera's picture. Clicking a notice asks for that camera's window.
class MonitorNotices : public QObject {
    Q_OBJECT

public:
    // On the session bus of the environment.
    explicit MonitorNotices(QObject* parent = nullptr);
    ~MonitorNotices() override;

    // `picture` is shown when it decodes.
    void Tell(MonitorNews news, std::int32_t camId, const QString& cameraName, CameraPicture picture);

    platform::DesktopNotifier& Notifier() const { return *notifier_; }

signals:
    void showCamera(std::int32_t camId);

private:
    platform::DesktopNotifier* notifier_ = nullptr;
};

} // namespace vexa
