#pragma once

#include <QColor>

namespace vexa {

// Geometry of the track bar, shared by its painting, its input and the tests.

// Thumb width for a client height.
inline int TrackThumbWidth(int h) {
    return h - 3;
}

// The value a mouse x coordinate stands for, clamped to min..max.
int TrackValueFromX(int x, int w, int h, int min, int max);

// Left edge of the thumb for a position.
int TrackThumbLeft(int position, int min, int max, int w, int h);

// The groove's gradient: 100 bands from RGB 0x404040 to 0xF2F2F2.
constexpr int kGrooveBands = 100;
QColor GrooveBandColor(int band);
int GrooveBandWidth(int w);

} // namespace vexa
