#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLockFile;
class QLocalServer;

namespace platform {

// One running copy per user. The first copy holds a lock file named after `mutexName` in the
// user's runtime folder ($XDG_RUNTIME_DIR, else the temp folder) and listens on a local socket
// named after `messageName` and the user id; a later copy finds the lock taken, connects, sends
// the restore request and ends. A lock left by a crashed copy is taken over (its pid is gone).
class SingleInstance : public QObject {
    Q_OBJECT

public:
    SingleInstance(QString mutexName, QString messageName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first copy (also when the lock file cannot be made at all,
    // so that an unusable runtime folder does not keep the viewer from starting). Needs no application object, so that
    // a later copy can decide before it creates anything.
    bool acquire();

    // For the first copy, once the application object exists: listens for restore requests.
    bool listen();

    // For a later copy: sends the restore request to the first copy. Returns false when no copy
    // answered (it may still be starting, which is harmless).
    bool sendRestoreRequest() const;

    QString lockPath() const;
    QString serverPath() const;

signals:
    void restoreRequested();

private:
    void onNewConnection();

    QString mutexName_;
    QString messageName_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};

// The folder for per-user runtime files (sockets, locks).
QString RuntimeDir();

} // namespace platform
