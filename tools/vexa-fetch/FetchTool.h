#pragma once

#include <QStringList>

namespace vexa {

// Runs `vexa-fetch [options] URL` on the running event loop's thread: 0 when the fetch
// finished, 1 on time-out, 2 on bad arguments. RTSP addresses take one decoded frame.
int RunFetchTool(const QStringList& arguments);

} // namespace vexa
