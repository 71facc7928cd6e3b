#pragma once

#include <memory>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace vexa {

// Owners of FFmpeg's objects, each freed by the library's own call.
struct AvFree {
    void operator()(AVFormatContext* p) const;
    void operator()(AVCodecContext* p) const;
    void operator()(AVFrame* p) const;
    void operator()(AVPacket* p) const;
};
using FormatContextPtr = std::unique_ptr<AVFormatContext, AvFree>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, AvFree>;
using FramePtr = std::unique_ptr<AVFrame, AvFree>;
using PacketPtr = std::unique_ptr<AVPacket, AvFree>;

// A new, empty frame (a null pointer only when memory ran out).
FramePtr NewFrame();

// FFmpeg writes its own notes to stderr, and some of them name what the user typed: nothing
// of it is wanted. Called by every entry into the libraries; does its work once.
void SilenceFfmpegLog();

} // namespace vexa
