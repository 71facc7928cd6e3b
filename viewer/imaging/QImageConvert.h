#pragma once

#include "viewer/imaging/RgbPicture.h"

#include <QImage>

namespace vexa {

// The window's edge: a picture to paint, and a painted or loaded image back to a picture.
QImage ToQImage(const RgbPicture& picture);
RgbPicture FromQImage(const QImage& image);

} // namespace vexa
