#include "viewer/rtsp/RtspSession.h"

#include "platform/HostLookup.h"
#include "viewer/rtsp/RtspAddress.h"
#include "viewer/rtsp/StreamDecoder.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <chrono>

namespace vexa {

using Clock = std::chrono::steady_clock;

struct RtspSession::Impl {
    explicit Impl(const std::atomic<bool>& c) : cancel(c) {}

    const std::atomic<bool>& cancel;
    std::chrono::milliseconds timeout{30000};
    Clock::time_point deadline;
    bool timedOut = false;
    int threads = 1;
    bool started = false;
    RtspCause cause = RtspCause::Unknown;
    RtspTransport used = RtspTransport::Tcp;
    FormatContextPtr demuxer;
    StreamDecoder decoder;

    // Called by FFmpeg while it waits: a non-zero answer ends the waiting call.
    static int Interrupt(void* opaque) {
        auto* self = static_cast<Impl*>(opaque);
        if (self->cancel.load(std::memory_order_relaxed)) {
            return 1;
        }
        if (Clock::now() > self->deadline) {
            self->timedOut = true;
            return 1;
        }
        return 0;
    }

    void arm() {
        deadline = Clock::now() + timeout;
        timedOut = false;
    }

    RtspFailure failure(int error) {
        if (cancel.load()) {
            return RtspFailure::Stopped;
        }
        if (timedOut) {
            cause = RtspCause::Timeout;
            return RtspFailure::Timeout;
        }
        cause = CauseOfError(error);
        return FailureOfError(error, started);
    }

    int connect(const QByteArray& url, RtspTransport transport) {
        demuxer.reset();
        AVFormatContext* context = avformat_alloc_context();
        if (context == nullptr) {
            return AVERROR(ENOMEM);
        }
        context->interrupt_callback.callback = &Interrupt;
        context->interrupt_callback.opaque = this;
        // Low latency: a small probe and no read-ahead beyond what the decoder needs.
        context->probesize = 65536;
        context->max_analyze_duration = 500000;
        context->flags |= AVFMT_FLAG_NOBUFFER;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "rtsp_transport", transport == RtspTransport::Udp ? "udp" : "tcp", 0);
        av_dict_set(&options, "allowed_media_types", "video", 0);
        arm();
        const int r = avformat_open_input(&context, url.constData(), nullptr, &options);
        av_dict_free(&options);
        if (r < 0) {
            return r; // the library freed the context
        }
        demuxer.reset(context);
        used = transport;
        return 0;
    }
};

RtspSession::RtspSession(const std::atomic<bool>& cancel) : d_(std::make_unique<Impl>(cancel)) {
    SilenceFfmpegLog();
}

RtspSession::~RtspSession() = default;

RtspFailure RtspSession::open(const RtspRequest& request) {
    d_->timeout = std::chrono::milliseconds(std::max(1, request.timeoutSeconds) * 1000LL);
    d_->threads = request.decoderThreads;
    d_->started = false;
    d_->cause = RtspCause::Unknown;
    // The library tells a name that does not resolve from no answer at all only in its log;
    // looked up first, it is told apart (and a reserved name asks no name server).
    if (const QByteArray host = RtspHostOf(request.url.trimmed()); !host.isEmpty()) {
        if (platform::LookupHostNow(host.toStdString()).error != 0) {
            d_->cause = RtspCause::NoSuchHost;
            return d_->cancel.load() ? RtspFailure::Stopped : RtspFailure::ConnectionFailed;
        }
    }
    const QByteArray url = RtspAddressWithCredentials(request.url.trimmed(), request.user, request.password);
    int r = d_->connect(url, request.transport == RtspTransport::Udp ? RtspTransport::Udp : RtspTransport::Tcp);
    // A server that refuses TCP answers SETUP with 461, which the library reports as this.
    if (r == AVERROR(EPROTONOSUPPORT) && request.transport == RtspTransport::Auto && !d_->cancel.load()) {
        r = d_->connect(url, RtspTransport::Udp);
    }
    if (r < 0) {
        return d_->failure(r);
    }
    // The server has started the stream: from now on an end is the stream's end (a source
    // that loops or restarts says goodbye), not a connection that failed.
    d_->started = true;
    d_->arm();
    if (r = d_->decoder.start(d_->demuxer.get(), d_->threads); r < 0) {
        return d_->failure(r);
    }
    return RtspFailure::None;
}

RtspFailure RtspSession::read(FramePtr& frame) {
    if (!d_->demuxer) {
        return RtspFailure::ConnectionFailed;
    }
    d_->arm();
    if (const int r = d_->decoder.next(frame); r < 0) {
        return d_->failure(r);
    }
    return RtspFailure::None;
}

const QString& RtspSession::codecName() const {
    return d_->decoder.codecName();
}

RtspTransport RtspSession::transport() const {
    return d_->used;
}

std::int64_t RtspSession::videoBytes() const {
    return d_->decoder.videoBytes();
}

RtspCause RtspSession::cause() const {
    return d_->cause;
}

RtspCause CauseOfError(int error) {
    switch (error) {
    case AVERROR(ECONNREFUSED):
        return RtspCause::Refused;
    case AVERROR(EHOSTUNREACH):
    case AVERROR(ENETUNREACH):
        return RtspCause::Unreachable;
    case AVERROR_HTTP_UNAUTHORIZED:
    case AVERROR_HTTP_FORBIDDEN:
        return RtspCause::Login;
    case AVERROR(ETIMEDOUT):
        return RtspCause::Timeout;
    case AVERROR_STREAM_NOT_FOUND:
    case AVERROR_HTTP_OTHER_4XX: // a server left with nothing to set up once all but video is left out
        return RtspCause::NoVideo;
    default:
        break;
    }
    return RtspCause::Unknown;
}

RtspFailure FailureOfError(int error, bool started) {
    switch (error) {
    case AVERROR_HTTP_UNAUTHORIZED:
    case AVERROR_HTTP_FORBIDDEN:
        return RtspFailure::AuthorizationRequired;
    case AVERROR(ETIMEDOUT):
        return RtspFailure::Timeout;
    case AVERROR_STREAM_NOT_FOUND:
    case AVERROR_DECODER_NOT_FOUND:
    case AVERROR_DEMUXER_NOT_FOUND:
    case AVERROR_PROTOCOL_NOT_FOUND:
    case AVERROR_INVALIDDATA:
    case AVERROR_PATCHWELCOME:
    case AVERROR_HTTP_OTHER_4XX: // e.g. nothing left to set up once everything but video is left out
    case AVERROR(ENOSYS):
        return RtspFailure::UnsupportedStream;
    case AVERROR_EOF:
        return started ? RtspFailure::StreamEnded : RtspFailure::ConnectionFailed;
    default:
        break;
    }
    return started ? RtspFailure::StreamEnded : RtspFailure::ConnectionFailed;
}

} // namespace vexa
