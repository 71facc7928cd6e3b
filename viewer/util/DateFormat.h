#pragma once

#include "viewer/util/DateTime.h"

#include <QString>

namespace vexa {

// The viewer's one date and time style, the same on every desktop whatever its locale:
// dates "mm/dd/yyyy", times "hh:mm:ss".
QString FormatShortDate(DateTime value);
QString FormatLongTime(DateTime value);

// Date, a space and time; the date alone when the time of day is midnight.
QString FormatDateTimeText(DateTime value);

} // namespace vexa
