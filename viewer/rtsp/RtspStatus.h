#pragma once

#include "viewer/util/RtspTransport.h"

#include <QString>

namespace vexa {

// Why a stream is not delivering pictures.
enum class RtspFailure {
    None,
    ConnectionFailed,      // no server, refused, or it broke off before the stream started
    AuthorizationRequired, // the server wants (other) credentials
    StreamEnded,           // the server ended a stream that was running
    Timeout,               // the server fell silent for longer than the fetch time-out
    UnsupportedStream,     // no video, an unknown codec, or answers that are not RTSP
    Stopped,               // the viewer closed it
};

// What lies behind a failure, where it can be told: finer than the status texts, for the hints
// of a trial.
enum class RtspCause {
    Unknown,
    Refused,     // nothing listens at the port
    NoSuchHost,  // the host name does not resolve
    Unreachable, // no route to the host or its network
    NoVideo,     // the stream has no video track
    Login,       // the server refused the credentials, or wanted some
    Timeout,     // the server fell silent
};

// The status text of a failure ("connection failed", "authorization required", "stream ended",
// "timeout", "unsupported stream"); empty for None and Stopped.
QString RtspFailureText(RtspFailure failure);

// What is known of a running stream.
struct RtspStreamInfo {
    QString codec; // "H.264", "H.265", "MJPEG", or the decoder's own name
    int width = 0;
    int height = 0;
    double framesPerSecond = 0;                   // measured over the last second or so
    double kilobitsPerSecond = 0;                 // compressed video data, likewise
    RtspTransport transport = RtspTransport::Tcp; // what carries the media
};

struct RtspStatus {
    enum class Phase { Connecting, Streaming, Failed };
    Phase phase = Phase::Connecting;
    RtspFailure failure = RtspFailure::None;
    RtspCause cause = RtspCause::Unknown; // Failed
    RtspStreamInfo info;
    int retrySeconds = 0; // Failed: when the next attempt starts; 0 when none follows

    // "connecting", "streaming", or the failure's text.
    QString text() const;
    // The text with what is known: "streaming H.264 1280×720 25 fps 1.8 Mbit/s".
    QString summary() const;
};

} // namespace vexa
