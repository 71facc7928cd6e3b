#pragma once

#include "viewer/rtsp/AvHandles.h"
#include "viewer/rtsp/RtspRequest.h"
#include "viewer/rtsp/RtspStatus.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace vexa {

// One connection to an RTSP camera, used on one thread, calls blocking. Every network step is
// bounded: it ends with Timeout when the server stays silent for the request's time-out, and
// with Stopped as soon as `cancel` turns true (checked many times a second while waiting).
class RtspSession {
public:
    explicit RtspSession(const std::atomic<bool>& cancel);
    ~RtspSession();
    RtspSession(const RtspSession&) = delete;
    RtspSession& operator=(const RtspSession&) = delete;

    // Connects, sets the stream up (TCP first for Auto, UDP when the server refuses TCP) and
    // opens the video decoder.
    RtspFailure open(const RtspRequest& request);
    // The next decoded frame.
    RtspFailure read(FramePtr& frame);

    // Valid after a successful open.
    const QString& codecName() const;
    RtspTransport transport() const;
    std::int64_t videoBytes() const;
    // What lies behind the last failure, where it can be told.
    RtspCause cause() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// The failure an FFmpeg error code stands for; `started` says whether frames had come, which
// tells a stream that ended from one that never began.
RtspFailure FailureOfError(int error, bool started);
RtspCause CauseOfError(int error);

} // namespace vexa
