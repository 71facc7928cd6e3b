#include "platform/Clock.h"

#include <QDate>
#include <ctime>

namespace platform {
namespace {

std::function<DateTime()>& Override() {
    static std::function<DateTime()> clock;
    return clock;
}

} // namespace

DateTime SystemNow() {
    // Days since 1899-12-30 in local time, computed from the local wall clock so that the
    // stored values keep the meaning they have on every other installation. The local date and
    // time of day are looked up once per second of the system clock: offsets change only on
    // whole seconds, and each look-up asks the time-zone file whether it changed.
    struct Second {
        std::time_t utc = -1;
        qint64 days = 0;
        qint64 msecsOfDay = 0;
    };
    thread_local Second second;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != second.utc) {
        tzset();
        std::tm local{};
        localtime_r(&now.tv_sec, &local);
        static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
        second.utc = now.tv_sec;
        second.days = QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).toJulianDay() - epoch;
        second.msecsOfDay = (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * qint64{1000};
    }
    const qint64 msecs = second.msecsOfDay + now.tv_nsec / 1000000;
    return static_cast<double>(second.days) + static_cast<double>(msecs) / 86400000.0;
}

DateTime Now() {
    const auto& clock = Override();
    return clock ? clock() : SystemNow();
}

void SetClockForTest(std::function<DateTime()> clock) {
    Override() = std::move(clock);
}

} // namespace platform
