#pragma once

#include "viewer/imaging/RgbPicture.h"
#include "viewer/imaging/ScreenPicture.h"

struct AVFrame;
struct SwsContext;

namespace vexa {

// Turns decoded frames into the viewer's upright pictures. Keeps its conversion tables from
// frame to frame and makes new ones when a stream changes size or pixel format.
class FrameConverter {
public:
    FrameConverter() = default;
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    // The frame at its own size, or shrunk to fit into fitWidth × fitHeight (its shape kept)
    // when both are given and smaller, so a small view never pays for a full-size conversion.
    // An empty picture when the frame cannot be converted.
    RgbPicture convert(const AVFrame& frame, int fitWidth = 0, int fitHeight = 0);
    // The same in the screen's layout, in the one pass that also scales: a window paints it as
    // it comes.
    ScreenPicture convertForScreen(const AVFrame& frame, int fitWidth = 0, int fitHeight = 0);

private:
    // Sets up the tables for a frame to `format` at its size fitted; false when the frame or
    // the format cannot be converted.
    bool Prepare(const AVFrame& frame, int fitWidth, int fitHeight, int format, int& width, int& height);
    bool Run(const AVFrame& frame, std::uint8_t* pixels, int stride, int height);

    SwsContext* scaler_ = nullptr;
};

} // namespace vexa
