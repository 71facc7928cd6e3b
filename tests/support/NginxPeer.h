#pragma once

#include "tests/support/PeerProcess.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <map>

namespace vexa::test {

// nginx on 127.0.0.1 (and [::1] if asked) serving the files the test puts into its folder. Locations (e.g.
// "/private/") can be given special behaviour before start.
class NginxPeer : public PeerProcess {
public:
    NginxPeer();

    // Protects everything under `location` with one user and password.
    void requireBasicAuth(const QString& location, const QByteArray& user, const QByteArray& password);
    // Serves everything under `location` without Last-Modified, so no 304 is possible and only
    // the content tells an unchanged file.
    void omitLastModified(const QString& location);
    // Answers every request under `location` in full, If-Modified-Since or not (Last-Modified is
    // still sent).
    void ignoreIfModifiedSince(const QString& location);
    // Serves everything under `location` at `bytesPerSecond`, so a fetch stays in its body.
    void limitRate(const QString& location, int bytesPerSecond);
    // Serves HTTPS instead of HTTP with the given certificate chain and key (PEM files), and
    // only the given protocol versions (nginx's ssl_protocols, e.g. "TLSv1.2 TLSv1.3").
    void enableTls(const QString& certFile, const QString& keyFile,
                   const QString& protocols = QStringLiteral("TLSv1.2 TLSv1.3"));
    // Logs every request to requestLog() as a line "<seconds since the epoch with milliseconds>
    // <status> <path>" (before start).
    void logRequests() { logRequests_ = true; }
    QString requestLog() const { return dir_.filePath(QStringLiteral("requests.log")); }
    // Listens on [::1] as well as on 127.0.0.1, on the same port.
    void listenOnIpv6() { ipv6_ = true; }
    bool start();

    // Writes a served file (folders created) with the given modification time.
    void putFile(const QString& path, const QByteArray& content, const QDateTime& modified);

    // "http://127.0.0.1:port" + path ("https://" once TLS is on).
    QByteArray url(const QString& path) const;
    // The same over IPv6: "http://[::1]:port" + path.
    QByteArray url6(const QString& path) const;
    QString root() const { return dir_.filePath(QStringLiteral("www")); }

private:
    QTemporaryDir dir_;
    std::map<QString, QStringList> locations_; // location -> its directives
    QString tlsDirectives_;                    // empty: plain HTTP
    bool ipv6_ = false;
    bool logRequests_ = false;
};

} // namespace vexa::test
