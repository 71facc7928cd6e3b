#pragma once

#include <cmath>

namespace vexa {

// Design pixels (at 96 pixels per inch) scaled by `scale` (the screen's pixels per inch / 96)
// and rounded to the nearest integer.
inline int Scaled(int designPixels, double scale) {
    return static_cast<int>(std::lround(designPixels * scale));
}

} // namespace vexa
