#include "platform/Clock.h"

#include <QDateTime>

namespace platform {
namespace {

std::function<DateTime()>& Override() {
    static std::function<DateTime()> clock;
    return clock;
}

} // namespace

DateTime SystemNow() {
    // Days since 1899-12-30 in local time, computed from the local wall clock so that the
    // stored values keep the meaning they have on every other installation.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate epoch(1899, 12, 30);
    const qint64 days = epoch.daysTo(now.date());
    const qint64 msecs = now.time().msecsSinceStartOfDay();
    return static_cast<double>(days) + static_cast<double>(msecs) / 86400000.0;
}

DateTime Now() {
    const auto& clock = Override();
    return clock ? clock() : SystemNow();
}

void SetClockForTest(std::function<DateTime()> clock) {
    Override() = std::move(clock);
}

} // namespace platform
