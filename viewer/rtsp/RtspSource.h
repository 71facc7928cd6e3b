#pragma once

#include "viewer/imaging/ScreenPicture.h"
#include "viewer/imaging/VideoFrame.h"
#include "viewer/rtsp/AvHandles.h"
#include "viewer/rtsp/FrameConverter.h"
#include "viewer/rtsp/RtspRequest.h"
#include "viewer/rtsp/RtspStatus.h"

#include <QObject>
#include <cstdint>
#include <memory>

namespace vexa {

// An RTSP camera as a source of pictures for the user-interface thread. A worker thread of its
// own connects, demuxes and decodes, and reconnects after a failure with a growing delay; the
// newest decoded frame waits for the view, and a frame the view did not take in time is
// dropped for the next. Only a frame that is taken is converted, at the size the view asks for.
// Nothing here ever waits for the network: stopping or destroying the source ends the worker's
// network calls at once.
class RtspSource : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Stream,     // runs until stopped, reconnecting after failures
        SingleFrame // one frame (or one failure), then finished(); no reconnect
    };

    explicit RtspSource(RtspRequest request, Mode mode = Mode::Stream, QObject* parent = nullptr);
    ~RtspSource() override;

    // Starts the worker; a second call while it runs does nothing.
    void start();
    // Ends the worker without waiting for the network; no signal follows. False when the worker
    // was busy in a call that cannot be interrupted (a host name lookup) and left to end alone.
    bool stop();
    bool running() const;

    // The newest frame as a picture, shrunk to fit into fitWidth × fitHeight when given; an
    // empty picture when no frame waits.
    ScreenPicture takePicture(int fitWidth = 0, int fitHeight = 0);
    // The newest frame as it was decoded, to be converted (shrunk the same way) only where it is
    // shown; null when no frame waits. It may outlive the source.
    std::shared_ptr<const VideoFrame> takeFrame(int fitWidth = 0, int fitHeight = 0);
    bool hasFrame() const;

    const RtspStatus& status() const { return status_; }
    // Frames decoded, and frames replaced by a newer one before the view took them.
    std::uint64_t decodedFrames() const;
    std::uint64_t droppedFrames() const;

signals:
    // A frame waits; sent once until it has been taken.
    void frameReady();
    void statusChanged(const vexa::RtspStatus& status);
    // SingleFrame: the frame is waiting, or the attempt failed (see status()).
    void finished();

private:
    struct Shared;
    void onStatus(const RtspStatus& status);
    FramePtr takePending();

    RtspRequest request_;
    Mode mode_;
    std::shared_ptr<Shared> shared_;
    // Shared with the frames handed out, which convert on this thread too.
    std::shared_ptr<FrameConverter> converter_ = std::make_shared<FrameConverter>();
    RtspStatus status_;
    std::uint64_t generation_ = 0;
};

// Frames decoded, and conversions of frames into pictures (a frame converted each time it is
// painted counts each time), by every source of the process so far: a benchmark tells from
// them that frames nobody showed were never converted.
std::uint64_t RtspFramesDecoded();
std::uint64_t RtspFramesConverted();

} // namespace vexa
