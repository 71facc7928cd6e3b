#include "viewer/dialogs/RtspTrial.h"

#include "viewer/rtsp/RtspAddress.h"
#include "viewer/rtsp/RtspSource.h"

namespace vexa {
namespace {

// The frame is converted only to see that it can be: small is enough.
constexpr int kCheckSide = 64;

QString WithHint(const QString& status, const QString& hint) {
    return status + QStringLiteral(" — ") + hint;
}

QString TransportText(RtspTransport transport) {
    return transport == RtspTransport::Udp ? QStringLiteral("UDP") : QStringLiteral("TCP");
}

} // namespace

QString RtspTrialText(const RtspTrialResult& r) {
    if (r.ok()) {
        const QString codec = r.info.codec.isEmpty() ? QStringLiteral("video") : r.info.codec;
        return QStringLiteral("%1 stream, %2 × %3 pixels, over %4; the camera window shows it live.")
            .arg(codec)
            .arg(r.info.width)
            .arg(r.info.height)
            .arg(TransportText(r.info.transport));
    }
    const QString status = RtspFailureText(r.failure);
    switch (r.cause) {
    case RtspCause::Refused:
        return WithHint(status, QStringLiteral("nothing takes connections at this port. Check the port number in the "
                                               "address (mostly 554), and that the camera is on."));
    case RtspCause::NoSuchHost:
        return WithHint(status, QStringLiteral("the server's name does not resolve. Check its spelling."));
    case RtspCause::Unreachable:
        return WithHint(status, QStringLiteral("there is no route to the camera's network."));
    case RtspCause::Login:
        return WithHint(status, r.loginGiven ? QStringLiteral("the camera refused the user name or password.")
                                             : QStringLiteral("the camera wants a user name and password; type "
                                                              "them below."));
    case RtspCause::NoVideo:
        return WithHint(status, QStringLiteral("the camera offers no video track at this address. Check the stream's "
                                               "path in the camera's manual."));
    case RtspCause::Timeout:
        if (r.chosen == RtspTransport::Udp) {
            return WithHint(status, QStringLiteral("no answer within %1 seconds. Over UDP a firewall may drop the "
                                                   "pictures: try TCP.")
                                        .arg(r.timeoutSeconds));
        }
        return WithHint(status, QStringLiteral("no answer within %1 seconds: the camera may be off, or something on "
                                               "the way drops the connection.")
                                    .arg(r.timeoutSeconds));
    case RtspCause::Unknown:
        break;
    }
    switch (r.failure) {
    case RtspFailure::AuthorizationRequired:
        return WithHint(status, QStringLiteral("the camera refused the user name or password."));
    case RtspFailure::Timeout:
        return WithHint(status, QStringLiteral("no answer within %1 seconds.").arg(r.timeoutSeconds));
    case RtspFailure::UnsupportedStream:
        return WithHint(status, QStringLiteral("the answer is no video stream the viewer can decode. Is this the "
                                               "camera's RTSP address and port?"));
    case RtspFailure::StreamEnded:
        return WithHint(status, QStringLiteral("the camera ended the stream before its first picture."));
    case RtspFailure::ConnectionFailed:
    case RtspFailure::None:
    case RtspFailure::Stopped:
        break;
    }
    return WithHint(RtspFailureText(RtspFailure::ConnectionFailed), QStringLiteral("the camera could not be reached."));
}

RtspTrial::RtspTrial(QObject* parent) : QObject(parent) {}

RtspTrial::~RtspTrial() = default;

void RtspTrial::Start(const RtspRequest& request) {
    Cancel();
    pending_ = RtspTrialResult{};
    pending_.loginGiven = !request.user.isEmpty() || RtspAddressForDisplay(request.url) != request.url;
    pending_.chosen = request.transport;
    pending_.timeoutSeconds = request.timeoutSeconds;
    source_ = std::make_unique<RtspSource>(request, RtspSource::Mode::SingleFrame);
    connect(source_.get(), &RtspSource::finished, this, &RtspTrial::SourceFinished);
    source_->start();
}

void RtspTrial::Cancel() {
    // Ends the worker's network calls at once (one in a name lookup ends alone later).
    source_.reset();
}

void RtspTrial::SourceFinished() {
    if (!source_) {
        return;
    }
    const RtspStatus& status = source_->status();
    RtspTrialResult result = pending_;
    result.info = status.info;
    // The frame must also convert into a picture, as a camera window would show it.
    if (source_->takePicture(kCheckSide, kCheckSide).empty()) {
        result.failure = status.failure == RtspFailure::None ? RtspFailure::UnsupportedStream : status.failure;
        result.cause = status.cause;
    }
    // Inside the source's own signal: it goes once the signal is over.
    source_.release()->deleteLater();
    emit finished(result);
}

} // namespace vexa
