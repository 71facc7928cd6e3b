#pragma once

#include <QString>

namespace vexa {

// What one of the engine's own result codes (601 and up) tells the user, as every view shows
// it; empty for an HTTP status or a code the engine does not give.
QString FetchFailureText(int status);

// The result code a connect that failed with this socket error ends its fetch with.
int ConnectFailureStatus(int socketError);

} // namespace vexa
