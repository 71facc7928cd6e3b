#pragma once

#include <functional>

namespace platform {

// A date-time is a count of days since 1899-12-30 00:00 local time; the fraction is the time of day.
// 0 means "no date".
using DateTime = double;

// The current local time. Every part of the viewer asks here, so tests can hold the clock still
// or move it by hand.
DateTime Now();

// Replaces the clock; an empty function restores the system clock.
void SetClockForTest(std::function<DateTime()> clock);

// The system clock, whatever SetClockForTest installed.
DateTime SystemNow();

} // namespace platform
