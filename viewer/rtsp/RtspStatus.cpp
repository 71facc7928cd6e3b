/*
 * Puts a camera's status into words: a fixed phrase for the phase or failure, followed in the long
 * form by what has been measured or the wait before a retry. summary() starts from text(), which
 * takes a failed phase's words from RtspFailureText().
 */
#include "viewer/rtsp/RtspStatus.h"

#include <cmath>

namespace vexa {

QString RtspFailureText(RtspFailure failure) {
    switch (failure) {
    case RtspFailure::ConnectionFailed:
        return QStringLiteral("connection failed");
    case RtspFailure::AuthorizationRequired:
        return QStringLiteral("authorization required");
    case RtspFailure::StreamEnded:
        return QStringLiteral("stream ended");
    case RtspFailure::Timeout:
        return QStringLiteral("timeout");
    case RtspFailure::UnsupportedStream:
        return QStringLiteral("unsupported stream");
    case RtspFailure::None:
    case RtspFailure::Stopped:
        break;
    }
    return {};
}

QString RtspStatus::text() const {
    switch (phase) {
    case Phase::Connecting:
        return QStringLiteral("connecting");
    case Phase::Streaming:
        return QStringLiteral("streaming");
    case Phase::Failed:
        break;
    }
    return RtspFailureText(failure);
}

QString RtspStatus::summary() const {
    QString line = text();
    if (phase == Phase::Streaming) {
        if (!info.codec.isEmpty()) {
            line += ' ' + info.codec;
        }
        if (info.width > 0 && info.height > 0) {
            line += QStringLiteral(" %1×%2").arg(info.width).arg(info.height);
        }
        // Still 0 until the first full second has been measured, so early statuses leave the rate
        // out.
        if (info.framesPerSecond > 0) {
            // Rounded to tenths without a trailing zero: 24.97 gives 25, 12.54 gives 12.5.
            line += QStringLiteral(" %1 fps").arg(std::round(info.framesPerSecond * 10) / 10);
        }
        // The unit is chosen before rounding, so 999.6 reads 1000 kbit/s and 1849 reads 1.8
        // Mbit/s.
        if (info.kilobitsPerSecond >= 1000) {
            line += QStringLiteral(" %1 Mbit/s").arg(info.kilobitsPerSecond / 1000, 0, 'f', 1);
        } else if (info.kilobitsPerSecond > 0) {
            line += QStringLiteral(" %1 kbit/s").arg(std::lround(info.kilobitsPerSecond));
        }
    } else if (phase == Phase::Failed && retrySeconds > 0) {
        line += QStringLiteral(", again in %1 s").arg(retrySeconds);
    }
    return line;
}

} // namespace vexa
