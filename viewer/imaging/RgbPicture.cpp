/*
 * Allocates zero-filled pixels without row padding and compares pictures by their colour bytes.
 */
#include "viewer/imaging/RgbPicture.h"

#include <algorithm>
#include <cstring>

namespace vexa {

RgbPicture::RgbPicture(int w, int h) : width(std::max(w, 0)), height(std::max(h, 0)), stride(3 * std::max(w, 0)) {
    pixels.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
}

bool RgbPicture::samePixels(const RgbPicture& other) const {
    if (width != other.width || height != other.height) {
        return false;
    }
    const std::size_t bytes = 3 * static_cast<std::size_t>(width);
    // Strides may differ between the two pictures, so rows are compared singly; with height 0,
    // equal sizes alone give true.
    for (int y = 0; y < height; ++y) {
        if (std::memcmp(row(y), other.row(y), bytes) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace vexa
