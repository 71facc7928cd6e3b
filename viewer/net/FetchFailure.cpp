#include "viewer/net/FetchFailure.h"

#include "platform/Sockets.h"
#include "viewer/net/HttpCli.h"

namespace vexa {

QString FetchFailureText(int status) {
    switch (status) {
    case kStatusNetworkDown:
        return QStringLiteral("no internet");
    case kStatusNoSuchHost:
        return QStringLiteral("bad URL server");
    case kStatusUntrusted:
        return QStringLiteral("untrusted certificate");
    case kStatusCertChanged:
        return QStringLiteral("certificate changed");
    case kStatusTlsFailed:
        return QStringLiteral("secure connection failed");
    case kStatusHeaderTooLarge:
        return QStringLiteral("header too large");
    case kStatusRefused:
        return QStringLiteral("connection refused");
    case kStatusUnreachable:
        return QStringLiteral("host unreachable");
    case kStatusConnectFailed:
        return QStringLiteral("cannot connect");
    default:
        return {};
    }
}

int ConnectFailureStatus(int socketError) {
    switch (socketError) {
    case platform::WSAECONNREFUSED:
        return kStatusRefused;
    case platform::WSAEHOSTUNREACH:
    case platform::WSAENETUNREACH:
        return kStatusUnreachable;
    default:
        return kStatusConnectFailed;
    }
}

} // namespace vexa
