#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

namespace vexa::test {

// A private session bus: dbus-daemon of its own, with no service files, so nothing on it is
// started by activation. Stopped on destruction.
class PrivateSessionBus {
public:
    PrivateSessionBus() = default;
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool start();
    const QString& address() const { return address_; }
    const QString& error() const { return error_; }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QString error_;
};

// One Notify call as the service received it.
struct ReceivedNotice {
    QString appName;
    uint replacesId = 0;
    QString summary;
    QString body;
    QStringList actions;
    QStringList hintNames;
    // The image-data hint as sent.
    QSize imageSize;
    int rowStride = 0;
    bool hasAlpha = false;
    int bitsPerSample = 0;
    int channels = 0;
    QByteArray imageBytes;
    uint id = 0; // what the service answered
};

// A notification service of our own on a private bus: owns org.freedesktop.Notifications,
// answers its calls, records every Notify, and invokes actions and closes notices on request.
class RecordingNotificationService : public QDBusVirtualObject {
public:
    explicit RecordingNotificationService(const QStringList& capabilities = {QStringLiteral("actions"),
                                                                             QStringLiteral("body")});
    ~RecordingNotificationService() override;

    bool start(const QString& busAddress);
    const std::vector<ReceivedNotice>& received() const { return received_; }
    // As a user clicking the notice: the ActionInvoked signal, then (with `close`)
    // NotificationClosed.
    void invoke(uint id, const QString& action = QStringLiteral("default"), bool close = true);
    // The signal as another client on the bus would send it, not the service.
    static void invokeAsImpostor(const QString& busAddress, uint id);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QStringList capabilities_;
    QString connectionName_;
    std::vector<ReceivedNotice> received_;
    uint nextId_ = 1;
};

} // namespace vexa::test
