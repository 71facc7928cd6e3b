#pragma once

#include <QRect>
#include <QSize>

namespace vexa {

// The window bounds moved (never resized) so that the window lies within a screen of the given
// size: first its bottom and right edges are pulled in, then its top and left edges, so a
// window larger than the screen keeps its top-left corner on the screen.
QRect KeepOnScreen(const QRect& bounds, const QSize& screen);

} // namespace vexa
