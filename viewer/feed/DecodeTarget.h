#pragma once

#include "viewer/imaging/DisplaySize.h"

#include <QByteArray>
#include <QString>

namespace vexa {

// A view that can paint a new picture as it is decoded, so that the decode that judges a body
// writes straight into what the view shows, with no decoded picture in between (CameraFeed::
// SetDecodeTarget). Only a view that is the feed's one view and shows pictures at their own size
// is asked.
class DecodeTarget {
public:
    enum class Outcome {
        NotTaken, // nothing was decoded: the feed decodes as usual
        Shown,    // decoded and shown
        Failed,   // the bytes are no picture (error says why); the view shows what it showed
    };
    // Whether an upright picture of `size` would be shown as it is decoded, now.
    virtual bool TakesDecode(PictureSize size) const = 0;
    // Decodes `jpeg` (upright, of `size`) once, showing it; on failure the view keeps showing
    // the picture it showed.
    virtual Outcome DecodeAndShow(const QByteArray& jpeg, PictureSize size, QString& error) = 0;

protected:
    ~DecodeTarget() = default;
};

} // namespace vexa
