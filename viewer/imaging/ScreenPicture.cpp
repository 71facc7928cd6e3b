/*
 * Manages the memory of 32-bit screen pictures and converts them to and from the 24-bit layout.
 * ToOverwrite makes every picture that has bytes and records their number in the deleter, which
 * later picks the matching way to free them. Copy and ToScreenPicture build on it and must fill
 * each pixel themselves, as the bytes start out unset.
 */
#include "viewer/imaging/ScreenPicture.h"

#include "platform/PageMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace vexa {
namespace {

// Below this a picture (a grid cell's, a thumbnail) takes its bytes from the allocator.
constexpr std::size_t kOwnPagesFrom = std::size_t{256} << 10;
// Room after the last row: video converters write whole vector blocks and may pass a row's end.
constexpr std::size_t kTail = 256;

} // namespace

// The test must stay the same as the one in ToOverwrite, or memory would go back to the wrong
// place.
void ScreenPictureRelease::operator()(std::uint8_t* p) const {
    if (bytes >= kOwnPagesFrom) {
        platform::FreePages(p, bytes);
    } else {
        std::free(p);
    }
}

// Zeroing the other's sizes makes it empty(), in step with the pointer it has lost.
ScreenPicture::ScreenPicture(ScreenPicture&& other) noexcept
    : width(std::exchange(other.width, 0)), height(std::exchange(other.height, 0)),
      stride(std::exchange(other.stride, 0)), bytes_(std::move(other.bytes_)) {}

ScreenPicture& ScreenPicture::operator=(ScreenPicture&& other) noexcept {
    width = std::exchange(other.width, 0);
    height = std::exchange(other.height, 0);
    stride = std::exchange(other.stride, 0);
    // The old bytes are freed here with their own recorded size, before the new size replaces it.
    bytes_ = std::move(other.bytes_);
    return *this;
}

ScreenPicture ScreenPicture::ToOverwrite(int w, int h) {
    ScreenPicture picture;
    picture.width = std::max(w, 0);
    picture.height = std::max(h, 0);
    picture.stride = 4 * picture.width;
    // The tail counts towards the threshold: 256 × 255 takes 261,376 bytes and comes from malloc,
    // 256 × 256 takes 262,400 and gets pages.
    const std::size_t bytes = picture.byteCount() + kTail;
    if (picture.empty()) {
        return picture;
    }
    void* memory = bytes >= kOwnPagesFrom ? platform::AllocatePages(bytes) : std::malloc(bytes);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    picture.bytes_ = std::unique_ptr<std::uint8_t[], ScreenPictureRelease>(static_cast<std::uint8_t*>(memory),
                                                                           ScreenPictureRelease{bytes});
    return picture;
}

ScreenPicture ScreenPicture::Copy() const {
    ScreenPicture copy = ToOverwrite(width, height);
    if (!empty()) {
        // Equal widths mean equal strides, so one block covers all rows. The tail is left out.
        std::memcpy(copy.row(0), row(0), byteCount());
    }
    return copy;
}

bool ScreenPicture::samePixels(const ScreenPicture& other) const {
    if (width != other.width || height != other.height) {
        return false;
    }
    const std::size_t bytes = 4 * static_cast<std::size_t>(width);
    for (int y = 0; y < height; ++y) {
        if (std::memcmp(row(y), other.row(y), bytes) != 0) {
            return false;
        }
    }
    return true;
}

// Both stores are emptied because large pictures come from pages and small ones from the
// allocator.
void ReleaseSparePictureMemory() {
    platform::ReleaseKeptPages();
    platform::TrimAllocator();
}

ScreenPicture ToScreenPicture(const RgbPicture& picture) {
    ScreenPicture out = ScreenPicture::ToOverwrite(picture.width, picture.height);
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* in = picture.row(y);
        std::uint8_t* o = out.row(y);
        for (int x = 0; x < out.width; ++x, in += 3, o += 4) {
            o[ScreenLayout::kRed] = in[0];
            o[ScreenLayout::kGreen] = in[1];
            o[ScreenLayout::kBlue] = in[2];
            o[ScreenLayout::kPad] = 0xff;
        }
    }
    return out;
}

RgbPicture ToRgbPicture(const ScreenPicture& picture) {
    RgbPicture out(picture.width, picture.height);
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* in = picture.row(y);
        std::uint8_t* o = out.row(y);
        for (int x = 0; x < out.width; ++x, in += 4, o += 3) {
            o[0] = in[ScreenLayout::kRed];
            o[1] = in[ScreenLayout::kGreen];
            o[2] = in[ScreenLayout::kBlue];
        }
    }
    return out;
}

} // namespace vexa
