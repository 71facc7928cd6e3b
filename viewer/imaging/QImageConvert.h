#pragma once

#include "viewer/imaging/RgbPicture.h"
#include "viewer/imaging/ScreenPicture.h"

#include <QImage>

namespace vexa {

// The window's edge: a picture to paint, and a painted or loaded image back to a picture.
QImage ToQImage(const RgbPicture& picture);

// A read-only image over the picture's own bytes, for painting without a copy. Valid only while
// the picture lives unchanged.
QImage ViewAsQImage(const RgbPicture& picture);
RgbPicture FromQImage(const QImage& image);

// The screen's layout is QImage::Format_RGB32: a view paints as a plain copy, ToQImage copies.
QImage ViewAsQImage(const ScreenPicture& picture);
QImage ToQImage(const ScreenPicture& picture);

} // namespace vexa
