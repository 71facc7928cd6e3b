#include "viewer/util/AgeText.h"

#include <cmath>
#include <cstdint>

namespace vexa {

QString AgeText(bool shortForm, platform::DateTime offset) {
    if (offset == kAgeNotMeasured) {
        return {};
    }
    if (offset == kAgeUnknown) {
        return QStringLiteral("age unknown");
    }
    const double age = platform::Now() + offset;
    const bool negative = age < 0;
    double scaled = std::nearbyint(std::fabs(age) / 1.1574E-5); // halves to even
    // A damaged offset must not overflow the conversion below.
    if (!(scaled < 9.0e15)) {
        scaled = std::isnan(scaled) ? 0.0 : 9.0e15;
    }
    const auto secs = static_cast<std::int64_t>(scaled);
    const std::int64_t days = secs / 86400;
    const int hours = static_cast<int>((secs % 86400) / 3600);
    const int minutes = static_cast<int>((secs % 3600) / 60);
    const int seconds = static_cast<int>(secs % 60);

    if (days >= 2) {
        const qint64 shown = negative ? -days : days;
        return shortForm ? QString::asprintf("%lld days %d:%.2d", static_cast<long long>(shown), hours, minutes)
                         : QString::asprintf("%lld days %d:%.2d:%.2d", static_cast<long long>(shown), hours, minutes,
                                             seconds);
    }
    if (days == 1) {
        const int shown = negative ? -1 : 1;
        return shortForm ? QString::asprintf("%d day %d:%.2d", shown, hours, minutes)
                         : QString::asprintf("%d day %d:%.2d:%.2d", shown, hours, minutes, seconds);
    }
    return QString::asprintf("%d:%.2d:%.2d", negative ? -hours : hours, minutes, seconds);
}

} // namespace vexa
