/*
 * Serves files from a temporary directory through a private nginx. The constructor makes the
 * directory tree, start() has launch() call back with a port, for which it writes nginx.conf and
 * returns the arguments, and putFile() and url() name the same file on disk and over HTTP. Files
 * are read from disk on request, so they can be put before or after the start.
 */
#include "tests/viewer/camera/CameraPeer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vexa::test {

namespace {

constexpr QFileDevice::Permissions kReadable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
// 0755 in octal: a directory needs the execute bit before another user can reach the files in it.
constexpr QFileDevice::Permissions kEnterable =
    kReadable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(content);
    }
}

} // namespace

CameraPeer::CameraPeer() {
    // Workers started by root run as another user: everything must be readable by them.
    QFile::setPermissions(dir_.path(), kEnterable);
    // Parents come before children, so each level gets its permissions. nginx makes the last level
    // of its temp paths itself, but needs tmp to exist.
    for (const char* sub : {"www", "www/nolm", "www/slow", "tmp"}) {
        QDir(dir_.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(dir_.filePath(QString::fromLatin1(sub)), kEnterable);
    }
}

bool CameraPeer::start() {
    return launch(QStringLiteral("nginx"), [this](quint16 port) {
        const QString d = dir_.path();
        // "daemon off" keeps nginx in the foreground, so the launched process is the server
        // itself. The temp paths, pid and log all lie under %1, so nothing outside the directory
        // has to be writable.
        const QString conf = QStringLiteral("daemon off;\n"
                                            "worker_processes 1;\n"
                                            "pid %1/nginx.pid;\n"
                                            "error_log %1/error.log;\n"
                                            "events { worker_connections 64; }\n"
                                            "http {\n"
                                            "  access_log off;\n"
                                            "  default_type application/octet-stream;\n"
                                            "  client_body_temp_path %1/tmp/client;\n"
                                            "  proxy_temp_path %1/tmp/proxy;\n"
                                            "  fastcgi_temp_path %1/tmp/fastcgi;\n"
                                            "  uwsgi_temp_path %1/tmp/uwsgi;\n"
                                            "  scgi_temp_path %1/tmp/scgi;\n"
                                            "  server {\n"
                                            "    listen 127.0.0.1:%2;\n"
                                            "    root %1/www;\n"
                                            // A response that passes an SSI filter loses its
                                            // Last-Modified header.
                                            "    location /nolm/ { ssi on; ssi_types *; }\n"
                                            "    location /slow/ { limit_rate 1k; }\n"
                                            "  }\n"
                                            "}\n")
                                 .arg(d)
                                 .arg(port);
        WriteFile(dir_.filePath(QStringLiteral("nginx.conf")), conf.toUtf8());
        // -e names the error log for the time before the configuration is read.
        return QStringList{QStringLiteral("-p"), d,
                           QStringLiteral("-e"), d + QStringLiteral("/error.log"),
                           QStringLiteral("-c"), d + QStringLiteral("/nginx.conf")};
    });
}

// The path is relative to www, and its folder must exist already: "slow/a.jpg" works because the
// constructor made www/slow.
void CameraPeer::putFile(const QString& path, const QByteArray& content, const QDateTime& modified) {
    const QString full = dir_.filePath(QStringLiteral("www/") + path);
    WriteFile(full, content);
    QFile file(full);
    // The time is set after WriteFile has closed the file, since a later write would move it.
    // ReadWrite keeps the content, where WriteOnly alone would truncate it.
    if (file.open(QIODevice::ReadWrite)) {
        file.setFileTime(modified, QFileDevice::FileModificationTime);
    }
    QFile::setPermissions(full, kReadable);
}

// The slash is added here, so the path comes without one, just as for putFile().
QString CameraPeer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(port()).arg(path);
}

} // namespace vexa::test
