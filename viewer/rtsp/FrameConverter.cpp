#include "viewer/rtsp/FrameConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace vexa {
namespace {

// Rows start on this boundary: the converter's vector code writes whole blocks, so a row may be
// written a little beyond its last pixel, never beyond its stride.
constexpr int kRowAlign = 64;

} // namespace

FrameConverter::~FrameConverter() {
    sws_freeContext(scaler_);
}

RgbPicture FrameConverter::convert(const AVFrame& frame, int fitWidth, int fitHeight) {
    if (frame.width <= 0 || frame.height <= 0 || frame.format < 0) {
        return {};
    }
    int width = frame.width;
    int height = frame.height;
    if (fitWidth > 0 && fitHeight > 0 && (width > fitWidth || height > fitHeight)) {
        const double scale = std::min(double(fitWidth) / width, double(fitHeight) / height);
        width = std::max(1, static_cast<int>(width * scale + 0.5));
        height = std::max(1, static_cast<int>(height * scale + 0.5));
    }
    // Point sampling costs nothing extra when only the colours change.
    const int flags = (width == frame.width && height == frame.height) ? SWS_POINT : SWS_AREA;
    scaler_ = sws_getCachedContext(scaler_, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), width,
                                   height, AV_PIX_FMT_RGB24, flags, nullptr, nullptr, nullptr);
    if (scaler_ == nullptr) {
        return {};
    }
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    picture.stride = (3 * width + kRowAlign - 1) / kRowAlign * kRowAlign;
    picture.pixels.resize(static_cast<std::size_t>(picture.stride) * static_cast<std::size_t>(height));
    std::uint8_t* const planes[4] = {picture.pixels.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {picture.stride, 0, 0, 0};
    if (sws_scale(scaler_, frame.data, frame.linesize, 0, frame.height, planes, strides) != height) {
        return {};
    }
    return picture;
}

} // namespace vexa
