#pragma once

#include "viewer/imaging/RgbPicture.h"
#include "viewer/imaging/ScreenPicture.h"

#include <QString>
#include <array>
#include <cstdint>

namespace vexa {

// Track-bar range of the gamma control; gamma = position / 100.
constexpr int kGammaMin = 1;
constexpr int kGammaMax = 700;
constexpr int kGammaNeutral = 100;

using GammaTable = std::array<std::uint8_t, 256>;

// v -> round(255 × (v / 255)^(1 / gamma)), clamped to 0..255. Positions outside 1..700 are
// taken as the nearest end.
GammaTable MakeGammaTable(int position);

// A gamma-corrected copy of `picture`; all three channels go through the same table.
RgbPicture ApplyGamma(const RgbPicture& picture, int position);
// The same into `adjusted`, whose storage is reused when it already has the picture's size, so
// a window that keeps its adjusted copy pays for no allocation and no separate copy pass.
void ApplyGammaInto(const RgbPicture& picture, int position, RgbPicture& adjusted);
// In place, through a ready table. Works with any table, not only gamma curves.
void ApplyGammaTable(RgbPicture& picture, const GammaTable& table);
// The same for the screen's layout: the colours go through the table, the pad bytes stay 0xff.
void ApplyGammaTable(ScreenPicture& picture, const GammaTable& table);

// Which implementation maps the bytes. Every kernel gives identical bytes; Auto picks the
// fastest one the processor supports.
enum class GammaKernel { Auto, Plain, Avx2 };

bool GammaKernelAvailable(GammaKernel kernel);
// As ApplyGammaTable with a chosen kernel; an unavailable one falls back to Plain.
void ApplyGammaTableWith(GammaKernel kernel, RgbPicture& picture, const GammaTable& table);
// destination := source through the table, with a chosen kernel; destination is resized to the
// source's size when it differs.
void MapGammaTableWith(GammaKernel kernel, const RgbPicture& source, RgbPicture& destination, const GammaTable& table);

// The gamma as the label shows it: "1.00" at position 100.
QString GammaText(int position);

} // namespace vexa
