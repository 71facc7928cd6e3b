#pragma once

#include "viewer/imaging/DisplaySize.h"
#include "viewer/imaging/RgbPicture.h"
#include "viewer/imaging/ScreenPicture.h"

#include <QByteArray>

namespace vexa {

// What a camera window shows: its picture as JPEG bytes, or (a video frame) only decoded, in a
// view that either shows it at its own size or rescales it to `size`, through the gamma.
struct ViewPictureSource {
    const QByteArray& jpeg;       // empty for a frame that came decoded
    const ScreenPicture* decoded; // the picture at full size where one is at hand, else null
    PictureSize size;             // the picture's size in the view
    bool rescaled = false;        // false: shown at its own size
    int gamma = 100;              // track-bar position
    // A decode of the bytes at a fraction of the size (the decoder's own scaling) where one is
    // at hand, and the picture's upright full size, which tells what fraction it is.
    const ScreenPicture* reduced = nullptr;
    PictureSize fullSize = {};
};

// The picture as the window paints it. A view at most half the picture's size is decoded at a
// fraction of it first (the decoder's own scaling), then rescaled: far cheaper, and as sharp as
// the view can show. A reduced decode at hand of that very fraction is used as it is. The
// rescale works in the screen's layout and gives the colours the 24-bit one did. Empty when the
// bytes do not decode.
ScreenPicture PaintedPicture(const ViewPictureSource& source);

// The picture as Save As writes it: rescaled from the picture at its own size, as the window
// always did, so that saved files stay as they were.
RgbPicture SavedPicture(const ViewPictureSource& source);

} // namespace vexa
