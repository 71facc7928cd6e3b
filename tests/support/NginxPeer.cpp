/*
 * Runs an nginx of its own from a temporary folder that holds its configuration, logs, temp files
 * and the served tree. The methods that set up locations, TLS, IPv6 and logging just record text
 * or flags; start turns them into nginx.conf, so they must be called before it. The inherited
 * launch picks the port and calls back for the configuration, and url and url6 then build
 * addresses from that port. putFile writes straight into the served folder, so it works before or
 * after start.
 */
#include "tests/support/NginxPeer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vexa::test {
namespace {

// Workers run as another user when started by root: everything must be readable by them.
constexpr QFileDevice::Permissions kReadable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
// Folders need the execute bits to be entered, so this is mode 0755 where files get 0644.
constexpr QFileDevice::Permissions kEnterable =
    kReadable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(content);
    }
}

// Creates `path` below `base` (which exists), each new folder enterable by the workers.
void MakeEnterablePath(const QString& base, const QString& path) {
    // Permissions are set after mkdir because mkdir alone follows the umask. Folders that already
    // exist keep theirs, and a path of "." (a file directly in the root) creates nothing.
    QString current = base;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        current += QLatin1Char('/') + part;
        if (!QFileInfo(current).isDir()) {
            QDir().mkdir(current);
            QFile::setPermissions(current, kEnterable);
        }
    }
}

} // namespace

NginxPeer::NginxPeer() {
    // QTemporaryDir makes its folder for the owner alone, which would shut out workers running as
    // another user.
    QFile::setPermissions(dir_.path(), kEnterable);
    MakeEnterablePath(dir_.path(), QStringLiteral("www"));
    MakeEnterablePath(dir_.path(), QStringLiteral("tmp"));
}

// There is one htpasswd file for the whole peer and it is rewritten here, so after a second call
// all protected locations take the last user and password. {PLAIN} tells nginx that the password
// is stored unhashed.
void NginxPeer::requireBasicAuth(const QString& location, const QByteArray& user, const QByteArray& password) {
    WriteFile(dir_.filePath(QStringLiteral("htpasswd")), user + ":{PLAIN}" + password + "\n");
    locations_[location] << QStringLiteral("auth_basic \"cams\"; auth_basic_user_file %1/htpasswd;").arg(dir_.path());
}

void NginxPeer::omitLastModified(const QString& location) {
    // A response that passes an SSI filter loses its Last-Modified header.
    locations_[location] << QStringLiteral("ssi on; ssi_types *;");
}

void NginxPeer::ignoreIfModifiedSince(const QString& location) {
    locations_[location] << QStringLiteral("if_modified_since off;");
}

void NginxPeer::limitRate(const QString& location, int bytesPerSecond) {
    locations_[location] << QStringLiteral("limit_rate %1;").arg(bytesPerSecond);
}

// A non-empty tlsDirectives_ is also the switch for TLS: it adds "ssl" to the listen lines and
// makes the URLs https.
void NginxPeer::enableTls(const QString& certFile, const QString& keyFile, const QString& protocols) {
    tlsDirectives_ = QStringLiteral("    ssl_certificate %1;\n    ssl_certificate_key %2;\n    ssl_protocols %3;\n")
                         .arg(certFile, keyFile, protocols);
}

bool NginxPeer::start() {
    // The callback runs again for another port if launch has to retry, so the configuration is
    // built from scratch each time and replaces the earlier file.
    return launch(QStringLiteral("nginx"), [this](quint16 port) {
        const QString d = dir_.path();
        QString locations;
        for (const auto& [location, directives] : locations_) {
            // Directives collected by several calls share one block, for example "location /a/ {
            // if_modified_since off; limit_rate 1000; }", as nginx refuses the same location
            // twice.
            locations += QStringLiteral("    location %1 { %2 }\n").arg(location, directives.join(QLatin1Char(' ')));
        }
        // Each arg() fills the lowest-numbered marker left, so the calls below must follow the
        // numbers %1 to %7 and not the places in the text. "daemon off" keeps nginx the direct
        // child, which is the process that gets watched and stopped. The temp paths keep nginx
        // inside its own folder.
        const QString conf =
            QStringLiteral("daemon off;\n"
                           "worker_processes 1;\n"
                           "pid %1/nginx.pid;\n"
                           "error_log %1/error.log;\n"
                           "events { worker_connections 1024; }\n"
                           "http {\n"
                           "%7"
                           "  default_type application/octet-stream;\n"
                           "  client_body_temp_path %1/tmp/client;\n"
                           "  proxy_temp_path %1/tmp/proxy;\n"
                           "  fastcgi_temp_path %1/tmp/fastcgi;\n"
                           "  uwsgi_temp_path %1/tmp/uwsgi;\n"
                           "  scgi_temp_path %1/tmp/scgi;\n"
                           "  server {\n"
                           "    listen 127.0.0.1:%2%4;\n"
                           "%6"
                           "    root %1/www;\n"
                           "%5"
                           "%3"
                           "  }\n"
                           "}\n")
                .arg(d)
                .arg(port)
                .arg(locations)
                .arg(tlsDirectives_.isEmpty() ? QString() : QStringLiteral(" ssl"))
                .arg(tlsDirectives_)
                .arg(ipv6_ ? QStringLiteral("    listen [::1]:%1%2;\n")
                                 .arg(port)
                                 .arg(tlsDirectives_.isEmpty() ? QString() : QStringLiteral(" ssl"))
                           : QString())
                .arg(logRequests_ ? QStringLiteral("  log_format requests '$msec $status $request_uri';\n"
                                                   "  access_log %1 requests;\n")
                                        .arg(requestLog())
                                  : QStringLiteral("  access_log off;\n"));
        // The file must be complete before the arguments are returned, because nginx is started
        // right after that.
        WriteFile(dir_.filePath(QStringLiteral("nginx.conf")), conf.toUtf8());
        return QStringList{QStringLiteral("-p"), d,
                           QStringLiteral("-e"), d + QStringLiteral("/error.log"),
                           QStringLiteral("-c"), d + QStringLiteral("/nginx.conf")};
    });
}

void NginxPeer::putFile(const QString& path, const QByteArray& content, const QDateTime& modified) {
    MakeEnterablePath(root(), QFileInfo(path).path());
    const QString full = root() + QLatin1Char('/') + path;
    WriteFile(full, content);
    QFile file(full);
    // The time is set after the content, since writing would move it again. setFileTime needs an
    // open file, and ReadWrite opens it without cutting the content. nginx derives Last-Modified
    // from this time.
    if (file.open(QIODevice::ReadWrite)) {
        file.setFileTime(modified, QFileDevice::FileModificationTime);
    }
    QFile::setPermissions(full, kReadable);
}

// The port is known once start has succeeded, and `path` must begin with a slash.
QByteArray NginxPeer::url(const QString& path) const {
    const QByteArray scheme = tlsDirectives_.isEmpty() ? "http" : "https";
    return scheme + "://127.0.0.1:" + QByteArray::number(port()) + path.toUtf8();
}

// Something listens at this address only if listenOnIpv6 was called before start.
QByteArray NginxPeer::url6(const QString& path) const {
    const QByteArray scheme = tlsDirectives_.isEmpty() ? "http" : "https";
    return scheme + "://[::1]:" + QByteArray::number(port()) + path.toUtf8();
}

} // namespace vexa::test
