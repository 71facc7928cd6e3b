#pragma once

#include "viewer/imaging/JpegCodec.h"

#include <QByteArray>
#include <QString>

namespace vexa {

// Binary PPM (P6, maxval 255) in and out, for tools and comparisons with other programs.
DecodeResult DecodePpm(const QByteArray& data);
QByteArray EncodePpm(const RgbPicture& picture);

// A JPEG or a P6 PPM, told apart by the first bytes.
DecodeResult DecodePictureFile(const QString& fileName);

} // namespace vexa
