// Arbitrary bytes as the coded video a stream carries (H.264, H.265 or Motion JPEG, chosen by
// the first byte), read through an in-memory reader by the demuxer and run through the stream
// decoder and the picture conversion: no crash, no leak, no endless loop.
#include "viewer/rtsp/FrameConverter.h"
#include "viewer/rtsp/StreamDecoder.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

int Read(void* opaque, std::uint8_t* buffer, int wanted) {
    auto* input = static_cast<Input*>(opaque);
    const std::size_t n = std::min(static_cast<std::size_t>(wanted), input->size - input->at);
    if (n == 0) {
        return AVERROR_EOF;
    }
    std::memcpy(buffer, input->data + input->at, n);
    input->at += n;
    return static_cast<int>(n);
}

struct IoFree {
    void operator()(AVIOContext* io) const {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    vexa::SilenceFfmpegLog();
    static const char* const kFormats[] = {"h264", "hevc", "mjpeg"};
    const AVInputFormat* format = av_find_input_format(kFormats[data[0] % 3]);
    Input input{data + 1, size - 1};
    constexpr int kBufferSize = 4096;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (buffer == nullptr) {
        return 0;
    }
    std::unique_ptr<AVIOContext, IoFree> io(
        avio_alloc_context(buffer, kBufferSize, 0, &input, &Read, nullptr, nullptr));
    if (!io) {
        av_free(buffer);
        return 0;
    }
    AVFormatContext* context = avformat_alloc_context();
    if (context == nullptr) {
        return 0;
    }
    context->pb = io.get();
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    context->probesize = 65536;
    context->max_analyze_duration = 500000;
    if (avformat_open_input(&context, nullptr, format, nullptr) < 0) {
        return 0; // the library freed the context
    }
    vexa::FormatContextPtr demuxer(context);
    {
        vexa::StreamDecoder decoder;
        if (decoder.start(demuxer.get(), 1) == 0) {
            vexa::FrameConverter converter;
            vexa::FramePtr frame;
            // Every other frame shrunk, as for a grid cell; a bounded number of frames per input.
            for (int i = 0; i < 64 && decoder.next(frame) == 0; ++i) {
                const vexa::RgbPicture picture =
                    i % 2 == 0 ? converter.convert(*frame) : converter.convert(*frame, 40, 30);
                (void)picture;
                av_frame_unref(frame.get());
            }
        }
    }
    return 0;
}
