/*
 * Chooses Qt's platform through the environment, which works only before the QApplication is
 * built, and waits in a nested event loop.
 */
#include "bench/common/BenchEvents.h"

#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

namespace vexa::bench {

void UseOffscreenUnlessSet() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

void RunEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace vexa::bench
