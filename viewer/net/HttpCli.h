#pragma once

#include "platform/Clock.h"
#include "platform/Sockets.h"
#include "viewer/net/ChunkedBody.h"
#include "viewer/net/MultipartStream.h"
#include "viewer/net/TlsSession.h"
#include "viewer/net/UrlRequest.h"
#include "viewer/util/AgeText.h"

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace vexa {

class DigestMemory;
class FetchOwner;

// Where a fetch stands.
enum TFetchState : std::uint8_t {
    fsCreated = 0,        // record filled, nothing started; stays so when the socket cannot be set up
    fsResolving = 1,      // host-name lookup running
    fsConnecting = 2,     // non-blocking connect issued
    fsAwaitingHeader = 3, // connected; request being sent; response header not complete yet
    fsReceivingBody = 4,  // header complete, status below 300: body bytes go into Body
    fsRejected = 5,       // header complete, status 300 or more: further bytes are dropped
    fsClosed = 6,         // socket closed by CloseFetch
};

// Result codes in THttpCli::Status besides the HTTP status codes 100..599.
constexpr int kStatusNone = 0;             // no status line read (yet)
constexpr int kStatusClosed = 404;         // written by CloseFetch after the owner was told of the end
constexpr int kStatusNetworkDown = 601;    // lookup failed: network down
constexpr int kStatusNoSuchHost = 602;     // lookup failed: host not found, try again, no data
constexpr int kStatusUntrusted = 603;      // https: a certificate nobody vouches for, and no pin
constexpr int kStatusCertChanged = 604;    // https: a certificate other than the pinned one
constexpr int kStatusTlsFailed = 605;      // https: no secure connection (handshake, tunnel or record failed)
constexpr int kStatusHeaderTooLarge = 606; // the response header passed kMaxHeldHeader
constexpr int kStatusRefused = 607;        // every address refused the connection
constexpr int kStatusUnreachable = 608;    // no route to the host or its network
constexpr int kStatusConnectFailed = 609;  // the connect failed otherwise (ConnectError tells how)

// Owner ticks a finished or aborted fetch stays visible before it is disposed of.
constexpr int LingerTicks = 5;

// Owner ticks a pending connect may take while the lookup found other addresses: one that
// never answers must not use up the whole time-out.
constexpr int kConnectAttemptTicks = 2;

// The largest picture body taken: a longer one (declared or streamed) ends its fetch, so that a
// server sending without end cannot fill the disk before the time-out.
constexpr std::int64_t kMaxBodyBytes = std::int64_t{64} * 1024 * 1024;

// One fetch: a lookup, a connect, one GET request and one response. Allocated and owned by a
// FetchOwner (camera window or monitor entry), which disposes of it on its ticks.
struct THttpCli {
    platform::DateTime LastModified = 0;            // Last-Modified of the response; 0 = not sent or unreadable
    platform::DateTime AgeOffset = kAgeNotMeasured; // picture age at local time t is t + AgeOffset days
    platform::DateTime IfModifiedSince = 0;         // sent as If-Modified-Since; 0 = none
    platform::DateTime ServerDate = 0;              // Date of the response; 0 = not sent or unreadable
    platform::DateTime StartTime = 0;               // local creation time (camera windows; 0 for monitor entries)
    std::int64_t ContentLength = 0;                 // 0 = unknown
    std::int32_t Received = 0;                      // body bytes so far (at most kMaxBodyBytes)
    std::int32_t Countdown = 0;                     // owner ticks before the time-out, or before disposal once Done
    std::int32_t Status = kStatusNone;              // HTTP status or result code
    bool Done = false;                              // finished or aborted; waits for disposal
    std::unique_ptr<QIODevice> Body; // where the body goes (a file or memory); freed when the fetch finishes
    TFetchState State = fsCreated;
    QPointer<QObject> StatusLabel; // camera windows only; deleted with the record
    QPointer<QObject> AgeLabel;    // camera windows only; deleted with the record
    QByteArray URL;
    QByteArray Host; // host to connect to: the camera's or the proxy's
    QByteArray UserName;
    QByteArray Password;
    QString TempFile;                   // the body's file, when the owner keeps it in one
    FetchOwner* CameraWindow = nullptr; // exactly one of the two owners is set
    FetchOwner* Monitor = nullptr;
    QByteArray Request;                              // request text not sent yet
    platform::SockAddrIn Address;                    // where the connect goes (or went)
    std::vector<platform::SockAddrIn> NextAddresses; // the lookup's other addresses, tried when a connect fails
    std::int32_t AttemptTicks = 0;                   // owner ticks the pending connect has taken
    int ConnectError = 0;                            // socket error of the last failed connect; 0 = none
    std::uint64_t Serial = 0;                        // unique per started fetch, for steps that come later
    std::uint16_t Port = 80;
    std::int32_t LookupMsg = 0; // message number of the pending lookup; 0 = none
    platform::SocketHandle Socket = platform::kInvalidSocket;
    std::unique_ptr<char[]> Held; // an incomplete response header
    std::int32_t HeldLen = 0;
    bool BodyTooLarge = false;            // the body passed kMaxBodyBytes: the fetch ended, TempFile is gone
    bool BodyMalformed = false;           // the body's framing broke: the fetch ended, TempFile is gone
    std::unique_ptr<ChunkedBody> Chunked; // the answer came chunked: its body is decoded on the way in

    // Streams: an answer of many pictures, told by its Content-Type or, for
    // application/octet-stream, by its first bytes. Its pictures are handed to the owner one by
    // one (FetchFrame) and never stored in Body; the fetch stays open until the stream ends.
    QByteArray ContentType;                  // the answer's Content-Type as it came
    std::unique_ptr<MultipartStream> Stream; // set once the answer is known to be a stream
    bool StreamUnsure = false;               // the first body bytes decide; held in Sniffed until then
    QByteArray Sniffed;
    std::int64_t StreamBytes = 0;   // stream bytes so far (decoded, if chunked)
    std::int32_t Frames = 0;        // pictures handed to the owner so far
    std::int32_t FrameTimeout = 30; // owner ticks a stream may go without a picture

    // https only. The request waits in Request until the certificate is trusted; what goes to
    // the socket waits in Outgoing (the proxy tunnel's request, then TLS records).
    enum class SecurePhase : std::uint8_t { Off, Tunnel, Handshake, Ready };
    SecurePhase Secure = SecurePhase::Off;
    bool ViaTunnel = false;          // https through the proxy: CONNECT first
    QByteArray TunnelRequest;        // the CONNECT request
    QByteArray ServerName;           // the camera's host, which its certificate must name
    std::unique_ptr<TlsSession> Tls; // from the connect on
    QByteArray PinnedFingerprint;    // the camera's trusted certificate, if the user chose one
    QByteArray PeerFingerprint;      // the server's certificate, once the handshake is done
    QByteArray Outgoing;             // bytes for the socket not sent yet
    QByteArray Incoming;             // tunnel answer so far, then decrypted bytes not handled yet
    bool Disposed = false;           // set when the owner let go of the record; it is freed soon after

    // Digest: the request as composed, before its tail, and the header of a 401 as it came
    // (the challenge's nonce is case-sensitive; the reader lower-cases its copy).
    QByteArray FirstRequest;
    QByteArray RawHeader;
    bool DigestTried = false;      // one answer to a challenge per fetch
    DigestMemory* Digest{};        // the owner's memory of its camera's challenge; none without an owner
    bool DigestFromMemory = false; // the request answers the remembered challenge, with no Basic line

    // Redirects, only for cameras that ask for them.
    bool FollowRedirects = false;
    int Redirects = 0;  // followed so far in this fetch
    ProxySetting Proxy; // as the fetch started, for the next hop

    bool IsSecure() const { return Secure != SecurePhase::Off; }
};

} // namespace vexa
