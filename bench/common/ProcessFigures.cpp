#include "bench/common/ProcessFigures.h"

#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QLatin1String>

namespace vexa::bench {

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long ResidentKib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').front().toLong();
        }
    }
    return -1;
}

bool PaintCountingApp::notify(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::Paint && receiver->objectName() == QLatin1String("PaintBox")) {
        ++paints;
    }
    return QApplication::notify(receiver, event);
}

} // namespace vexa::bench
