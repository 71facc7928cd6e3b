#pragma once

#include "viewer/rtsp/AvHandles.h"

#include <QString>
#include <cstdint>

namespace vexa {

// Decodes the best video track of an opened demuxer, frame by frame. Damaged data is skipped:
// a packet the decoder refuses and a frame it marks as damaged are dropped, and the next good
// frame comes out instead. Results are FFmpeg's error codes (0 on success).
class StreamDecoder {
public:
    // Reads the track headers, picks the video track and opens its decoder with `threads`
    // threads (0: as many as the decoder likes). The demuxer must outlive the decoder.
    int start(AVFormatContext* demuxer, int threads);

    // The next decoded frame; AVERROR_EOF once the input ended and the decoder is empty.
    int next(FramePtr& frame);

    // "H.264", "H.265", "MJPEG", or the decoder's name.
    const QString& codecName() const { return codecName_; }
    // Compressed bytes of the video track read so far.
    std::int64_t videoBytes() const { return videoBytes_; }

private:
    AVFormatContext* demuxer_ = nullptr;
    CodecContextPtr decoder_;
    PacketPtr packet_;
    int track_ = -1;
    bool draining_ = false;
    bool keySeen_ = false;
    QString codecName_;
    std::int64_t videoBytes_ = 0;
};

} // namespace vexa
