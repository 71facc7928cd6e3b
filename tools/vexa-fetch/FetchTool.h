#pragma once

#include "viewer/rtsp/RtspRequest.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace vexa {

// What an rtsp:// or rtsps:// address is handed to: returns the tool's exit code.
using RtspFetchRunner = std::function<int(const RtspRequest& request, const QString& output)>;

// Runs `vexa-fetch [options] URL` on the running event loop's thread: 0 when the fetch
// finished, 1 on time-out, 2 on bad arguments. RTSP addresses go to `rtsp`, which takes one
// decoded frame.
int RunFetchTool(const QStringList& arguments, const RtspFetchRunner& rtsp);

} // namespace vexa
