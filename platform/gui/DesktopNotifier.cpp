#include "platform/gui/DesktopNotifier.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <atomic>

namespace platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");

// A service that does not answer within this is taken for none; the call never blocks.
constexpr int kCallTimeoutMs = 5000;

QDBusMessage Call(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

// The image-data hint: (width, height, rowstride, has alpha, bits per sample, channels, bytes).
QVariant ImageData(const QImage& picture) {
    QImage image = picture;
    if (image.width() > kNoticeImageSide || image.height() > kNoticeImageSide) {
        image = image.scaled(kNoticeImageSide, kNoticeImageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    image = image.convertToFormat(QImage::Format_RGB888);
    QDBusArgument argument;
    argument.beginStructure();
    argument << image.width() << image.height() << static_cast<int>(image.bytesPerLine()) << false << 8 << 3
             << QByteArray(reinterpret_cast<const char*>(image.constBits()), static_cast<int>(image.sizeInBytes()));
    argument.endStructure();
    return QVariant::fromValue(argument);
}

} // namespace

struct DesktopNotifier::Bus {
    QDBusConnection connection;
    QString privateName; // set for a bus of our own, disconnected at the end
};

DesktopNotifier::DesktopNotifier(QObject* parent)
    : QObject(parent), bus_(std::make_unique<Bus>(Bus{QDBusConnection::sessionBus(), QString()})) {
    Attach();
}

DesktopNotifier::DesktopNotifier(const QString& busAddress, QObject* parent) : QObject(parent) {
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("vexa-notifier-%1").arg(++counter);
    bus_ = std::make_unique<Bus>(Bus{QDBusConnection::connectToBus(busAddress, name), name});
    Attach();
}

DesktopNotifier::~DesktopNotifier() {
    if (!bus_->privateName.isEmpty()) {
        const QString name = bus_->privateName;
        bus_.reset();
        QDBusConnection::disconnectFromBus(name);
    }
}

void DesktopNotifier::Attach() {
    QDBusConnection& bus = bus_->connection;
    if (!bus.isConnected()) {
        return; // told at the first notice
    }
    // Only the owner of the service's name is listened to.
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(OnActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this, SLOT(OnClosed(uint, uint)));
}

void DesktopNotifier::Show(qint64 key, const DesktopNotice& notice) {
    if (!bus_->connection.isConnected()) {
        Failed(QStringLiteral("no session bus (%1)").arg(bus_->connection.lastError().message()));
        return;
    }
    if (knowsCapabilities_) {
        Send(key, notice);
        return;
    }
    // Only the newest notice of a key is worth showing once the service answers.
    std::erase_if(waiting_, [key](const auto& entry) { return entry.first == key; });
    waiting_.emplace_back(key, notice);
    AskCapabilities();
}

void DesktopNotifier::AskCapabilities() {
    if (askingCapabilities_) {
        return;
    }
    askingCapabilities_ = true;
    auto* watcher = new QDBusPendingCallWatcher(
        bus_->connection.asyncCall(Call(QStringLiteral("GetCapabilities")), kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        askingCapabilities_ = false;
        const QDBusPendingReply<QStringList> reply = *call;
        if (reply.isError()) {
            // Asked again with the next notice: the service may have started by then.
            waiting_.clear();
            Failed(reply.error().message());
            return;
        }
        knowsCapabilities_ = true;
        markup_ = reply.value().contains(QStringLiteral("body-markup"));
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (const auto& [key, notice] : waiting) {
            Send(key, notice);
        }
    });
}

void DesktopNotifier::Send(qint64 key, const DesktopNotice& notice) {
    const auto shown = shown_.find(key);
    const uint replaces = shown == shown_.end() ? 0 : shown->second;
    QVariantMap hints;
    if (!notice.image.isNull()) {
        hints.insert(QStringLiteral("image-data"), ImageData(notice.image));
    }
    // A camera's name is the user's text: where the service reads markup, it is shown as typed.
    const QString body = markup_ ? notice.body.toHtmlEscaped() : notice.body;
    QDBusMessage message = Call(QStringLiteral("Notify"));
    message << QStringLiteral("Vexaview") << replaces << QString() << notice.summary << body
            << QStringList{kDefaultAction, QStringLiteral("Show")} << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(bus_->connection.asyncCall(message, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<uint> reply = *call;
        if (reply.isError()) {
            // The service went away: what it knew of our notices went with it.
            shown_.clear();
            knowsCapabilities_ = false;
            Failed(reply.error().message());
            return;
        }
        shown_[key] = reply.value();
    });
}

void DesktopNotifier::Failed(const QString& reason) {
    if (toldUnavailable_) {
        return;
    }
    toldUnavailable_ = true;
    emit unavailable(reason);
}

void DesktopNotifier::OnActionInvoked(uint id, const QString& action) {
    if (action != kDefaultAction) {
        return;
    }
    for (const auto& [key, shownId] : shown_) {
        if (shownId == id) {
            emit activated(key);
            return;
        }
    }
}

void DesktopNotifier::OnClosed(uint id, uint /*reason*/) {
    std::erase_if(shown_, [id](const auto& entry) { return entry.second == id; });
}

} // namespace platform
