#pragma once

#include <QApplication>
#include <sys/resource.h>

namespace vexa::bench {

// User plus system CPU time of this process (RUSAGE_SELF) or of its children waited for.
double CpuSeconds(int who = RUSAGE_SELF);

// This process's resident memory in KiB, -1 when /proc cannot tell.
long ResidentKib();

// The part of it that is this process's own anonymous memory (heap, buffers), without the pages
// of files such as libraries and fonts it shares with other processes.
long AnonymousKib();

// Counts the paints of camera windows' picture areas: one per picture shown.
class PaintCountingApp : public QApplication {
public:
    using QApplication::QApplication;
    int paints = 0;

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace vexa::bench
