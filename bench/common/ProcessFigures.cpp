/*
 * Takes CPU time from getrusage and memory from /proc/self/status, and counts paint events as the
 * application dispatches them.
 */
#include "bench/common/ProcessFigures.h"

#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QLatin1String>

namespace vexa::bench {

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    // The microsecond sum may pass one second: 1.7 s user and 0.6 s system give 1 + 1300000 / 1e6
    // = 2.3.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

namespace {

// A figure of /proc/self/status in KiB, -1 when it cannot be read.
long StatusKib(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            // "VmRSS:   1234 kB" loses its label and padding, and the part before the space gives
            // 1234.
            return line.mid(field.size()).trimmed().split(' ').front().toLong();
        }
    }
    return -1;
}

} // namespace

long ResidentKib() {
    return StatusKib("VmRSS:");
}

long AnonymousKib() {
    return StatusKib("RssAnon:");
}

bool PaintCountingApp::notify(QObject* receiver, QEvent* event) {
    // Counted before delivery, so the total already includes a paint while its handler runs.
    if (event->type() == QEvent::Paint && receiver->objectName() == QLatin1String("PaintBox")) {
        ++paints;
    }
    return QApplication::notify(receiver, event);
}

} // namespace vexa::bench
