#pragma once

#include "viewer/imaging/RgbPicture.h"
#include "viewer/imaging/ScreenPicture.h"

namespace vexa {

// Whether a decoded video frame shows something else than an earlier one. Streams encode every
// frame anew, so a still scene never gives the same bytes twice: the pictures are compared as
// means of 16 × 16 cells, and a frame is new when the size changed or any cell's mean moved by
// more than kPictureChangeLevels in one colour. Coding noise moves cell means by a level or two;
// a moved object, a light switched on or a clock overlay's digit moves its cells far more.
bool PictureChanged(const RgbPicture& before, const RgbPicture& after);
bool PictureChanged(const ScreenPicture& before, const ScreenPicture& after);

constexpr int kPictureChangeLevels = 6;

} // namespace vexa
