#pragma once

#include "viewer/imaging/RgbPicture.h"
#include "viewer/imaging/ScreenPicture.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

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

// Pictures whose data is damaged although they end with their end marker, each with a name.
struct NamedJpeg {
    const char* name;
    QByteArray data;
};
std::vector<NamedJpeg> DamagedJpegs();

// A progressive picture followed by `extraScans` further scans that are each valid on their
// own (an AC scan of the first component that codes every block as empty).
QByteArray JpegWithManyScans(int width, int height, int extraScans);

// Whether every pad byte of the screen layout is 0xff, as the painter expects.
bool PadsAreOpaque(const ScreenPicture& picture);

} // namespace vexa::test
