#include "viewer/video/Mp4Writer.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace vexa {
namespace {

QString AvError(const char* what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(text));
}

} // namespace

struct Mp4Writer::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    SwsContext* convert = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int width = 0;
    int height = 0;
    std::int64_t nextPts = 0;
    int written = 0;
    bool failed = false;
    bool finished = false;

    ~State() {
        if (format && format->pb) {
            avio_closep(&format->pb);
        }
        avformat_free_context(format);
        avcodec_free_context(&encoder);
        sws_freeContext(convert);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }

    // Hands every packet the encoder has ready to the muxer.
    QString Drain() {
        for (;;) {
            const int got = avcodec_receive_packet(encoder, packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
                return {};
            }
            if (got < 0) {
                return AvError("encoding failed", got);
            }
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int put = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            if (put < 0) {
                return AvError("writing the video failed", put);
            }
        }
    }
};

int EvenExtent(int extent) {
    return extent < 2 ? 2 : extent & ~1;
}

Mp4Writer::Mp4Writer() : s_(std::make_unique<State>()) {}

Mp4Writer::~Mp4Writer() = default;

int Mp4Writer::FramesWritten() const {
    return s_->written;
}

QString Mp4Writer::Open(const QString& fileName, int width, int height, int fps) {
    State& s = *s_;
    s.failed = true; // until everything below has worked
    if (width < 2 || height < 2 || (width | height) & 1 || fps < 1 || fps > 240) {
        return QStringLiteral("unsupported video size or frame rate");
    }
    // The encoder's report of its settings on every run is not for the user.
    if (av_log_get_level() > AV_LOG_WARNING) {
        av_log_set_level(AV_LOG_WARNING);
    }
    const QByteArray path = QFile::encodeName(fileName);
    int rc = avformat_alloc_output_context2(&s.format, nullptr, "mp4", path.constData());
    if (rc < 0 || !s.format) {
        return AvError("no MP4 writer", rc);
    }
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    }
    if (!codec) {
        return QStringLiteral("this FFmpeg has no H.264 encoder");
    }
    s.stream = avformat_new_stream(s.format, nullptr);
    s.encoder = avcodec_alloc_context3(codec);
    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.stream || !s.encoder || !s.frame || !s.packet) {
        return QStringLiteral("out of memory");
    }
    s.encoder->width = width;
    s.encoder->height = height;
    s.encoder->time_base = AVRational{1, fps};
    s.encoder->framerate = AVRational{fps, 1};
    s.encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    s.encoder->thread_count = 0; // as many as the encoder finds useful
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) {
        s.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    rc = avcodec_open2(s.encoder, codec, nullptr);
    if (rc < 0) {
        return AvError("the H.264 encoder refused the video", rc);
    }
    rc = avcodec_parameters_from_context(s.stream->codecpar, s.encoder);
    if (rc < 0) {
        return AvError("the H.264 encoder refused the video", rc);
    }
    s.stream->time_base = s.encoder->time_base;
    s.stream->avg_frame_rate = s.encoder->framerate;
    rc = avio_open(&s.format->pb, path.constData(), AVIO_FLAG_WRITE);
    if (rc < 0) {
        return AvError("cannot create the file", rc);
    }
    rc = avformat_write_header(s.format, nullptr);
    if (rc < 0) {
        return AvError("cannot write the file", rc);
    }
    s.frame->format = AV_PIX_FMT_YUV420P;
    s.frame->width = width;
    s.frame->height = height;
    rc = av_frame_get_buffer(s.frame, 0);
    if (rc < 0) {
        return AvError("out of memory", rc);
    }
    s.convert = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                               nullptr, nullptr, nullptr);
    if (!s.convert) {
        return QStringLiteral("no colour conversion for the video");
    }
    s.width = width;
    s.height = height;
    s.failed = false;
    return {};
}

QString Mp4Writer::Write(const RgbPicture& picture) {
    State& s = *s_;
    if (s.failed || s.finished || !s.encoder) {
        return QStringLiteral("the video is not open");
    }
    if (picture.width != s.width || picture.height != s.height) {
        return QStringLiteral("a picture of the wrong size");
    }
    s.failed = true;
    int rc = av_frame_make_writable(s.frame);
    if (rc < 0) {
        return AvError("out of memory", rc);
    }
    const std::uint8_t* source[1] = {picture.pixels.data()};
    const int sourceStride[1] = {picture.stride};
    sws_scale(s.convert, source, sourceStride, 0, s.height, s.frame->data, s.frame->linesize);
    s.frame->pts = s.nextPts++;
    rc = avcodec_send_frame(s.encoder, s.frame);
    if (rc < 0) {
        return AvError("encoding failed", rc);
    }
    const QString drained = s.Drain();
    if (!drained.isEmpty()) {
        return drained;
    }
    ++s.written;
    s.failed = false;
    return {};
}

QString Mp4Writer::Finish() {
    State& s = *s_;
    if (s.failed || s.finished || !s.encoder) {
        return QStringLiteral("the video is not open");
    }
    s.failed = true;
    int rc = avcodec_send_frame(s.encoder, nullptr);
    if (rc < 0) {
        return AvError("encoding failed", rc);
    }
    const QString drained = s.Drain();
    if (!drained.isEmpty()) {
        return drained;
    }
    rc = av_write_trailer(s.format);
    if (rc < 0) {
        return AvError("writing the video failed", rc);
    }
    rc = avio_closep(&s.format->pb);
    if (rc < 0) {
        return AvError("writing the video failed", rc);
    }
    s.finished = true;
    s.failed = false;
    return {};
}

} // namespace vexa
