#include "viewer/imaging/ViewPicture.h"

#include "viewer/imaging/Gamma.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/imaging/ScalePicture.h"

namespace vexa {
namespace {

// Whether the picture to rescale from is decoded from the bytes (covering `atLeast` where a size
// is given) rather than taken from the full-size picture at hand. That one is used unless the
// decoder's scaling would make a far smaller one.
bool FromBytes(const ViewPictureSource& source, PictureSize atLeast) {
    if (source.jpeg.isEmpty()) {
        return false;
    }
    return source.decoded == nullptr || (!atLeast.empty() && 2 * atLeast.width <= source.decoded->width &&
                                         2 * atLeast.height <= source.decoded->height);
}

// The 24-bit picture to rescale from (the picture at hand converted gives the same colours as a
// 24-bit decode).
RgbPicture RescaleSource(const ViewPictureSource& source, PictureSize atLeast) {
    if (FromBytes(source, atLeast)) {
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

ScreenPicture RescaledForScreen(const ViewPictureSource& source) {
    ScreenPicture decodedNow;
    const ScreenPicture* from = source.decoded;
    if (FromBytes(source, source.size)) {
        const bool reducedFits = source.reduced != nullptr && !source.fullSize.empty() &&
                                 DecodedSizeAtLeast(source.fullSize, source.size) ==
                                     PictureSize{source.reduced->width, source.reduced->height};
        if (reducedFits) {
            from = source.reduced;
        } else {
            decodedNow =
                std::move(DecodeJpegForScreenAtLeast(source.jpeg, source.size.width, source.size.height).picture);
            from = &decodedNow;
        }
    }
    if (from == nullptr || from->empty()) {
        return {};
    }
    ScreenPicture out = ScaledPicture(*from, source.size.width, source.size.height);
    if (source.gamma != kGammaNeutral) {
        ApplyGammaTable(out, MakeGammaTable(source.gamma));
    }
    return out;
}

} // namespace

ScreenPicture PaintedPicture(const ViewPictureSource& source) {
    if (source.rescaled) {
        return RescaledForScreen(source);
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
