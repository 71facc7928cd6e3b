/*
 * Provides the two ends a desktop notification test needs: a D-Bus daemon of its own and a service
 * on it that records what clients send. PrivateSessionBus writes a configuration, starts
 * dbus-daemon and reads the address it prints; that address is then passed to
 * RecordingNotificationService::start. Incoming calls arrive in handleMessage, which stores Notify
 * calls in received_ and answers them with an id. The invoke methods work the other way and send
 * signals carrying such an id, either from the service or from a separate connection. The bus has
 * to be up before the service starts.
 */
#include "tests/support/NotificationPeers.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QVariantMap>
#include <atomic>

namespace vexa::test {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// Qt keeps connections by name for the whole process and hands back the existing one when a name
// is used again, so the counter gives every service and impostor a connection of its own.
QString UniqueName(const char* what) {
    static std::atomic<int> counter{0};
    return QStringLiteral("vexa-test-%1-%2").arg(QLatin1String(what)).arg(++counter);
}

} // namespace

// The daemon gets 3 seconds to end by itself before it is killed, and is waited for so that it is
// gone before its folder is removed.
PrivateSessionBus::~PrivateSessionBus() {
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        if (!daemon_.waitForFinished(3000)) {
            daemon_.kill();
            daemon_.waitForFinished(3000);
        }
    }
}

bool PrivateSessionBus::start() {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    // A session bus without service folders: a name nobody owns stays unowned.
    const QString config = dir_.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        error_ = QStringLiteral("cannot write %1").arg(config);
        return false;
    }
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig>\n"
                              "  <type>session</type>\n"
                              "  <listen>unix:dir=%1</listen>\n"
                              "  <auth>EXTERNAL</auth>\n"
                              "  <policy context=\"default\">\n"
                              "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                              "    <allow eavesdrop=\"true\"/>\n"
                              "    <allow own=\"*\"/>\n"
                              "  </policy>\n"
                              "</busconfig>\n")
                   .arg(dir_.path())
                   .toUtf8());
    // Closing flushes the configuration to disk before the daemon reads it.
    file.close();
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    // --nofork keeps the daemon as our child, so that it can be watched and stopped, and
    // --print-address=1 makes it write its address to standard output.
    daemon_.setArguments({QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                          QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    // Messages on standard error must not mix with the address read from standard output.
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.start();
    if (!daemon_.waitForStarted(5000)) {
        error_ = QStringLiteral("dbus-daemon did not start: %1").arg(daemon_.errorString());
        return false;
    }
    const QDeadlineTimer deadline(10000);
    QByteArray out;
    // The address may arrive in pieces, so reading goes on until the newline, the end of the
    // daemon or 10 seconds.
    while (!out.contains('\n') && !deadline.hasExpired() && daemon_.state() == QProcess::Running) {
        daemon_.waitForReadyRead(200);
        out += daemon_.readAllStandardOutput();
    }
    // Without a newline indexOf gives -1 and left(-1) is empty, so a partial address counts as
    // none.
    address_ = QString::fromUtf8(out.left(out.indexOf('\n')).trimmed());
    if (address_.isEmpty()) {
        error_ =
            QStringLiteral("dbus-daemon gave no address: %1").arg(QString::fromUtf8(daemon_.readAllStandardError()));
        return false;
    }
    return true;
}

RecordingNotificationService::RecordingNotificationService(const QStringList& capabilities)
    : capabilities_(capabilities) {}

RecordingNotificationService::~RecordingNotificationService() {
    // The name is empty if start was never called, and then there is nothing to take down.
    if (!connectionName_.isEmpty()) {
        QDBusConnection connection(connectionName_);
        connection.unregisterObject(kPath);
        connection.unregisterService(kService);
        QDBusConnection::disconnectFromBus(connectionName_);
    }
}

bool RecordingNotificationService::start(const QString& busAddress) {
    connectionName_ = UniqueName("service");
    QDBusConnection connection = QDBusConnection::connectToBus(busAddress, connectionName_);
    // The object is registered before the name is claimed, so a client that sees the name appear
    // already finds something answering at the path.
    return connection.isConnected() && connection.registerVirtualObject(kPath, this) &&
           connection.registerService(kService);
}

void RecordingNotificationService::invoke(uint id, const QString& action, bool close) {
    QDBusConnection connection(connectionName_);
    connection.send(QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ActionInvoked")) << id << action);
    if (close) {
        // The suffix in 2u matters: the closing reason travels as an unsigned integer, and a plain
        // 2 would change the signal's signature. In the notification specification, reason 2 is a
        // dismissal by the user.
        connection.send(QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("NotificationClosed"))
                        << id << 2u);
    }
}

void RecordingNotificationService::invokeAsImpostor(const QString& busAddress, uint id) {
    const QString name = UniqueName("impostor");
    {
        // The inner block drops this handle before disconnectFromBus, since Qt keeps a connection
        // open as long as a handle refers to it.
        QDBusConnection connection = QDBusConnection::connectToBus(busAddress, name);
        connection.send(QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ActionInvoked"))
                        << id << QStringLiteral("default"));
        // A blocking call to the bus itself. Messages of one connection are handled in order, so
        // its reply shows that the signal has reached the bus before the connection is closed.
        connection.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    }
    QDBusConnection::disconnectFromBus(name);
}

QString RecordingNotificationService::introspect(const QString& /*path*/) const {
    return QStringLiteral("<interface name=\"org.freedesktop.Notifications\"/>");
}

bool RecordingNotificationService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // Returning false tells Qt that the message was not handled here; true means that this method
    // has sent the answer itself.
    if (message.type() != QDBusMessage::MethodCallMessage || message.interface() != kInterface) {
        return false;
    }
    const QList<QVariant> args = message.arguments();
    const QString member = message.member();
    if (member == QStringLiteral("GetCapabilities")) {
        // Wrapping the list in one QVariant sends it as a single array argument, whereas the
        // QList<QVariant> below becomes four separate ones.
        connection.send(message.createReply(QVariant(capabilities_)));
        return true;
    }
    if (member == QStringLiteral("GetServerInformation")) {
        connection.send(message.createReply(QList<QVariant>{QStringLiteral("recorder"), QStringLiteral("vexa tests"),
                                                            QStringLiteral("1"), QStringLiteral("1.2")}));
        return true;
    }
    if (member == QStringLiteral("CloseNotification")) {
        // The call is acknowledged, but no NotificationClosed signal follows; that comes from
        // invoke.
        connection.send(message.createReply());
        return true;
    }
    // The eight arguments of Notify are read by position below, so a call with another number of
    // them is refused first. The icon (2) and the timeout (7) are not recorded.
    if (member != QStringLiteral("Notify") || args.size() != 8) {
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, member));
        return true;
    }
    ReceivedNotice notice;
    notice.appName = args[0].toString();
    notice.replacesId = args[1].toUInt();
    notice.summary = args[3].toString();
    notice.body = args[4].toString();
    notice.actions = args[5].toStringList();
    // QtDBus delivers a map inside a message still marshalled, as a QDBusArgument, so it has to be
    // cast before it can be searched.
    const QVariantMap hints = qdbus_cast<QVariantMap>(args[6].value<QDBusArgument>());
    notice.hintNames = hints.keys();
    if (hints.contains(QStringLiteral("image-data"))) {
        // `image` must be const: the non-const beginStructure is the overload for writing. The
        // fields are read in the order in which the hint carries them, with width and height first
        // and the bytes last.
        const QDBusArgument image = hints.value(QStringLiteral("image-data")).value<QDBusArgument>();
        int width = 0, height = 0;
        image.beginStructure();
        image >> width >> height >> notice.rowStride >> notice.hasAlpha >> notice.bitsPerSample >> notice.channels >>
            notice.imageBytes;
        image.endStructure();
        notice.imageSize = QSize(width, height);
    }
    // A replacement keeps its id and uses up no new one: two new notices get 1 and 2, an update of
    // 1 answers 1 again, and the next new notice gets 3. Updates are recorded as entries of their
    // own.
    notice.id = notice.replacesId != 0 ? notice.replacesId : nextId_++;
    received_.push_back(notice);
    connection.send(message.createReply(QVariant(notice.id)));
    return true;
}

} // namespace vexa::test
