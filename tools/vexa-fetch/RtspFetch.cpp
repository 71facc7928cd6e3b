#include "tools/vexa-fetch/RtspFetch.h"

#include "viewer/imaging/JpegCodec.h"
#include "viewer/rtsp/GrabPicture.h"

#include <QSaveFile>
#include <atomic>
#include <cstdio>

namespace vexa {
namespace {

// The status the last line gives: what an HTTP camera would have answered in the same case.
int StatusOf(RtspFailure failure) {
    switch (failure) {
    case RtspFailure::None:
        return 200;
    case RtspFailure::AuthorizationRequired:
        return 401;
    default:
        break;
    }
    return 0;
}

} // namespace

int RunRtspFetch(const RtspRequest& request, const QString& output) {
    const std::atomic<bool> never{false};
    const RtspGrab grab = GrabRtspPicture(request, never);
    QByteArray jpeg;
    QString outcome;
    if (grab.failure == RtspFailure::None) {
        std::printf("stream %s %d×%d over %s\n", qPrintable(grab.codec), grab.picture.width, grab.picture.height,
                    RtspTransportName(grab.transport).constData());
        jpeg = EncodeJpeg(grab.picture, kStreamFrameQuality);
        if (!output.isEmpty()) {
            QSaveFile file(output);
            if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() ||
                !file.commit()) {
                outcome = QStringLiteral("%1 left as it was: cannot write it").arg(output);
            }
        }
    } else {
        const QString reason = RtspFailureText(grab.failure);
        std::printf("%s\n", qPrintable(reason));
        if (!output.isEmpty()) {
            outcome = QStringLiteral("%1 left as it was: %2").arg(output, reason);
        }
    }
    const int status = StatusOf(grab.failure);
    if (outcome.isEmpty()) {
        std::printf("status %d bytes %lld\n", status, static_cast<long long>(jpeg.size()));
    } else {
        std::printf("status %d bytes %lld; %s\n", status, static_cast<long long>(jpeg.size()), qPrintable(outcome));
    }
    std::fflush(stdout);
    return grab.failure == RtspFailure::Timeout ? 1 : 0;
}

} // namespace vexa
