#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vexa {

// A 24-bit picture: rows of red, green, blue bytes, top row first. `stride` is the number of
// bytes from one row to the next (at least 3 × width).
struct RgbPicture {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<std::uint8_t> pixels;

    RgbPicture() = default;
    // A black picture of the given size; negative sizes count as 0.
    RgbPicture(int w, int h);

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * stride; }
    const std::uint8_t* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * stride; }

    // Same size and the same colour bytes (padding bytes beyond 3 × width are ignored).
    bool samePixels(const RgbPicture& other) const;
};

} // namespace vexa
