#pragma once

#include "viewer/imaging/RgbPicture.h"
#include "viewer/imaging/ScreenPicture.h"

#include <QByteArray>

namespace vexa {

// Reads the orientation a camera wrote into the picture's Exif block: 1 (upright) to 8, as
// the Exif tag counts them. A picture without one, or with a damaged block, is upright (1).
// Only the bytes before the first scan are looked at.
int ReadExifOrientation(const QByteArray& jpeg);

// The picture turned and mirrored so that it stands upright for an orientation 1..8; other
// values leave it as it is. Orientations 5 to 8 swap width and height.
RgbPicture OrientPicture(const RgbPicture& picture, int orientation);
ScreenPicture OrientPicture(const ScreenPicture& picture, int orientation);

} // namespace vexa
