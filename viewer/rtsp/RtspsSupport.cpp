// Apart from the address rules, which need no video library: a program that only tells an RTSP
// address from others links none.
#include "viewer/rtsp/RtspAddress.h"

extern "C" {
#include <libavformat/avio.h>
}

#include <cstring>

namespace vexa {

bool RtspsSupported() {
    void* opaque = nullptr;
    while (const char* name = avio_enum_protocols(&opaque, 0)) {
        if (std::strcmp(name, "tls") == 0) {
            return true;
        }
    }
    return false;
}

} // namespace vexa
