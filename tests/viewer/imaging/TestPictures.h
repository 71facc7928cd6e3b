#pragma once

#include "viewer/imaging/RgbPicture.h"

#include <QByteArray>
#include <cstdint>

namespace vexa::test {

// Photo-like content: gradients, texture and hard edges, different in each channel.
RgbPicture TexturedPicture(int width, int height, std::uint32_t seed = 1);
// Uniform noise over the full byte range.
RgbPicture NoisePicture(int width, int height, std::uint32_t seed = 1);

// JPEG files written directly through libjpeg, for the kinds the viewer does not write itself.
enum class JpegKind { Rgb, Grayscale, Cmyk, Progressive };
QByteArray MakeJpeg(JpegKind kind, int width, int height);

// Offset of the first byte after the start-of-scan header.
qsizetype ScanDataOffset(const QByteArray& jpeg);

} // namespace vexa::test
