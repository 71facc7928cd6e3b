#pragma once

#include "viewer/net/HttpCli.h"

namespace vexa {

// Before a plain http fetch with credentials connects: when its owner remembers a Digest
// challenge from the camera, the request answers it at once and carries no Basic line.
void AnswerRememberedDigest(THttpCli& fetch);

// After a 401: when the fetch has credentials, has not answered a challenge yet and the
// header holds a Digest challenge it can answer (SHA-256 preferred over MD5), drops the
// connection, forgets the 401 and connects again with the answer; the owner remembers the
// challenge for its later requests. A 401 without one to a request that answered a remembered
// challenge makes the owner forget it and asks once more as for a camera that never
// challenged. True when it asked again; the fetch then goes on as if the first answer had
// never come.
bool RetryWithDigest(THttpCli& fetch);

} // namespace vexa
