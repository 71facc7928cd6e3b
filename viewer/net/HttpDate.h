#pragma once

#include "platform/Clock.h"

#include <QByteArray>
#include <string_view>

namespace vexa {

// The value of a Date or Last-Modified header as a date-time, read as written (no time-zone
// conversion). `text` is the lower-cased header from the keyword on to the header's end; the
// reading is deliberately loose (see the notes in the source). Any failure gives 0.
platform::DateTime ParseHttpDate(std::string_view text);

// "Sun, 06 Nov 1994 08:49:37" (without a zone name); a fraction of a second is dropped.
QByteArray FormatHttpDate(platform::DateTime value);

// Standard Base64 with "=" padding and no line breaks.
QByteArray Base64Encode(const QByteArray& text);

} // namespace vexa
