#pragma once

#include "platform/Clock.h"

#include <QString>

namespace vexa {

// Picture-age markers of an AgeOffset.
constexpr platform::DateTime kAgeNotMeasured = -9999.0; // shown empty
constexpr platform::DateTime kAgeUnknown = -9000.0;     // shown "age unknown"

// The age now + offset as text: "d days h:mm[:ss]", "1 day h:mm[:ss]" or "h:mm:ss". The short
// form leaves out the seconds when there are days. The day is counted as 1.1574E-5 days per
// second, slightly more than 86,400 clock seconds, so clock ages gain a second about every
// 43 hours; shown ages have always been counted that way.
QString AgeText(bool shortForm, platform::DateTime offset);

} // namespace vexa
