#include "tests/support/NginxPeer.h"

#include <QDir>
#include <QFile>

namespace vexa::test {
namespace {

void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(content);
    }
}

} // namespace

NginxPeer::NginxPeer() {
    // Workers run as another user when started by root: everything must be readable.
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup);
    QDir(dir_.path()).mkpath(QStringLiteral("www"));
    QDir(dir_.path()).mkpath(QStringLiteral("tmp"));
}

void NginxPeer::requireBasicAuth(const QString& location, const QByteArray& user, const QByteArray& password) {
    authLocation_ = location;
    WriteFile(dir_.filePath(QStringLiteral("htpasswd")), user + ":{PLAIN}" + password + "\n");
}

bool NginxPeer::start() {
    return launch(QStringLiteral("nginx"), [this](quint16 port) {
        const QString d = dir_.path();
        QString auth;
        if (!authLocation_.isEmpty()) {
            auth = QStringLiteral("location %1 { auth_basic \"cams\"; auth_basic_user_file %2/htpasswd; }")
                       .arg(authLocation_, d);
        }
        const QString conf = QStringLiteral("daemon off;\n"
                                            "worker_processes 1;\n"
                                            "pid %1/nginx.pid;\n"
                                            "error_log %1/error.log;\n"
                                            "events { worker_connections 1024; }\n"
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
                                            "    %3\n"
                                            "  }\n"
                                            "}\n")
                                 .arg(d)
                                 .arg(port)
                                 .arg(auth);
        WriteFile(dir_.filePath(QStringLiteral("nginx.conf")), conf.toUtf8());
        return QStringList{QStringLiteral("-p"), d,
                           QStringLiteral("-e"), d + QStringLiteral("/error.log"),
                           QStringLiteral("-c"), d + QStringLiteral("/nginx.conf")};
    });
}

void NginxPeer::putFile(const QString& path, const QByteArray& content, const QDateTime& modified) {
    const QString full = root() + QLatin1Char('/') + path;
    QDir().mkpath(QFileInfo(full).path());
    WriteFile(full, content);
    QFile file(full);
    if (file.open(QIODevice::ReadWrite)) {
        file.setFileTime(modified, QFileDevice::FileModificationTime);
    }
    QFile::setPermissions(full, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                    QFileDevice::ReadGroup);
}

QByteArray NginxPeer::url(const QString& path) const {
    return "http://127.0.0.1:" + QByteArray::number(port()) + path.toUtf8();
}

} // namespace vexa::test
