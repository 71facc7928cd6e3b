#pragma once

#include "viewer/imaging/PictureFilters.h"
#include "viewer/imaging/RgbPicture.h"
#include "viewer/imaging/ScreenPicture.h"

namespace vexa {

// Separable filtered rescaling of `source` into `destination`, whose size the caller sets:
// horizontal pass into a work picture of destination width × source height, then the vertical
// pass. Sample centres are i / scale without a half-pixel offset, weights are not normalised,
// indices outside the picture are mirrored, and every sum is single precision, rounded to
// nearest (ties to even) and clamped to 0..255. The result is the same on every machine.
void ScalePicture(const RgbPicture& source, RgbPicture& destination, FilterFunction filter, float support);

// The rescale the camera window uses (Mitchell, support 2.0) to a new picture of w × h.
RgbPicture ScaledPicture(const RgbPicture& source, int width, int height);

// Which implementation runs the passes. Every kernel gives identical bytes; Auto picks the
// fastest one the processor supports.
enum class ScaleKernel { Auto, Plain, Avx2 };

bool ScaleKernelAvailable(ScaleKernel kernel);
// As ScalePicture with a chosen kernel; an unavailable one falls back to Plain.
void ScalePictureWith(ScaleKernel kernel, const RgbPicture& source, RgbPicture& destination, FilterFunction filter,
                      float support);

// The same rescale in the screen's layout, without a 24-bit copy on the way: every colour byte
// is the one the 24-bit rescale gives for the same colours; pads are opaque.
void ScalePictureWith(ScaleKernel kernel, const ScreenPicture& source, ScreenPicture& destination,
                      FilterFunction filter, float support);
ScreenPicture ScaledPicture(const ScreenPicture& source, int width, int height);

} // namespace vexa
