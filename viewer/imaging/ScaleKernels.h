#pragma once

// Internal to the rescaler: contribution tables and the passes that walk them.

#include "viewer/imaging/PictureFilters.h"
#include "viewer/imaging/RgbPicture.h"
#include "viewer/imaging/ScreenPicture.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace vexa::scale {

// For every destination column (or row) the source indices and weights that feed it, in the
// order they are summed. Entries of list i are first[i] .. first[i + 1] - 1.
struct Contributions {
    int count = 0;
    std::vector<int> first;
    std::vector<int> index;
    std::vector<float> weight;

    int size(int i) const { return first[i + 1] - first[i]; }
    int maxSize() const;
};

Contributions BuildContributions(int sourceSize, int destinationSize, FilterFunction filter, float support);

// The sum of one list, clamped to 0..255 and rounded to nearest, ties to even.
inline std::uint8_t ToByte(float sum) {
    if (sum > 255.0f) {
        return 255;
    }
    if (sum < 0.0f) {
        return 0;
    }
    return static_cast<std::uint8_t>(std::lrintf(sum));
}

// One row of the horizontal pass. Lives in a file built without AVX2, so the vector kernel can
// use it for the rows its blocks leave over on any processor.
void HorizontalRowPlain(const std::uint8_t* in, std::uint8_t* out, const Contributions& columns);

// work (dw × sh) from source, then destination (dw × dh) from work.
void HorizontalPassPlain(const RgbPicture& source, RgbPicture& work, const Contributions& columns);
void VerticalPassPlain(const RgbPicture& work, RgbPicture& destination, const Contributions& rows);

// The same passes in the screen's layout: each colour's sums are the 24-bit ones term for term,
// so its bytes are too; the destination's pads are opaque.
void HorizontalRowPlain(const std::uint8_t* in, std::uint8_t* out, const Contributions& columns, ScreenLayout);
void HorizontalPassPlain(const ScreenPicture& source, ScreenPicture& work, const Contributions& columns);
void VerticalPassPlain(const ScreenPicture& work, ScreenPicture& destination, const Contributions& rows);

// Both passes with the same results through 8-lane single-precision vectors (no work picture);
// only call when the processor has AVX2.
void ScaleAvx2(const RgbPicture& source, RgbPicture& destination, const Contributions& columns,
               const Contributions& rows);
void ScaleAvx2(const ScreenPicture& source, ScreenPicture& destination, const Contributions& columns,
               const Contributions& rows);

bool CpuHasAvx2();

} // namespace vexa::scale
