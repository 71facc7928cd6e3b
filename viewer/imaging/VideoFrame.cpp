#include "viewer/imaging/VideoFrame.h"

#include <cstring>
#include <new>

namespace vexa {

VideoFrame::VideoFrame(int width, int height) : width_(width), height_(height) {}

VideoFrame::~VideoFrame() = default;

bool VideoFrame::ConvertInto(std::uint8_t* rows, int stride) const {
    if (empty() || rows == nullptr || stride < 4 * width_) {
        return false;
    }
    if (ExactRows()) {
        return Convert(rows, stride);
    }
    // A converter that writes whole blocks would write over the neighbours of the frame's place:
    // it converts into a picture of its own, which is copied row by row.
    const std::shared_ptr<const ScreenPicture> picture = Picture();
    if (!picture) {
        return false;
    }
    const auto rowBytes = static_cast<std::size_t>(4 * width_);
    for (int y = 0; y < height_; ++y) {
        std::memcpy(rows + static_cast<std::ptrdiff_t>(y) * stride, picture->row(y), rowBytes);
    }
    return true;
}

std::shared_ptr<const ScreenPicture> VideoFrame::Picture() const {
    if (picture_ || failed_ || empty()) {
        return picture_;
    }
    try {
        ScreenPicture picture = ScreenPicture::ToOverwrite(width_, height_);
        if (Convert(picture.row(0), picture.stride)) {
            picture_ = std::make_shared<const ScreenPicture>(std::move(picture));
        }
    } catch (const std::bad_alloc&) {
    }
    failed_ = !picture_;
    return picture_;
}

} // namespace vexa
