#pragma once

#include "tests/support/PeerProcess.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace vexa::test {

// nginx on 127.0.0.1 serving the files the test puts into its folder. Optionally one
// location behind Basic authentication.
class NginxPeer : public PeerProcess {
public:
    NginxPeer();

    // Protects everything under `location` (e.g. "/private/") with one user and password.
    void requireBasicAuth(const QString& location, const QByteArray& user, const QByteArray& password);
    bool start();

    // Writes a served file (folders created) with the given modification time.
    void putFile(const QString& path, const QByteArray& content, const QDateTime& modified);

    // "http://127.0.0.1:port" + path.
    QByteArray url(const QString& path) const;
    QString root() const { return dir_.filePath(QStringLiteral("www")); }

private:
    QTemporaryDir dir_;
    QString authLocation_;
};

} // namespace vexa::test
