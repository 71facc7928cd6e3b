#pragma once

#include "platform/Clock.h"

#include <cstdint>

namespace vexa {

// Whether a watched camera's picture has stood still for longer than `factor` of its refresh
// intervals. Times are the starts of the checks that found what they report, so that the
// varying length of a check never moves a camera across the limit.
class StaleWatch {
public:
    enum class Event { None, BecameStale, Recovered };

    // Counting starts afresh from `now`, not stale: the camera was just taken or resumed.
    void Start(platform::DateTime now);
    // A check started at `checkStart` brought a changed picture.
    Event Changed(platform::DateTime checkStart);
    // A check started at `checkStart` found the picture unchanged. Factor 0 is off: never
    // stale, and a camera that was stale no longer is.
    Event Unchanged(platform::DateTime checkStart, std::int32_t intervalSeconds, std::int32_t factor);

    bool Stale() const { return stale_; }
    platform::DateTime LastChange() const { return lastChange_; }

private:
    platform::DateTime lastChange_ = 0;
    bool stale_ = false;
};

} // namespace vexa
