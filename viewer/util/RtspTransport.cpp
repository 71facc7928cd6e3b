#include "viewer/util/RtspTransport.h"

namespace vexa {

QByteArray RtspTransportName(RtspTransport transport) {
    switch (transport) {
    case RtspTransport::Tcp:
        return "tcp";
    case RtspTransport::Udp:
        return "udp";
    case RtspTransport::Auto:
        break;
    }
    return "auto";
}

std::optional<RtspTransport> ParseRtspTransport(const QByteArray& word) {
    const QByteArray lower = word.trimmed().toLower();
    if (lower == "auto") {
        return RtspTransport::Auto;
    }
    if (lower == "tcp") {
        return RtspTransport::Tcp;
    }
    if (lower == "udp") {
        return RtspTransport::Udp;
    }
    return std::nullopt;
}

} // namespace vexa
