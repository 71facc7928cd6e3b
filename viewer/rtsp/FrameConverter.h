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
    // Into `rows` (the screen's layout, `stride` bytes a row) at width × height, which is the
    // frame's size fitted (FitSize). The converter writes whole blocks of pixels: rows may be
    // written past the width up to the stride, and past the last row (ScreenPicture leaves room
    // there) — except for widths of kExactWidthStep pixels and its multiples.
    bool convertInto(const AVFrame& frame, int width, int height, std::uint8_t* rows, int stride);

    // The size a frame is converted at: its own, or shrunk to fit into fitWidth × fitHeight
    // (its shape kept) when both are given and smaller. False when it cannot be converted.
    static bool FitSize(const AVFrame& frame, int fitWidth, int fitHeight, int& width, int& height);
    static constexpr int kExactWidthStep = 16;

private:
    // Sets up the tables for a frame to `format` at width × height; false when the frame or the
    // format cannot be converted.
    bool Prepare(const AVFrame& frame, int width, int height, int format);
    bool Run(const AVFrame& frame, std::uint8_t* pixels, int stride, int height);

    SwsContext* scaler_ = nullptr;
};

} // namespace vexa
