#include "tests/support/RtspPeers.h"

#include <QFile>
#include <QProcess>

namespace vexa::test {

QStringList GstRtspPeer::arguments(quint16 port) const {
    QStringList args{QStringLiteral(VEXA_TEST_SUPPORT_DIR "/rtsp_server.py"),
                     "--port",
                     QString::number(port),
                     "--codec",
                     options_.codec,
                     "--size",
                     options_.size,
                     "--fps",
                     QString::number(options_.fps),
                     "--protocols",
                     options_.protocols,
                     "--pattern",
                     options_.pattern};
    if (!options_.user.isEmpty()) {
        args << "--user" << QString::fromUtf8(options_.user) << "--password" << QString::fromUtf8(options_.password)
             << "--auth" << options_.auth;
    }
    if (options_.resizeAfter > 0) {
        args << "--resize-after" << QString::number(options_.resizeAfter) << "--resize-to" << options_.resizeTo;
    }
    if (options_.clock) {
        args << "--clock";
    }
    if (options_.corrupt > 0) {
        args << "--corrupt" << QString::number(options_.corrupt);
    }
    return args;
}

// The Debian interpreter: it has the GObject bindings, which another python3 on PATH may lack.
bool GstRtspPeer::start() {
    return launch(
        QStringLiteral("/usr/bin/python3"), [this](quint16 port) { return arguments(port); }, Probe::ReadyLine);
}

bool GstRtspPeer::restart() {
    return relaunch(
        QStringLiteral("/usr/bin/python3"), [this](quint16 port) { return arguments(port); }, Probe::ReadyLine);
}

QByteArray GstRtspPeer::url() const {
    return "rtsp://127.0.0.1:" + QByteArray::number(port()) + "/test";
}

bool VlcRtspPeer::start() {
    if (!dir_.isValid()) {
        return false;
    }
    // Long: at each end of the loop VLC says goodbye to every client and opens its port anew.
    const QString clip = dir_.filePath(QStringLiteral("clip.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=10",
                                            "-t", "60", "-c:v", "libx264", "-g", "10", "-pix_fmt", "yuv420p", clip});
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0) {
        return false;
    }
    // VLC refuses to run as root: then it runs as nobody, who must be able to read the clip.
    QFile::setPermissions(dir_.path(), QFile::permissions(dir_.path()) | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(clip, QFile::permissions(clip) | QFile::ReadOther);
    runAsNobody();
    return launch(QStringLiteral("cvlc"), [&](quint16 port) {
        return QStringList{"-q", "--loop", clip, "--sout",
                           QStringLiteral("#rtp{sdp=rtsp://127.0.0.1:%1/test}").arg(port)};
    });
}

QByteArray VlcRtspPeer::url() const {
    return "rtsp://127.0.0.1:" + QByteArray::number(port()) + "/test";
}

AnyRtspPeer::AnyRtspPeer(const QString& kind) {
    if (kind == QLatin1String("vlc")) {
        vlc_ = std::make_unique<VlcRtspPeer>();
    } else {
        gst_ = std::make_unique<GstRtspPeer>(GstRtspPeer::Options{});
    }
}

AnyRtspPeer::~AnyRtspPeer() = default;

bool AnyRtspPeer::start() {
    return vlc_ ? vlc_->start() : gst_->start();
}

QByteArray AnyRtspPeer::url() const {
    return vlc_ ? vlc_->url() : gst_->url();
}

QString AnyRtspPeer::error() const {
    return vlc_ ? vlc_->error() : gst_->error();
}

} // namespace vexa::test
