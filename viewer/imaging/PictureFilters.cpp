#include "viewer/imaging/PictureFilters.h"

#include <cmath>

namespace vexa {
namespace {

constexpr float kPi = 3.14159265358979f;

float Sinc(float x) {
    if (x == 0.0f) {
        return 1.0f;
    }
    const float px = kPi * x;
    return std::sin(px) / px;
}

} // namespace

float Lanczos3Filter(float x) {
    if (x < 0.0f) {
        x = -x;
    }
    if (x < 3.0f) {
        return Sinc(x) * Sinc(x / 3.0f);
    }
    return 0.0f;
}

// Evaluated term by term from the left, t³ as t × t², every step rounded to single precision:
// the weights (and with them every rescaled byte) depend on this order.
float MitchellFilter(float x) {
    const float t = x < 0.0f ? -x : x;
    const float tt = t * t;
    const float ttt = t * tt;
    if (t < 1.0f) {
        return (7.0f * ttt - 12.0f * tt + 16.0f / 3.0f) / 6.0f;
    }
    if (t < 2.0f) {
        return (-7.0f / 3.0f * ttt + 12.0f * tt - 20.0f * t + 32.0f / 3.0f) / 6.0f;
    }
    return 0.0f;
}

} // namespace vexa
