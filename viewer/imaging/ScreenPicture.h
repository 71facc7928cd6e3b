#pragma once

#include "viewer/imaging/RgbPicture.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace vexa {

// Where each colour lies within a pixel of a ScreenPicture: the pixel is the 32-bit value
// 0xffRRGGBB in the machine's byte order, as windows paint it without converting.
struct ScreenLayout {
    static constexpr bool kLittle = std::endian::native == std::endian::little;
    static constexpr int kRed = kLittle ? 2 : 1;
    static constexpr int kGreen = kLittle ? 1 : 2;
    static constexpr int kBlue = kLittle ? 0 : 3;
    static constexpr int kPad = kLittle ? 3 : 0; // always 0xff
};

// Gives a picture's bytes back the way they were taken.
struct ScreenPictureRelease {
    std::size_t bytes = 0;
    void operator()(std::uint8_t* p) const;
};

// A picture in the screen's own 32-bit layout (see ScreenLayout), top row first, `stride`
// bytes from one row to the next. Made without clearing its bytes: whoever makes one writes
// every pixel. Large pictures live in pages of their own; a dropped one's pages wait a moment
// for the next picture of its size (platform/PageMemory.h), so a camera showing one picture
// after another does not fault in and clear fresh pages for each. Moves, never copies by
// accident (Copy()).
class ScreenPicture {
public:
    ScreenPicture() = default;
    ScreenPicture(ScreenPicture&& other) noexcept;
    ScreenPicture& operator=(ScreenPicture&& other) noexcept;
    // A picture of w × h whose bytes are still to be written; negative sizes count as 0.
    // Throws std::bad_alloc when there is no memory for it.
    static ScreenPicture ToOverwrite(int w, int h);
    ScreenPicture Copy() const;

    // Set by ToOverwrite; read them, do not change them.
    int width = 0;
    int height = 0;
    int stride = 0; // 4 × width

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* row(int y) { return bytes_.get() + static_cast<std::size_t>(y) * stride; }
    const std::uint8_t* row(int y) const { return bytes_.get() + static_cast<std::size_t>(y) * stride; }
    std::size_t byteCount() const { return static_cast<std::size_t>(stride) * static_cast<std::size_t>(height); }

    // Same size and the same colours (the pad bytes are 0xff in both by rule).
    bool samePixels(const ScreenPicture& other) const;

private:
    std::unique_ptr<std::uint8_t[], ScreenPictureRelease> bytes_;
};

// Gives the pages dropped pictures left for reuse, and the allocator's free pages, back to the
// system: for a view that has let its pictures go.
void ReleaseSparePictureMemory();

// The same colours in the other layout.
ScreenPicture ToScreenPicture(const RgbPicture& picture);
RgbPicture ToRgbPicture(const ScreenPicture& picture);

} // namespace vexa
