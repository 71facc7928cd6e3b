#pragma once

#include "tests/support/PeerProcess.h"

#include <QTemporaryDir>
#include <memory>

namespace vexa::test {

// GStreamer's RTSP server on 127.0.0.1 with a test picture (tests/support/rtsp_server.py).
class GstRtspPeer : public PeerProcess {
public:
    struct Options {
        QString codec = QStringLiteral("h264"); // h264, h265, mjpeg, or audio (no video track)
        QString size = QStringLiteral("320x240");
        int fps = 10;
        QString protocols = QStringLiteral("all"); // all, tcp, udp
        QByteArray user;                           // set: the stream needs these credentials
        QByteArray password;
        QString auth = QStringLiteral("basic"); // or digest
        double resizeAfter = 0;                 // seconds of stream until it changes to resizeTo
        QString resizeTo = QStringLiteral("480x360");
        double corrupt = 0;                        // chance of each coded byte being damaged
        QString pattern = QStringLiteral("smpte"); // still colour bars; "ball" moves
        bool clock = false;                        // the time of day over the picture
    };

    explicit GstRtspPeer(Options options) : options_(std::move(options)) {}
    bool start();
    // Stops and starts the server on the same port.
    bool restart();
    QByteArray url() const;

private:
    QStringList arguments(quint16 port) const;
    Options options_;
};

// VLC's RTSP output of a minute-long H.264 clip made with ffmpeg at test time, looped. It carries the media
// over UDP only and refuses TCP with 461.
class VlcRtspPeer : public PeerProcess {
public:
    bool start();
    QByteArray url() const;

private:
    QTemporaryDir dir_;
};

// Either server, for the tests that run against both: "gstreamer" (TCP and UDP, a still test
// picture) or "vlc" (UDP only). Both send 320x240 H.264.
class AnyRtspPeer {
public:
    explicit AnyRtspPeer(const QString& kind);
    ~AnyRtspPeer();
    bool start();
    QByteArray url() const;
    QString error() const;

private:
    std::unique_ptr<GstRtspPeer> gst_;
    std::unique_ptr<VlcRtspPeer> vlc_;
};

} // namespace vexa::test
