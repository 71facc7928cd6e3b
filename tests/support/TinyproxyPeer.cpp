#include "tests/support/TinyproxyPeer.h"

#include <QFile>

namespace vexa::test {

bool TinyproxyPeer::start() {
    return launch(QStringLiteral("tinyproxy"), [this](quint16 port) {
        const QString conf = QStringLiteral("Port %1\n"
                                            "Listen 127.0.0.1\n"
                                            "Timeout 30\n"
                                            "Allow 127.0.0.1\n"
                                            "MaxClients 200\n"
                                            "LogLevel Info\n"
                                            "LogFile \"%2/tinyproxy.log\"\n"
                                            "PidFile \"%2/tinyproxy.pid\"\n")
                                 .arg(port)
                                 .arg(dir_.path());
        QFile file(dir_.filePath(QStringLiteral("tinyproxy.conf")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(conf.toUtf8());
        }
        return QStringList{QStringLiteral("-d"), QStringLiteral("-c"), file.fileName()};
    });
}

QByteArray TinyproxyPeer::log() const {
    QFile file(dir_.filePath(QStringLiteral("tinyproxy.log")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace vexa::test
