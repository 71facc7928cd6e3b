#include "tests/support/StreamPeers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vexa::test {
namespace {

QString Ffmpeg() {
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"), {"/usr/bin", "/bin"});
}

// True once a GET of `path` on 127.0.0.1:port brings `needle` within a second.
bool Answers(quint16 port, const QByteArray& path, const QByteArray& needle) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray got;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) == 0) {
        const QByteArray request = "GET " + path + " HTTP/1.0\r\n\r\n";
        if (::send(s, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL) == request.size()) {
            QElapsedTimer clock;
            clock.start();
            char buffer[4096];
            pollfd p{s, POLLIN, 0};
            while (clock.elapsed() < 1000 && !got.contains(needle) && ::poll(&p, 1, 100) >= 0) {
                if ((p.revents & POLLIN) != 0) {
                    const ssize_t n = ::recv(s, buffer, sizeof(buffer), 0);
                    if (n <= 0) {
                        break;
                    }
                    got.append(buffer, n);
                }
            }
        }
    }
    ::close(s);
    return got.contains(needle);
}

} // namespace

QString MakeTestClip(const QString& folder, int width, int height, int fps, int seconds) {
    const QString clip = QDir(folder).filePath(QStringLiteral("clip.avi"));
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(Ffmpeg(), {"-v", "error", "-y", "-f", "lavfi", "-i",
                            QStringLiteral("testsrc=size=%1x%2:rate=%3").arg(width).arg(height).arg(fps), "-t",
                            QString::number(seconds), "-c:v", "mjpeg", "-q:v", "5", clip});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        return {};
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                      QFileDevice::ExeGroup);
    QFile::setPermissions(clip, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                    QFileDevice::ReadGroup);
    return clip;
}

bool FfmpegPeer::startStill(const QString& jpegFile) {
    path_ = "/still.jpg";
    return launch(
        QStringLiteral("ffmpeg"),
        [&](quint16 port) {
            return QStringList{"-v",
                               "error",
                               "-i",
                               jpegFile,
                               "-c",
                               "copy",
                               "-f",
                               "image2pipe",
                               "-listen",
                               "1",
                               QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QString::fromLatin1(path_))};
        },
        Probe::ListenTable);
}

bool FfmpegPeer::startStream(int width, int height, int fps, const QByteArray& contentType) {
    path_ = "/stream.mjpg";
    return launch(
        QStringLiteral("ffmpeg"),
        [&](quint16 port) {
            return QStringList{"-v",
                               "error",
                               "-re",
                               "-f",
                               "lavfi",
                               "-i",
                               QStringLiteral("testsrc=size=%1x%2:rate=%3").arg(width).arg(height).arg(fps),
                               "-c:v",
                               "mjpeg",
                               "-q:v",
                               "5",
                               "-f",
                               "mpjpeg",
                               "-content_type",
                               QString::fromLatin1(contentType),
                               "-listen",
                               "1",
                               QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QString::fromLatin1(path_))};
        },
        Probe::ListenTable);
}

QByteArray FfmpegPeer::url() const {
    return "http://127.0.0.1:" + QByteArray::number(port()) + path_;
}

bool VlcPeer::start(const QString& clip, const QByteArray& mime) {
    runAsNobody();
    return launch(QStringLiteral("cvlc"), [&](quint16 port) {
        const QString access =
            mime.isEmpty() ? QStringLiteral("http") : QStringLiteral("http{mime=%1}").arg(QString::fromLatin1(mime));
        return QStringList{
            "-q",
            "--no-audio",
            "--loop",
            // Without it VLC closes every client's stream each time the clip starts over.
            "--sout-keep",
            clip,
            "--sout",
            QStringLiteral("#standard{access=%1,mux=mpjpeg,dst=127.0.0.1:%2/stream.mjpg}").arg(access).arg(port)};
    });
}

QByteArray VlcPeer::url() const {
    return "http://127.0.0.1:" + QByteArray::number(port()) + "/stream.mjpg";
}

bool MotionPeer::start(const QByteArray& sourceUrl) {
    const bool started = launch(QStringLiteral("motion"), [&](quint16 port) {
        const QString conf = dir_.filePath(QStringLiteral("motion.conf"));
        QFile file(conf);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write("daemon off\nsetup_mode off\nlog_level 1\n"
                       "target_dir " +
                       dir_.path().toLocal8Bit() +
                       "\n"
                       "netcam_url " +
                       sourceUrl +
                       "\n"
                       "stream_port " +
                       QByteArray::number(port) +
                       "\n"
                       "stream_localhost on\nstream_maxrate 25\nwebcontrol_port 0\n"
                       "picture_output off\nmovie_output off\n");
        }
        return QStringList{"-n", "-c", conf};
    });
    if (!started) {
        return false;
    }
    // motion listens at once but serves pictures only once its source has given one.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000 && running()) {
        if (Answers(port(), "/", "image/jpeg")) {
            return true;
        }
        QThread::msleep(200);
    }
    return false;
}

QByteArray MotionPeer::url() const {
    return "http://127.0.0.1:" + QByteArray::number(port()) + "/";
}

} // namespace vexa::test
