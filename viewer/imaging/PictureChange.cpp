#include "viewer/imaging/PictureChange.h"

#include <algorithm>
#include <cstdlib>

namespace vexa {
namespace {

constexpr int kCell = 16;

// Sum of each colour over the cell at (cx, cy); cells at the right and bottom edges may be
// smaller, and both pictures have the same size, so the sums compare directly.
void CellSums(const RgbPicture& picture, int cx, int cy, long sums[3], int& count) {
    const int x1 = std::min(picture.width, cx + kCell);
    const int y1 = std::min(picture.height, cy + kCell);
    sums[0] = sums[1] = sums[2] = 0;
    for (int y = cy; y < y1; ++y) {
        const std::uint8_t* p = picture.row(y) + 3 * cx;
        for (int x = cx; x < x1; ++x, p += 3) {
            sums[0] += p[0];
            sums[1] += p[1];
            sums[2] += p[2];
        }
    }
    count = (x1 - cx) * (y1 - cy);
}

} // namespace

bool PictureChanged(const RgbPicture& before, const RgbPicture& after) {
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

} // namespace vexa
