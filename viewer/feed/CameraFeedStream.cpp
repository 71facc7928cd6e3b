// Streams: an answer that is a stream of pictures keeps its connection, and the feed shows its
// newest frame at the set rate, instead of fetching again each interval.
#include "viewer/feed/CameraFeed.h"

#include "viewer/net/HttpCli.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/storage/SettingsRecord.h"
#include "viewer/util/DateTime.h"
#include "viewer/util/FileCrc.h"

namespace vexa {

THttpCli* CameraFeed::LiveStream() const {
    for (const auto& fetch : Fetches()) {
        if (fetch && !fetch->Done && fetch->Stream && fetch->Frames > 0) {
            return fetch.get();
        }
    }
    return nullptr;
}

void CameraFeed::FetchFrame(THttpCli& fetch, const QByteArray& frame) {
    if (!policy_.streamsLive) {
        // One frame is all a check needs: judged as a picture, then the connection goes.
        Judge(fetch, frame, BytesCRC32(frame));
        if (!fetch.Disposed && fetch.State != fsClosed) {
            fetch.Done = true;
            fetch.Countdown = LingerTicks;
            CloseFetch(fetch);
        }
        return;
    }
    if (fetch.Frames == 1) {
        StreamStarted(fetch);
    }
    retry_.reset();
    pacer_.SetCap(StreamFpsInUse(settings_));
    if (pacer_.Offer(frame, clock_.elapsed())) {
        ShowFrame(fetch, frame);
    } else if (!frameTimer_.isActive()) {
        frameTimer_.start(static_cast<int>(pacer_.WaitMs(clock_.elapsed())));
    }
}

void CameraFeed::StreamStarted(THttpCli& fetch) {
    knownStream_ = true;
    streamSerial_ = fetch.Serial;
    pacer_.Reset();
    rate_.Reset();
    frameTimer_.stop();
    // One connection per camera: a fetch started beside it (an interval that ran out while
    // it connected) goes.
    for (const auto& other : Fetches()) {
        if (other && other.get() != &fetch && !other->Done) {
            emit fetchText(other.get(), QStringLiteral("aborting..."));
            other->Done = true;
            // Gone with the next tick.
            other->Countdown = 0;
            CloseFetch(*other);
        }
    }
    emit fetchText(&fetch, QStringLiteral("streaming"));
}

void CameraFeed::ShowWaitingFrame() {
    const QByteArray due = pacer_.TakeDue(clock_.elapsed());
    if (due.isEmpty()) {
        if (pacer_.WaitMs(clock_.elapsed()) >= 0) {
            frameTimer_.start(static_cast<int>(pacer_.WaitMs(clock_.elapsed())));
        }
        return;
    }
    THttpCli* stream = LiveStream();
    if (stream == nullptr || stream->Serial != streamSerial_) {
        return;
    }
    ShowFrame(*stream, due);
}

void CameraFeed::ShowFrame(THttpCli& fetch, const QByteArray& frame) {
    CameraPicture picture;
    picture.jpeg = frame;
    picture.crc = BytesCRC32(frame);
    if (picture.crc == lastCrc_) {
        return;
    }
    picture.ageOffset = fetch.AgeOffset;
    picture.startTime = policy_.showsPictures ? platform::Now() : 0;
    // Auto save takes one frame per refresh interval: the first shown after it began.
    picture.autoSaves = frameSaveDue_;
    const DispatchScope scope;
    TakeNewPicture(&fetch, picture);
    if (lastCrc_ == picture.crc) {
        frameSaveDue_ = false;
    }
}

void CameraFeed::TickStream(THttpCli& stream, platform::DateTime lastTick) {
    rate_.Sample(lastTick * kSecondsPerDay, stream.Frames, stream.StreamBytes);
    emit fetchText(&stream, StreamingText(rate_));
}

bool CameraFeed::StreamEnded(THttpCli& fetch) {
    if (!fetch.Stream) {
        return false;
    }
    emit fetchText(&fetch, fetch.BodyTooLarge ? QStringLiteral("bad image") : QStringLiteral("stream closed"));
    ReconnectLater();
    return true;
}

void CameraFeed::ReconnectLater() {
    frameTimer_.stop();
    pacer_.Reset();
    RestartCountdown(retry_.next());
    LastKnownModified = 0;
}

} // namespace vexa
