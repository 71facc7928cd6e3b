#include "viewer/controls/TrackGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vexa {

int TrackValueFromX(int x, int w, int h, int min, int max) {
    const int d = x - (h - 3) / 2;
    const int span = w - (h - 3);
    long long v = min;
    if (d != 0 && span > 0) {
        const double range = std::abs(static_cast<double>(max) - min);
        v = min + std::llround(static_cast<double>(d) / span * range);
    }
    return static_cast<int>(std::clamp<long long>(v, min, max));
}

int TrackThumbLeft(int position, int min, int max, int w, int h) {
    int b = 1;
    if (position != min) {
        const double range = std::abs(static_cast<double>(max) - min);
        const double part = std::abs(static_cast<double>(position) - min);
        b = std::max(1, static_cast<int>(std::lround(part / range * (w - h))));
    }
    const int m = w - TrackThumbWidth(h) - 1;
    if (position == max || b > m) {
        b = m;
    }
    return b;
}

QColor GrooveBandColor(int band) {
    const int start = 0x40;
    const int end = 0xF2;
    const int v = start + band * (end - start) / (kGrooveBands - 1);
    return QColor(v, v, v);
}

int GrooveBandWidth(int w) {
    return std::max(1, (w - 2) / kGrooveBands);
}

} // namespace vexa
