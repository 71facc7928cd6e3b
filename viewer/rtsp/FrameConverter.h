#pragma once

#include "viewer/imaging/RgbPicture.h"

struct AVFrame;
struct SwsContext;

namespace vexa {

// Turns decoded frames into the viewer's upright 24-bit pictures. Keeps its conversion tables
// from frame to frame and makes new ones when a stream changes size or pixel format.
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

private:
    SwsContext* scaler_ = nullptr;
};

} // namespace vexa
