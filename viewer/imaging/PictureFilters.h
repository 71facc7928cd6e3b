#pragma once

#include <array>

namespace vexa {

// A resampling filter: weight of a sample at distance x (single precision).
using FilterFunction = float (*)(float x);

struct PictureFilter {
    const char* name;
    FilterFunction function;
    float support;
};

// sinc(x) × sinc(x / 3) inside |x| < 3.
float Lanczos3Filter(float x);
// Mitchell–Netravali cubic with B = C = 1/3, zero from |x| = 2 on.
float MitchellFilter(float x);

inline constexpr std::array<PictureFilter, 2> PictureFilters{{
    {"Lanczos3", &Lanczos3Filter, 3.0f},
    {"Mitchell", &MitchellFilter, 2.0f},
}};

// The filter every camera window rescales with.
inline constexpr const PictureFilter& CameraFilter = PictureFilters[1];

} // namespace vexa
