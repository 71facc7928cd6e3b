#pragma once

#include "platform/Clock.h"

#include <QString>

namespace vexa {

// Whether an age label starting at labelLeft in a window of windowWidth (outer) pixels has room
// for the long age form.
bool AgeFitsLongForm(int windowWidth, int labelLeft, int pixelsPerInch);

// The age text of an age label: the long form where it fits, the short one otherwise.
QString AgeLabelText(platform::DateTime ageOffset, int windowWidth, int labelLeft, int pixelsPerInch);

} // namespace vexa
