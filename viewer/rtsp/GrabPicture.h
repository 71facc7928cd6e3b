#pragma once

#include "viewer/imaging/RgbPicture.h"
#include "viewer/rtsp/RtspRequest.h"
#include "viewer/rtsp/RtspStatus.h"

#include <atomic>

namespace vexa {

struct RtspGrab {
    RgbPicture picture;
    RtspFailure failure = RtspFailure::None;
    QString codec;
    RtspTransport transport = RtspTransport::Tcp; // the one that carried the stream
};

// Opens the camera, decodes one frame, closes the camera: blocking, bounded by the request's
// time-out and by `cancel`.
RtspGrab GrabRtspPicture(const RtspRequest& request, const std::atomic<bool>& cancel);

} // namespace vexa
