#pragma once

#include "viewer/imaging/ScreenPicture.h"

#include <cstdint>
#include <memory>

namespace vexa {

// A decoded video frame still in its codec's own layout. It is turned into the screen's layout
// only where it is needed: straight into the buffer a window paints, when the window shows it
// as it came, else once into a picture of its own, which it then keeps. A frame nobody shows
// is never converted. Used on one thread.
class VideoFrame {
public:
    VideoFrame(int width, int height);
    virtual ~VideoFrame();
    VideoFrame(const VideoFrame&) = delete;
    VideoFrame& operator=(const VideoFrame&) = delete;

    // The size it is shown at.
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }

    // Writes the frame into `rows`, the top-left pixel of a buffer in the screen's layout with
    // `stride` bytes from row to row, and nothing outside its width × height there. False when
    // it cannot be converted.
    bool ConvertInto(std::uint8_t* rows, int stride) const;
    // The frame as a picture, converted on first use and then kept; null when it cannot be.
    std::shared_ptr<const ScreenPicture> Picture() const;

protected:
    // Converts into rows `stride` bytes apart. May write past the frame's width up to the end
    // of each row's stride and into the tail a ScreenPicture leaves after its last row, unless
    // `ExactRows()` says it does not.
    virtual bool Convert(std::uint8_t* rows, int stride) const = 0;
    // Convert writes the frame's own pixels only, so it may write into a shared buffer.
    virtual bool ExactRows() const = 0;

private:
    int width_;
    int height_;
    mutable std::shared_ptr<const ScreenPicture> picture_;
    mutable bool failed_ = false;
};

} // namespace vexa
