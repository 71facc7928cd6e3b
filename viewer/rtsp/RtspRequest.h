#pragma once

#include "viewer/util/RtspTransport.h"

#include <QByteArray>

namespace vexa {

// What opening an RTSP camera takes.
struct RtspRequest {
    QByteArray url; // rtsp:// or rtsps://, possibly with its own user:password@
    QByteArray user;
    QByteArray password;
    RtspTransport transport = RtspTransport::Auto;
    int timeoutSeconds = 30; // the longest any single network step may stay silent
    int decoderThreads = 1;  // 0: as many as the decoder likes
};

} // namespace vexa
