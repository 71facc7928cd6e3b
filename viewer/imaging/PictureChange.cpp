#include "viewer/imaging/PictureChange.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace vexa {
namespace {

constexpr int kCell = 16;

// Sum of each colour over the cell at (cx, cy); cells at the right and bottom edges may be
// smaller, and both pictures have the same size, so the sums compare directly.
// The colours are summed in the order they lie in: both pictures have the same layout.
struct Pixels {
    int width;
    int height;
    int size;  // bytes a pixel
    int first; // offset of the first of the three colours within a pixel
    std::function<const std::uint8_t*(int)> row;
};

void CellSums(const Pixels& picture, int cx, int cy, long sums[3], int& count) {
    const int x1 = std::min(picture.width, cx + kCell);
    const int y1 = std::min(picture.height, cy + kCell);
    sums[0] = sums[1] = sums[2] = 0;
    for (int y = cy; y < y1; ++y) {
        const std::uint8_t* p = picture.row(y) + picture.size * cx + picture.first;
        for (int x = cx; x < x1; ++x, p += picture.size) {
            sums[0] += p[0];
            sums[1] += p[1];
            sums[2] += p[2];
        }
    }
    count = (x1 - cx) * (y1 - cy);
}

bool Changed(const Pixels& before, const Pixels& after) {
    if (before.width != after.width || before.height != after.height) {
        return true;
    }
    for (int cy = 0; cy < before.height; cy += kCell) {
        for (int cx = 0; cx < before.width; cx += kCell) {
            long a[3];
            long b[3];
            int count = 0;
            CellSums(before, cx, cy, a, count);
            CellSums(after, cx, cy, b, count);
            for (int c = 0; c < 3; ++c) {
                if (std::labs(a[c] - b[c]) > static_cast<long>(kPictureChangeLevels) * count) {
                    return true;
                }
            }
        }
    }
    return false;
}

Pixels Of(const RgbPicture& p) {
    return {p.width, p.height, 3, 0, [&p](int y) { return p.row(y); }};
}

Pixels Of(const ScreenPicture& p) {
    return {p.width, p.height, 4, ScreenLayout::kLittle ? 0 : 1, [&p](int y) { return p.row(y); }};
}

} // namespace

bool PictureChanged(const RgbPicture& before, const RgbPicture& after) {
    return Changed(Of(before), Of(after));
}

bool PictureChanged(const ScreenPicture& before, const ScreenPicture& after) {
    return Changed(Of(before), Of(after));
}

} // namespace vexa
