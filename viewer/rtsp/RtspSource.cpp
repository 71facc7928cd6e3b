#include "viewer/rtsp/RtspSource.h"

#include "viewer/rtsp/RtspSession.h"
#include "viewer/util/RetryDelay.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QMetaObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vexa {

using Clock = std::chrono::steady_clock;

namespace {

std::atomic<std::uint64_t> gDecoded{0};
std::atomic<std::uint64_t> gConverted{0};

// A frame in the decoder's layout until a view converts it, at the size fitted when it was
// taken. Holding it keeps one of the decoder's own buffers, which the decoder reuses once the
// frame goes.
class DecodedFrame final : public VideoFrame {
public:
    DecodedFrame(FramePtr frame, int width, int height, std::shared_ptr<FrameConverter> converter)
        : VideoFrame(width, height), frame_(std::move(frame)), converter_(std::move(converter)) {}

protected:
    bool Convert(std::uint8_t* rows, int stride) const override {
        gConverted.fetch_add(1, std::memory_order_relaxed);
        return converter_->convertInto(*frame_, width(), height(), rows, stride);
    }
    bool ExactRows() const override { return width() % FrameConverter::kExactWidthStep == 0; }

private:
    FramePtr frame_;
    std::shared_ptr<FrameConverter> converter_;
};

} // namespace

// What the worker and the source share. The worker keeps it alive for as long as it runs, so a
// source may go while a worker still finishes its last library call.
struct RtspSource::Shared {
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable wake;  // ends the wait before a reconnect
    std::condition_variable ended; // the worker finished
    RtspSource* owner = nullptr;   // null once the source stopped listening
    FramePtr pending;
    bool announced = false;
    bool done = false;
    std::uint64_t decoded = 0;
    std::uint64_t dropped = 0;
    std::thread worker;

    std::uint64_t generation = 0; // the source's start this worker belongs to

    // Runs `call(source)` on the source's thread, if by then the source still listens to this
    // worker (it may have been stopped, restarted or destroyed in between).
    template <typename Call>
    void post(Call call) {
        std::lock_guard lock(mutex);
        postLocked(std::move(call));
    }

    template <typename Call>
    void postLocked(Call call) {
        if (owner == nullptr) {
            return;
        }
        RtspSource* source = owner;
        QMetaObject::invokeMethod(
            source,
            [source, call = std::move(call), generation = generation] {
                if (source->shared_ && source->shared_->generation == generation) {
                    call(*source);
                }
            },
            Qt::QueuedConnection);
    }

    void postStatus(const RtspStatus& status) {
        post([status](RtspSource& source) { source.onStatus(status); });
    }

    void deliver(FramePtr frame) {
        std::lock_guard lock(mutex);
        ++decoded;
        gDecoded.fetch_add(1, std::memory_order_relaxed);
        if (pending) {
            ++dropped;
        }
        pending = std::move(frame);
        if (!announced) {
            announced = true;
            postLocked([](RtspSource& source) { emit source.frameReady(); });
        }
    }

    // Marks the worker done before the source hears of it, so running() is false by then.
    void finish(bool single) {
        std::lock_guard lock(mutex);
        done = true;
        ended.notify_all();
        if (single) {
            postLocked([](RtspSource& source) { emit source.finished(); });
        }
    }
};

namespace {

// Streams until a failure; returns it. Keeps the status rows up to date about once a second.
template <typename Shared>
RtspFailure Stream(Shared& shared, RtspSession& session, bool single, RetryDelay& delay) {
    RtspStatus status;
    status.phase = RtspStatus::Phase::Streaming;
    status.info.codec = session.codecName();
    status.info.transport = session.transport();
    auto windowStart = Clock::now();
    std::int64_t windowBytes = session.videoBytes();
    int windowFrames = 0;
    bool first = true;
    for (;;) {
        FramePtr frame;
        if (const RtspFailure failure = session.read(frame); failure != RtspFailure::None) {
            return failure;
        }
        const bool resized = frame->width != status.info.width || frame->height != status.info.height;
        status.info.width = frame->width;
        status.info.height = frame->height;
        ++windowFrames;
        const auto now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - windowStart).count();
        if (seconds >= 1.0) {
            status.info.framesPerSecond = windowFrames / seconds;
            status.info.kilobitsPerSecond = (session.videoBytes() - windowBytes) * 8 / 1000.0 / seconds;
            windowStart = now;
            windowBytes = session.videoBytes();
            windowFrames = 0;
            shared.postStatus(status);
        } else if (first || resized) {
            shared.postStatus(status); // before the frame, so a view sees it with the frame's status
        }
        shared.deliver(std::move(frame));
        if (first) {
            delay.reset();
            first = false;
        }
        if (single) {
            return RtspFailure::None;
        }
    }
}

} // namespace

RtspSource::RtspSource(RtspRequest request, Mode mode, QObject* parent)
    : QObject(parent), request_(std::move(request)), mode_(mode) {}

RtspSource::~RtspSource() {
    stop();
}

void RtspSource::start() {
    if (running()) {
        return;
    }
    stop();
    auto shared = std::make_shared<Shared>();
    shared->owner = this;
    shared->generation = ++generation_;
    shared_ = shared;
    status_ = RtspStatus{};
    const bool single = mode_ == Mode::SingleFrame;
    shared->worker = std::thread([shared, request = request_, single] {
        RetryDelay delay;
        while (!shared->stop.load()) {
            shared->postStatus(RtspStatus{});
            RtspSession session(shared->stop);
            RtspFailure failure = session.open(request);
            if (failure == RtspFailure::None) {
                failure = Stream(*shared, session, single, delay);
                if (failure == RtspFailure::None) {
                    break; // the one frame asked for
                }
            }
            if (failure == RtspFailure::Stopped || shared->stop.load()) {
                break;
            }
            RtspStatus status;
            status.phase = RtspStatus::Phase::Failed;
            status.failure = failure;
            status.cause = session.cause();
            status.retrySeconds = single ? 0 : delay.next();
            shared->postStatus(status);
            if (single) {
                break;
            }
            std::unique_lock lock(shared->mutex);
            shared->wake.wait_for(lock, std::chrono::seconds(status.retrySeconds), [&] { return shared->stop.load(); });
        }
        shared->finish(single);
    });
}

bool RtspSource::stop() {
    if (!shared_) {
        return true;
    }
    std::shared_ptr<Shared> shared = std::move(shared_);
    {
        std::unique_lock lock(shared->mutex);
        shared->stop = true;
        shared->owner = nullptr;
        shared->wake.notify_all();
        // Every library call notices the stop within a fraction of a second; only a host name
        // lookup cannot be interrupted, and then the worker is left to end on its own.
        shared->ended.wait_for(lock, std::chrono::milliseconds(500), [&] { return shared->done; });
    }
    if (shared->done) {
        shared->worker.join();
        return true;
    }
    shared->worker.detach();
    return false;
}

bool RtspSource::running() const {
    if (!shared_) {
        return false;
    }
    std::lock_guard lock(shared_->mutex);
    return !shared_->done;
}

FramePtr RtspSource::takePending() {
    FramePtr frame;
    if (shared_) {
        std::lock_guard lock(shared_->mutex);
        frame = std::move(shared_->pending);
        shared_->announced = false;
    }
    return frame;
}

ScreenPicture RtspSource::takePicture(int fitWidth, int fitHeight) {
    const FramePtr frame = takePending();
    if (!frame) {
        return {};
    }
    gConverted.fetch_add(1, std::memory_order_relaxed);
    return converter_->convertForScreen(*frame, fitWidth, fitHeight);
}

std::shared_ptr<const VideoFrame> RtspSource::takeFrame(int fitWidth, int fitHeight) {
    FramePtr frame = takePending();
    int width = 0;
    int height = 0;
    if (!frame || !FrameConverter::FitSize(*frame, fitWidth, fitHeight, width, height)) {
        return nullptr;
    }
    return std::make_shared<const DecodedFrame>(std::move(frame), width, height, converter_);
}

bool RtspSource::hasFrame() const {
    if (!shared_) {
        return false;
    }
    std::lock_guard lock(shared_->mutex);
    return shared_->pending != nullptr;
}

std::uint64_t RtspSource::decodedFrames() const {
    if (!shared_) {
        return 0;
    }
    std::lock_guard lock(shared_->mutex);
    return shared_->decoded;
}

std::uint64_t RtspSource::droppedFrames() const {
    if (!shared_) {
        return 0;
    }
    std::lock_guard lock(shared_->mutex);
    return shared_->dropped;
}

std::uint64_t RtspFramesDecoded() {
    return gDecoded.load(std::memory_order_relaxed);
}

std::uint64_t RtspFramesConverted() {
    return gConverted.load(std::memory_order_relaxed);
}

void RtspSource::onStatus(const RtspStatus& status) {
    status_ = status;
    emit statusChanged(status);
}

} // namespace vexa
