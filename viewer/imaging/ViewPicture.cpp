#include "viewer/imaging/ViewPicture.h"

#include "viewer/imaging/Gamma.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/imaging/ScalePicture.h"

namespace vexa {
namespace {

// The 24-bit picture to rescale from: decoded again from the bytes (covering `atLeast` where a
// size is given), else the decoded one converted.
RgbPicture RescaleSource(const ViewPictureSource& source, PictureSize atLeast) {
    // A picture at hand at full size is converted (the same colours as a 24-bit decode) unless
    // the decoder's scaling would make a far smaller one.
    const bool smaller = !atLeast.empty() && source.decoded != nullptr && 2 * atLeast.width <= source.decoded->width &&
                         2 * atLeast.height <= source.decoded->height;
    if (!source.jpeg.isEmpty() && (source.decoded == nullptr || smaller)) {
        return DecodeJpegAtLeast(source.jpeg, atLeast.width, atLeast.height).picture;
    }
    return source.decoded != nullptr ? ToRgbPicture(*source.decoded) : RgbPicture();
}

RgbPicture Rescaled24(const ViewPictureSource& source, PictureSize atLeast) {
    const RgbPicture from = RescaleSource(source, atLeast);
    if (from.empty()) {
        return {};
    }
    RgbPicture out = ScaledPicture(from, source.size.width, source.size.height);
    if (source.gamma != kGammaNeutral) {
        ApplyGammaTable(out, MakeGammaTable(source.gamma));
    }
    return out;
}

} // namespace

ScreenPicture PaintedPicture(const ViewPictureSource& source) {
    if (source.rescaled) {
        const RgbPicture rescaled = Rescaled24(source, source.size);
        return rescaled.empty() ? ScreenPicture() : ToScreenPicture(rescaled);
    }
    ScreenPicture full;
    if (source.decoded != nullptr) {
        full = source.decoded->Copy();
    } else {
        full = std::move(DecodeJpegForScreen(source.jpeg).picture);
    }
    if (source.gamma != kGammaNeutral) {
        ApplyGammaTable(full, MakeGammaTable(source.gamma));
    }
    return full;
}

RgbPicture SavedPicture(const ViewPictureSource& source) {
    if (source.rescaled) {
        return Rescaled24(source, PictureSize{});
    }
    RgbPicture full = RescaleSource(source, PictureSize{});
    if (source.gamma != kGammaNeutral) {
        ApplyGammaTable(full, MakeGammaTable(source.gamma));
    }
    return full;
}

} // namespace vexa
