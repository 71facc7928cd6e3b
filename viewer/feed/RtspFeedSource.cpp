#include "viewer/feed/RtspFeedSource.h"

#include "viewer/feed/CameraFeed.h"
#include "viewer/rtsp/RtspAddress.h"
#include "viewer/rtsp/RtspSource.h"
#include "viewer/rtsp/RtspStatus.h"

namespace vexa {
namespace {

// A frame's age: it left the camera a moment ago.
platform::DateTime FreshAge() {
    return -platform::Now();
}

} // namespace

RtspFeedSource::RtspFeedSource(RtspRequest request) : request_(std::move(request)) {}

RtspFeedSource::~RtspFeedSource() = default;

void RtspFeedSource::Start(CameraFeed& feed) {
    feed_ = &feed;
    checks_ = !feed.Policy().streamsLive;
    if (!checks_) {
        Open(false);
    }
}

void RtspFeedSource::Stop() {
    feed_ = nullptr;
    Close();
}

void RtspFeedSource::Close() {
    if (!source_) {
        return;
    }
    // Ends the worker's network calls at once (a worker in a name lookup ends alone later);
    // a stop from inside the source's own signal leaves the object to the event loop.
    source_->stop();
    if (delivering_ > 0) {
        source_.release()->deleteLater();
    } else {
        source_.reset();
    }
}

void RtspFeedSource::Tick(platform::DateTime) {}

void RtspFeedSource::Refresh() {
    // A check still waiting for its frame goes on: the next one would only start it over.
    if (checks_ && !source_) {
        Open(true);
    }
}

void RtspFeedSource::Open(bool singleFrame) {
    source_ =
        std::make_unique<RtspSource>(request_, singleFrame ? RtspSource::Mode::SingleFrame : RtspSource::Mode::Stream);
    connect(source_.get(), &RtspSource::statusChanged, this, &RtspFeedSource::StatusChanged);
    if (singleFrame) {
        connect(source_.get(), &RtspSource::finished, this, &RtspFeedSource::SingleFinished);
    } else {
        connect(source_.get(), &RtspSource::frameReady, this, &RtspFeedSource::FrameReady);
    }
    source_->start();
}

void RtspFeedSource::FrameReady() {
    if (!source_ || feed_ == nullptr) {
        return;
    }
    // Converted only where a view shows it, at the size the views show it; frames that came
    // meanwhile were dropped unconverted.
    const QSize box = feed_->FrameBox();
    std::shared_ptr<const VideoFrame> frame = source_->takeFrame(box.width(), box.height());
    const Delivering scope(delivering_);
    feed_->OfferFrame(std::move(frame), FreshAge());
}

void RtspFeedSource::StatusChanged(const RtspStatus& status) {
    if (feed_ == nullptr) {
        return;
    }
    // A check's frame is judged by the feed ("same image"); its connection texts are shown.
    if (checks_ && status.phase == RtspStatus::Phase::Streaming) {
        return;
    }
    const Delivering scope(delivering_);
    if (checks_ && status.phase == RtspStatus::Phase::Failed) {
        feed_->JudgeSource(JudgeFailedRtspCheck(status));
        return;
    }
    feed_->ReportSource(status.summary());
}

void RtspFeedSource::SingleFinished() {
    if (!source_ || feed_ == nullptr) {
        return;
    }
    auto picture = source_->hasFrame() ? std::make_shared<ScreenPicture>(source_->takePicture()) : nullptr;
    // The check is over: its stream is closed before the frame is judged.
    {
        const Delivering scope(delivering_);
        Close();
    }
    if (picture && feed_ != nullptr) {
        feed_->OfferFrame(std::move(picture), FreshAge());
    }
}

FetchJudgement JudgeFailedRtspCheck(const RtspStatus& status) {
    FetchJudgement judgement{status.summary(), FetchAction::Retry};
    switch (status.failure) {
    case RtspFailure::AuthorizationRequired:
    case RtspFailure::Timeout:
    case RtspFailure::None:
    case RtspFailure::Stopped:
        judgement.action = FetchAction::None;
        break;
    case RtspFailure::ConnectionFailed:
        if (status.cause == RtspCause::Refused || status.cause == RtspCause::NoSuchHost ||
            status.cause == RtspCause::Unreachable) {
            judgement.action = FetchAction::None;
        }
        break;
    case RtspFailure::StreamEnded:
    case RtspFailure::UnsupportedStream:
        break;
    }
    return judgement;
}

std::unique_ptr<FeedSource> MakeRtspFeedSource(const QByteArray& url, const QByteArray& user,
                                               const QByteArray& password, RtspTransport transport,
                                               int timeoutSeconds) {
    if (!IsRtspAddress(url.trimmed())) {
        return nullptr;
    }
    RtspRequest request;
    request.url = url.trimmed();
    request.user = user;
    request.password = password;
    request.transport = transport;
    if (timeoutSeconds > 0) {
        request.timeoutSeconds = timeoutSeconds;
    }
    return std::make_unique<RtspFeedSource>(request);
}

} // namespace vexa
