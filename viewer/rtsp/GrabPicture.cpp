#include "viewer/rtsp/GrabPicture.h"

#include "viewer/rtsp/FrameConverter.h"
#include "viewer/rtsp/RtspSession.h"

namespace vexa {

RtspGrab GrabRtspPicture(const RtspRequest& request, const std::atomic<bool>& cancel) {
    RtspGrab grab;
    RtspSession session(cancel);
    grab.failure = session.open(request);
    if (grab.failure != RtspFailure::None) {
        return grab;
    }
    grab.codec = session.codecName();
    grab.transport = session.transport();
    FramePtr frame;
    grab.failure = session.read(frame);
    if (grab.failure == RtspFailure::None) {
        FrameConverter converter;
        grab.picture = converter.convert(*frame);
        if (grab.picture.empty()) {
            grab.failure = RtspFailure::UnsupportedStream;
        }
    }
    return grab;
}

} // namespace vexa
