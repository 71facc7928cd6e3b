#pragma once

#include "viewer/imaging/RgbPicture.h"

#include <QImage>

namespace vexa {

// The window's edge: a picture to paint, and a painted or loaded image back to a picture.
QImage ToQImage(const RgbPicture& picture);

// A read-only image over the picture's own bytes, for painting without a copy. Valid only while
// the picture lives unchanged.
QImage ViewAsQImage(const RgbPicture& picture);
RgbPicture FromQImage(const QImage& image);

} // namespace vexa
