// The cycle: the countdown, starting fetches, and what the engine reports while they run.
#include "viewer/feed/CameraFeed.h"

#include "viewer/feed/FeedTexts.h"
#include "viewer/feed/PictureBody.h"
#include "viewer/feed/RtspFeedSource.h"
#include "viewer/net/HttpCli.h"
#include "viewer/storage/CameraRecord.h"
#include "viewer/storage/SettingsRecord.h"
#include "viewer/util/DateTime.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace vexa {
namespace {

// More would only pile up behind a server that never ends a body.
constexpr std::size_t kMostFetches = 2;

} // namespace

FeedCamera FeedCameraOf(const CameraRecord& record) {
    FeedCamera camera;
    camera.camId = record.CamID;
    camera.url = record.URL;
    camera.userId = record.UserID;
    camera.password = record.Password;
    camera.interval = std::clamp<int>(record.Interval, 0, 9999);
    camera.extras = CameraExtrasFile::AtPaths().Read(record.CamID);
    return camera;
}

CameraFeed::CameraFeed(const SettingsRecord& settings, FeedPolicy policy, QObject* parent)
    : QObject(parent), FetchOwner(policy.showsPictures ? Kind::CameraWindow : Kind::Monitor), settings_(settings),
      policy_(policy) {
    frameTimer_.setSingleShot(true);
    connect(&frameTimer_, &QTimer::timeout, this, [this] { ShowWaitingFrame(); });
    clock_.start();
}

CameraFeed::~CameraFeed() {
    if (source_) {
        source_->Stop();
    }
    CloseAllFetches();
}

void CameraFeed::TakeCamera(const FeedCamera& camera) {
    camera_ = camera;
    knownStream_ = false;
    refusedFingerprint_.clear();
    refusedChanged_ = false;
    // A stream address brings its own source; a picture address is fetched by the feed itself.
    SetSource(MakeRtspFeedSource(camera_.url.toUtf8(), camera_.userId.toUtf8(), camera_.password.toUtf8(),
                                 camera_.extras.rtspTransport, settings_.FetchTimeout));
}

void CameraFeed::Forget() {
    lastFrame_.reset();
    ageOffset_ = kAgeNotMeasured;
    LastKnownModified = 0;
    lastCrc_ = 0;
    AddressCache = platform::SockAddrIn{};
    knownStream_ = false;
}

void CameraFeed::RestartCountdown(int secondsLeft) {
    // Counted from the main timer's last tick, which the ticks measure against: from the clock,
    // a moment late in a second would round to one second short and fetch a tick late.
    const platform::DateTime lastTick = settings_.LastTick;
    const platform::DateTime base = lastTick > 0 ? lastTick : platform::Now();
    refreshStart_ = base - (camera_.interval - secondsLeft) / kSecondsPerDay;
    elapsed_ = camera_.interval - secondsLeft;
}

void CameraFeed::Start(int delay) {
    LastKnownModified = 0;
    RestartCountdown(delay);
    running_ = true;
    retry_.reset();
    frameSaveDue_ = true;
    if (policy_.warnsStale) {
        const platform::DateTime lastTick = settings_.LastTick;
        stale_.Start(lastTick > 0 ? lastTick : platform::Now());
    }
    if (source_) {
        source_->Start(*this);
    }
    tickSeen_ = -1;
    Tick();
}

void CameraFeed::Stop() {
    running_ = false;
    frameTimer_.stop();
    pacer_.Reset();
    rate_.Reset();
    if (source_) {
        source_->Stop();
    }
    CloseAllFetches();
    emit fetchesDropped();
}

void CameraFeed::Join(const void* view, int delay) {
    views_.insert(view);
    if (!running_) {
        Start(delay);
    }
}

void CameraFeed::Leave(const void* view) {
    frameBoxes_.erase(view);
    decodeBoxes_.erase(view);
    if (view == decodeView_) {
        SetDecodeTarget(view, nullptr);
    }
    if (views_.erase(view) != 0 && views_.empty() && running_) {
        Stop();
    }
}

void CameraFeed::SetFrameBox(const void* view, QSize box) {
    frameBoxes_[view] = box;
}

namespace {

// The largest box of the joined views; empty when one names none.
QSize LargestBox(const std::set<const void*>& views, const std::map<const void*, QSize>& boxes) {
    QSize largest;
    for (const void* view : views) {
        const auto box = boxes.find(view);
        if (box == boxes.end() || box->second.isEmpty()) {
            return {};
        }
        largest = largest.expandedTo(box->second);
    }
    return largest;
}

} // namespace

QSize CameraFeed::FrameBox() const {
    return LargestBox(views_, frameBoxes_);
}

void CameraFeed::SetDecodeTarget(const void* view, DecodeTarget* target) {
    decodeView_ = target != nullptr ? view : nullptr;
    decodeTarget_ = target;
}

void CameraFeed::SetDecodeBox(const void* view, QSize box) {
    decodeBoxes_[view] = box;
}

QSize CameraFeed::DecodeBox() const {
    return LargestBox(views_, decodeBoxes_);
}

void CameraFeed::RefreshNow() {
    RestartCountdown(0);
}

void CameraFeed::Tick() {
    const platform::DateTime lastTick = settings_.LastTick;
    if (lastTick == tickSeen_) {
        return;
    }
    tickSeen_ = lastTick;
    // Keeps the records collected below valid even if a handler lets go of them.
    const DispatchScope scope;
    std::vector<THttpCli*> counting;
    for (const auto& fetch : Fetches()) {
        if (fetch && !(fetch->Done && fetch->Countdown <= 0) && fetch->Countdown > 0) {
            counting.push_back(fetch.get());
        }
    }
    const std::size_t before = Fetches().size();
    TickFetches();
    if (Fetches().size() != before) {
        emit fetchesDropped();
    }
    for (THttpCli* fetch : counting) {
        if (!fetch->Disposed) {
            emit fetchCounted(*fetch);
        }
    }
    if (running_) {
        if (source_) {
            source_->Tick(lastTick);
        }
        elapsed_ = static_cast<std::int32_t>(std::nearbyint((lastTick - refreshStart_) * kSecondsPerDay));
        // A stream that is open is the camera's one connection: the interval only paces saving.
        THttpCli* stream = LiveStream();
        const bool intervalOver = elapsed_ >= camera_.interval;
        if (intervalOver) {
            elapsed_ = 0;
            refreshStart_ = lastTick;
            if (source_) {
                frameSaveDue_ = true;
                source_->Refresh();
            } else if (stream != nullptr) {
                frameSaveDue_ = true;
            } else {
                FetchNow();
            }
        }
        if (stream != nullptr) {
            TickStream(*stream, lastTick);
        }
    }
    emit ticked();
}

void CameraFeed::FetchNow() {
    if (Fetches().size() >= kMostFetches) {
        while (Fetches().size() >= kMostFetches) {
            DropOldestFetch();
        }
        emit fetchesDropped();
    }
    FetchSource camera{camera_.url.toUtf8(), camera_.userId.toUtf8(), camera_.password.toUtf8()};
    camera.PinnedFingerprint = camera_.extras.pinnedFingerprint;
    camera.FollowRedirects = camera_.extras.followRedirects;
    FetchSettings fetchSettings;
    fetchSettings.Proxy = ProxySetting{settings_.Proxy.toUtf8(), settings_.ProxyPort.toUtf8()};
    fetchSettings.FetchTimeout = settings_.FetchTimeout;
    THttpCli& fetch = StartNewFetch(camera, fetchSettings);
    if (!fetch.Disposed) {
        emit fetchNoticed(fetch);
    }
}

void CameraFeed::RetrySoon() {
    RestartCountdown(kRetrySeconds);
    // The retry asks for the picture in full.
    LastKnownModified = 0;
}

std::unique_ptr<QIODevice> CameraFeed::NewBody(THttpCli&) {
    auto body = std::make_unique<PictureBody>();
    if (policy_.decodesToJudge) {
        const QSize box = DecodeBox();
        body->DecodeWhileArriving({box.width(), box.height()}, newest_.jpeg);
    }
    return body;
}

void CameraFeed::FetchAborting(THttpCli& fetch) {
    emit fetchText(&fetch, QStringLiteral("aborting..."));
}

void CameraFeed::FetchTimedOut(THttpCli& fetch) {
    emit fetchText(&fetch, QStringLiteral("timeout"));
    // A check that timed out waits for its next interval, as a still picture's does.
    if (policy_.streamsLive && (fetch.Stream || knownStream_)) {
        ReconnectLater();
    }
}

void CameraFeed::FetchStateChanged(THttpCli& fetch) {
    emit fetchNoticed(fetch);
    const QString text = FetchStateText(fetch.State);
    if (!text.isEmpty()) {
        emit fetchText(&fetch, text);
    }
}

void CameraFeed::FetchHeaderDone(THttpCli& fetch) {
    // The base has taken a newer Last-Modified already, so equality means it was newer here.
    if (policy_.watchesAge && fetch.LastModified != 0 && fetch.LastModified == LastKnownModified &&
        ageOffset_ == kAgeNotMeasured) {
        ageOffset_ = fetch.AgeOffset == kAgeNotMeasured ? kAgeUnknown : fetch.AgeOffset;
    }
}

void CameraFeed::FetchProgress(THttpCli& fetch) {
    emit fetchText(&fetch, policy_.paddedProgress ? FetchProgressText(fetch.Received, fetch.ContentLength)
                                                  : ProgressText(fetch.Received, fetch.ContentLength));
}

void CameraFeed::FetchFinished(THttpCli& fetch) {
    emit fetchNoticed(fetch);
    auto* body = qobject_cast<PictureBody*>(fetch.Body.get());
    const QByteArray bytes = body != nullptr ? body->Bytes() : QByteArray();
    const std::uint32_t crc = body != nullptr ? body->Crc() : 0;
    arriving_ = body != nullptr ? body->TakeArrivingDecode() : nullptr;
    const auto judged = qScopeGuard([this] { arriving_.reset(); });
    // The engine's last word; the body device goes with it.
    fetch.Body.reset();
    // A check's stream that ended before its first frame brought no picture, and is judged so.
    if (policy_.streamsLive && StreamEnded(fetch)) {
        return;
    }
    const bool stillPicture = fetch.Status >= 200 && fetch.Status < 300 && !bytes.isEmpty();
    Judge(fetch, bytes, crc);
    if (knownStream_ && !stillPicture) {
        // A stream camera that could not be reached is tried again after the growing delay.
        ReconnectLater();
    }
    if (stillPicture) {
        knownStream_ = false;
    }
}

void CameraFeed::SetSource(std::unique_ptr<FeedSource> source) {
    if (source_) {
        source_->Stop();
    }
    source_ = std::move(source);
    if (source_ && running_) {
        source_->Start(*this);
    }
}

void CameraFeed::ReportSource(const QString& text) {
    emit fetchText(nullptr, text);
}

void CameraFeed::JudgeSource(const FetchJudgement& judgement) {
    emit fetchText(nullptr, judgement.text);
    if (judgement.action == FetchAction::Retry) {
        RetrySoon();
    }
}

} // namespace vexa
