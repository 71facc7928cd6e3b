#include "viewer/rtsp/StreamDecoder.h"

#include "viewer/imaging/JpegCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace vexa {
namespace {

QString CodecName(AVCodecID id) {
    switch (id) {
    case AV_CODEC_ID_H264:
        return QStringLiteral("H.264");
    case AV_CODEC_ID_HEVC:
        return QStringLiteral("H.265");
    case AV_CODEC_ID_MJPEG:
        return QStringLiteral("MJPEG");
    default:
        break;
    }
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
    return descriptor != nullptr ? QString::fromLatin1(descriptor->name).toUpper() : QStringLiteral("unknown");
}

// A frame to hand on: not marked as damaged by the decoder, and of a size a picture may have.
bool Usable(const AVFrame& frame) {
    if ((frame.flags & AV_FRAME_FLAG_CORRUPT) != 0 || frame.decode_error_flags != 0) {
        return false;
    }
    return frame.width > 0 && frame.height > 0 &&
           static_cast<long long>(frame.width) * frame.height <= kMaxDecodePixels;
}

} // namespace

int StreamDecoder::start(AVFormatContext* demuxer, int threads) {
    demuxer_ = demuxer;
    if (int r = avformat_find_stream_info(demuxer, nullptr); r < 0) {
        return r;
    }
    const AVCodec* codec = nullptr;
    track_ = av_find_best_stream(demuxer, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (track_ < 0) {
        return track_;
    }
    for (unsigned i = 0; i < demuxer->nb_streams; ++i) {
        if (static_cast<int>(i) != track_) {
            demuxer->streams[i]->discard = AVDISCARD_ALL;
        }
    }
    decoder_.reset(avcodec_alloc_context3(codec));
    packet_.reset(av_packet_alloc());
    if (!decoder_ || !packet_) {
        return AVERROR(ENOMEM);
    }
    if (int r = avcodec_parameters_to_context(decoder_.get(), demuxer->streams[track_]->codecpar); r < 0) {
        return r;
    }
    decoder_->thread_count = threads;
    // Frame threads would hold pictures back by one frame per thread.
    decoder_->thread_type = FF_THREAD_SLICE;
    decoder_->flags |= AV_CODEC_FLAG_LOW_DELAY;
    decoder_->flags &= ~AV_CODEC_FLAG_OUTPUT_CORRUPT;
    if (int r = avcodec_open2(decoder_.get(), codec, nullptr); r < 0) {
        return r;
    }
    codecName_ = CodecName(codec->id);
    return 0;
}

int StreamDecoder::next(FramePtr& frame) {
    if (!decoder_) {
        return AVERROR(EINVAL);
    }
    if (!frame) {
        frame = NewFrame();
        if (!frame) {
            return AVERROR(ENOMEM);
        }
    }
    for (;;) {
        const int got = avcodec_receive_frame(decoder_.get(), frame.get());
        if (got == 0) {
            // Joining a running stream lands between key frames, and some decoders paint what
            // they lack in grey rather than mark it: nothing goes out before the first key frame.
            keySeen_ = keySeen_ || frame->key_frame != 0;
            if (keySeen_ && Usable(*frame)) {
                return 0;
            }
            av_frame_unref(frame.get());
            continue;
        }
        if (got == AVERROR_EOF) {
            return AVERROR_EOF;
        }
        if (draining_) {
            return AVERROR_EOF; // an error while draining: nothing more comes out
        }
        // EAGAIN wants input; any other error lost one frame and the decoder goes on with input.
        const int read = av_read_frame(demuxer_, packet_.get());
        if (read == AVERROR_EOF) {
            draining_ = true;
            avcodec_send_packet(decoder_.get(), nullptr);
            continue;
        }
        if (read < 0) {
            return read;
        }
        if (packet_->stream_index == track_) {
            videoBytes_ += packet_->size;
            // A refused packet is damaged data; the decoder picks up again at the next good one.
            avcodec_send_packet(decoder_.get(), packet_.get());
        }
        av_packet_unref(packet_.get());
    }
}

} // namespace vexa
