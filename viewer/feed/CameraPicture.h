#pragma once

#include "platform/Clock.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/imaging/ScreenPicture.h"
#include "viewer/imaging/VideoFrame.h"
#include "viewer/util/AgeText.h"

#include <QByteArray>
#include <QSize>
#include <cstdint>
#include <memory>

namespace vexa {

// A camera's picture as a value: the JPEG bytes as they came, their checksum, the picture's
// age and the start of the fetch that brought it, and, where a view asked for it, the upright
// picture decoded at full size in the layout windows paint. Copies are cheap: the bytes and the decoded picture are
// shared.
struct CameraPicture {
    QByteArray jpeg;
    std::uint32_t crc = 0;                          // CRC-32 of jpeg; 0 = none
    platform::DateTime ageOffset = kAgeNotMeasured; // age at local time t is t + ageOffset
    platform::DateTime startTime = 0;               // when its fetch started; 0 = unknown
    std::shared_ptr<const ScreenPicture> decoded;   // null until decoded
    // A video frame not converted yet (converted only where it is shown), else null.
    std::shared_ptr<const VideoFrame> frame;
    // Auto save writes it: every fetched picture, but of a stream only the first frame of each
    // refresh interval.
    bool autoSaves = true;

    bool empty() const { return jpeg.isEmpty(); }

    // The decoded picture: the one held, else decoded now from the bytes (and then held).
    // Null with the reason in `error` when the bytes are no picture.
    std::shared_ptr<const ScreenPicture> Decode(QString* error = nullptr);
    // The decoded picture's size, for which a frame is not converted (bytes are decoded as by
    // Decode). Empty when there is no picture.
    QSize DecodedSize();
    // The picture at hand without decoding bytes: the one held, else the frame converted (the
    // frame keeps it); null when there is neither.
    std::shared_ptr<const ScreenPicture> AtHand() const;
};

// The picture of a JPEG file (the placeholder, a picture kept on disk); empty when the file
// cannot be read.
CameraPicture PictureFromFile(const QString& fileName);

} // namespace vexa
