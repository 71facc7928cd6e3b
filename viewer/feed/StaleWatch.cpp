/*
 * Measures how long a picture has stood still, counted from the start of the last check that found
 * a change. Only the steps into and out of stale are reported as events, so a long standstill
 * yields a single BecameStale.
 */
#include "viewer/feed/StaleWatch.h"

#include "viewer/util/DateTime.h"

#include <cmath>

namespace vexa {

void StaleWatch::Start(platform::DateTime now) {
    lastChange_ = now;
    stale_ = false;
}

StaleWatch::Event StaleWatch::Changed(platform::DateTime checkStart) {
    lastChange_ = checkStart;
    if (!stale_) {
        return Event::None;
    }
    stale_ = false;
    return Event::Recovered;
}

StaleWatch::Event StaleWatch::Unchanged(platform::DateTime checkStart, std::int32_t intervalSeconds,
                                        std::int32_t factor) {
    // Switching off clears the flag without a Recovered event; Stale() is what shows it.
    if (factor <= 0 || intervalSeconds <= 0) {
        stale_ = false;
        return Event::None;
    }
    if (stale_) {
        return Event::None;
    }
    // Whole seconds: check starts fall on the heartbeat, and day fractions do not add up exactly.
    const double still = std::nearbyint((checkStart - lastChange_) * kSecondsPerDay);
    // The limit itself is not stale yet: at interval 60 and factor 3, 180 seconds passes and 181
    // is stale.
    if (still <= static_cast<double>(factor) * intervalSeconds) {
        return Event::None;
    }
    stale_ = true;
    return Event::BecameStale;
}

} // namespace vexa
