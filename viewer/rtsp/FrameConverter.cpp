#include "viewer/rtsp/FrameConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <new>

namespace vexa {
namespace {

// Rows start on this boundary: the converter's vector code writes whole blocks, so a row may be
// written a little beyond its last pixel, never beyond its stride.
constexpr int kRowAlign = 64;

} // namespace

FrameConverter::~FrameConverter() {
    sws_freeContext(scaler_);
}

bool FrameConverter::FitSize(const AVFrame& frame, int fitWidth, int fitHeight, int& width, int& height) {
    if (frame.width <= 0 || frame.height <= 0 || frame.format < 0) {
        return false;
    }
    width = frame.width;
    height = frame.height;
    if (fitWidth > 0 && fitHeight > 0 && (width > fitWidth || height > fitHeight)) {
        const double scale = std::min(double(fitWidth) / width, double(fitHeight) / height);
        width = std::max(1, static_cast<int>(width * scale + 0.5));
        height = std::max(1, static_cast<int>(height * scale + 0.5));
    }
    return true;
}

bool FrameConverter::Prepare(const AVFrame& frame, int width, int height, int format) {
    if (frame.width <= 0 || frame.height <= 0 || frame.format < 0 || width <= 0 || height <= 0) {
        return false;
    }
    // Point sampling costs nothing extra when only the colours change.
    const int flags = (width == frame.width && height == frame.height) ? SWS_POINT : SWS_AREA;
    scaler_ = sws_getCachedContext(scaler_, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), width,
                                   height, static_cast<AVPixelFormat>(format), flags, nullptr, nullptr, nullptr);
    return scaler_ != nullptr;
}

bool FrameConverter::Run(const AVFrame& frame, std::uint8_t* pixels, int stride, int height) {
    std::uint8_t* const planes[4] = {pixels, nullptr, nullptr, nullptr};
    const int strides[4] = {stride, 0, 0, 0};
    return sws_scale(scaler_, frame.data, frame.linesize, 0, frame.height, planes, strides) == height;
}

RgbPicture FrameConverter::convert(const AVFrame& frame, int fitWidth, int fitHeight) {
    int width = 0;
    int height = 0;
    if (!FitSize(frame, fitWidth, fitHeight, width, height) || !Prepare(frame, width, height, AV_PIX_FMT_RGB24)) {
        return {};
    }
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    picture.stride = (3 * width + kRowAlign - 1) / kRowAlign * kRowAlign;
    picture.pixels.resize(static_cast<std::size_t>(picture.stride) * static_cast<std::size_t>(height));
    if (!Run(frame, picture.pixels.data(), picture.stride, height)) {
        return {};
    }
    return picture;
}

ScreenPicture FrameConverter::convertForScreen(const AVFrame& frame, int fitWidth, int fitHeight) {
    int width = 0;
    int height = 0;
    if (!FitSize(frame, fitWidth, fitHeight, width, height)) {
        return {};
    }
    try {
        // A screen picture has room after its last row for the converter's whole blocks.
        ScreenPicture picture = ScreenPicture::ToOverwrite(width, height);
        if (!convertInto(frame, width, height, picture.row(0), picture.stride)) {
            return {};
        }
        return picture;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

bool FrameConverter::convertInto(const AVFrame& frame, int width, int height, std::uint8_t* rows, int stride) {
    // AV_PIX_FMT_RGB32 is 0xAARRGGBB in the machine's byte order, with an opaque alpha for
    // frames that have none: the screen's layout.
    if (rows == nullptr || stride < 4 * width || !Prepare(frame, width, height, AV_PIX_FMT_RGB32)) {
        return false;
    }
    return Run(frame, rows, stride, height);
}

} // namespace vexa
