#pragma once

#include "tests/support/PeerProcess.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace vexa::test {

// A clip of ffmpeg's generated test pattern as MJPEG in AVI, readable by every user (VLC runs
// as nobody). Empty when ffmpeg is missing or failed.
QString MakeTestClip(const QString& folder, int width, int height, int fps, int seconds);

// ffmpeg's own HTTP server: serves exactly one client, answering HTTP/1.1 with
// `Transfer-Encoding: chunked`, then ends.
class FfmpegPeer : public PeerProcess {
public:
    // One still picture (a JPEG file) as the whole body.
    bool startStill(const QString& jpegFile);
    // The generated test pattern as a live MJPEG stream at `fps`.
    bool startStream(int width, int height, int fps, const QByteArray& contentType);
    QByteArray url() const;

private:
    QByteArray path_;
};

// VLC streaming a looped clip with its mpjpeg mux over HTTP/1.0, to several clients; run as
// nobody, since it refuses root.
class VlcPeer : public PeerProcess {
public:
    // `mime` empty: VLC's own Content-Type (application/octet-stream).
    bool start(const QString& clip, const QByteArray& mime);
    QByteArray url() const;
};

// motion re-serving another stream (its `netcam_url`) on its stream port.
class MotionPeer : public PeerProcess {
public:
    bool start(const QByteArray& sourceUrl);
    QByteArray url() const;

private:
    QTemporaryDir dir_;
};

} // namespace vexa::test
