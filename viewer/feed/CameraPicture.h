#pragma once

#include "platform/Clock.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/imaging/ScreenPicture.h"
#include "viewer/imaging/VideoFrame.h"
#include "viewer/util/AgeText.h"

#include <QByteArray>
#include <cstdint>
#include <memory>

namespace vexa {

// A camera's picture as a value: the JPEG bytes as they came, their checksum, the picture's
// age and the start of the fetch that brought it, and, where a view asked for it, the upright
// picture decoded in the layout windows paint: at full size, or (the feed's judging decode for
// views that show it small) at a fraction of it. Copies are cheap: the bytes and the decoded
// pictures are shared.
struct CameraPicture {
    QByteArray jpeg;
    std::uint32_t crc = 0;                          // CRC-32 of jpeg; 0 = none
    platform::DateTime ageOffset = kAgeNotMeasured; // age at local time t is t + ageOffset
    platform::DateTime startTime = 0;               // when its fetch started; 0 = unknown
    std::shared_ptr<const ScreenPicture> decoded;   // at full size; null until decoded so
    std::shared_ptr<const ScreenPicture> reduced;   // at 1/2, 1/4 or 1/8 of it; null unless decoded so
    PictureSize fullSize;                           // upright, once decoded at any size
    // The view that showed it as the judging decode wrote it (DecodeTarget): it is on that
    // view's screen and decoded nowhere else. Null otherwise.
    const void* shownBy = nullptr;
    // A video frame not converted yet (converted only where it is shown), else null.
    std::shared_ptr<const VideoFrame> frame;
    // Auto save writes it: every fetched picture, but of a stream only the first frame of each
    // refresh interval.
    bool autoSaves = true;

    bool empty() const { return jpeg.isEmpty(); }
    // A video frame counts: it is decoded, only not converted yet.
    bool HoldsDecoded() const { return decoded || reduced || frame; }
    // Its upright size at full scale (of a frame that came decoded, that picture's or the
    // frame's); empty when nothing was decoded yet.
    PictureSize Size() const;

    // The decoded picture at full size: the one held, else decoded now from the bytes or
    // converted from the frame (and then held). Null with the reason in `error` when the bytes
    // are no picture.
    std::shared_ptr<const ScreenPicture> Decode(QString* error = nullptr);
    // The full-size picture at hand without decoding bytes: the one held, else the frame
    // converted (the frame keeps it); null when there is neither.
    std::shared_ptr<const ScreenPicture> AtHand() const;
    // Decodes the bytes once, at the smallest of the decoder's scalings that still covers
    // `atLeast` (at full size for an empty one), and holds the result as `decoded` or `reduced`.
    // Every byte of the picture data is read at any scaling, so the bytes pass or fail exactly as
    // a full decode would. True when a picture is held; false with the reason otherwise.
    bool DecodeAtLeast(PictureSize atLeast, QString* error = nullptr);
    // Holds a decode of the bytes as `decoded` or `reduced`, by its size; false with the reason
    // when it failed.
    bool TakeDecode(ScreenDecodeResult result, QString* error = nullptr);
};

// The picture of a JPEG file (the placeholder, a picture kept on disk); empty when the file
// cannot be read.
CameraPicture PictureFromFile(const QString& fileName);

} // namespace vexa
