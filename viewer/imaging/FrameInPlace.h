#pragma once

#include "viewer/imaging/VideoFrame.h"

#include <QPainter>
#include <QPoint>

namespace vexa {

// Paints the frame at `at` (the painter's coordinates) by converting it straight into the
// buffer the painter paints into, with no picture between them. Only where that is plainly
// the same as drawing it: a raster buffer in the screen's 32-bit layout at one device pixel
// per pixel, moved but not scaled, and the whole frame's place in what is being painted now
// (so no widget over it is left unpainted). False, with nothing painted, otherwise: the caller
// then draws the frame's picture as usual.
bool PaintFrameInPlace(QPainter& painter, const VideoFrame& frame, QPoint at);

} // namespace vexa
