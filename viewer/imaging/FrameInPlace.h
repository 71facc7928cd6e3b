#pragma once

#include "viewer/imaging/VideoFrame.h"

#include <QPainter>
#include <QPoint>
#include <QRect>
#include <cstdint>

namespace vexa {

// Where the buffer a painter paints into holds the pixels of `place` (the painter's
// coordinates), when writing them there is plainly the same as drawing a picture of that size
// there: a raster buffer in the screen's 32-bit layout at one device pixel per pixel, moved but
// not scaled, and all of `place` in what is being painted now (so no widget over it is left
// unpainted). `first` is null otherwise.
struct RowsInPlace {
    std::uint8_t* first = nullptr;
    qsizetype stride = 0;
};
RowsInPlace PaintedRows(QPainter& painter, QRect place);

// Paints the frame at `at` (the painter's coordinates) by converting it straight into the
// buffer the painter paints into (PaintedRows), with no picture between them. False, with
// nothing painted, where that is not plainly the same as drawing it: the caller then draws the
// frame's picture as usual.
bool PaintFrameInPlace(QPainter& painter, const VideoFrame& frame, QPoint at);

} // namespace vexa
