#include "viewer/rtsp/AvHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <mutex>

namespace vexa {

void AvFree::operator()(AVFormatContext* p) const {
    avformat_close_input(&p);
}

void AvFree::operator()(AVCodecContext* p) const {
    avcodec_free_context(&p);
}

void AvFree::operator()(AVFrame* p) const {
    av_frame_free(&p);
}

void AvFree::operator()(AVPacket* p) const {
    av_packet_free(&p);
}

FramePtr NewFrame() {
    return FramePtr(av_frame_alloc());
}

void SilenceFfmpegLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

} // namespace vexa
