#pragma once

#include "viewer/imaging/RgbPicture.h"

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
// In place, through a ready table.
void ApplyGammaTable(RgbPicture& picture, const GammaTable& table);

// The gamma as the label shows it: "1.00" at position 100.
QString GammaText(int position);

} // namespace vexa
