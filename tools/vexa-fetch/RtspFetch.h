#pragma once

#include "viewer/rtsp/RtspRequest.h"

#include <QString>

namespace vexa {

// One decoded frame of an RTSP camera, written to `output` as a JPEG when it is not empty.
// Prints what happened and the tool's usual last line; returns the tool's exit code.
int RunRtspFetch(const RtspRequest& request, const QString& output);

} // namespace vexa
