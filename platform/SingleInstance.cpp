#include "platform/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <unistd.h>

namespace platform {
namespace {

constexpr char kRestore[] = "restore\n";
constexpr int kConnectMs = 1000;

} // namespace

QString RuntimeDir() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) {
        dir = QDir::tempPath();
    }
    return dir;
}

SingleInstance::SingleInstance(QString mutexName, QString messageName, QObject* parent)
    : QObject(parent), mutexName_(std::move(mutexName)), messageName_(std::move(messageName)) {}

SingleInstance::~SingleInstance() {
    if (server_) {
        server_->close();
    }
}

QString SingleInstance::lockPath() const {
    return RuntimeDir() + QLatin1Char('/') + mutexName_ + QStringLiteral(".lock");
}

QString SingleInstance::serverPath() const {
    return RuntimeDir() + QLatin1Char('/') + messageName_ + QLatin1Char('-') + QString::number(getuid());
}

bool SingleInstance::acquire() {
    lock_ = std::make_unique<QLockFile>(lockPath());
    lock_->setStaleLockTime(0); // stale only when its owner process is gone
    if (!lock_->tryLock(0) && lock_->error() == QLockFile::LockFailedError) {
        lock_.reset();
        return false;
    }
    // A lock that cannot be made at all (no usable runtime folder) proves no other copy runs:
    // this copy starts unguarded rather than ending as if it were the second.
    return true;
}

bool SingleInstance::listen() {
    if (!lock_) {
        return false;
    }
    // A socket left by a crashed copy would make listen() fail.
    QLocalServer::removeServer(serverPath());
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return server_->listen(serverPath());
}

void SingleInstance::onNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray line = socket->readLine();
            if (line == kRestore) {
                emit restoreRequested();
            }
            socket->disconnectFromServer();
        });
    }
}

bool SingleInstance::sendRestoreRequest() const {
    QLocalSocket socket;
    socket.connectToServer(serverPath());
    if (!socket.waitForConnected(kConnectMs)) {
        return false;
    }
    socket.write(kRestore);
    const bool sent = socket.waitForBytesWritten(kConnectMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(kConnectMs);
    }
    return sent;
}

} // namespace platform
