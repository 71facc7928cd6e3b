#pragma once

#include "platform/Clock.h"
#include "viewer/feed/CameraPicture.h"
#include "viewer/feed/DecodeTarget.h"
#include "viewer/feed/FeedPolicy.h"
#include "viewer/feed/FeedSource.h"
#include "viewer/feed/FeedTexts.h"
#include "viewer/feed/StaleWatch.h"
#include "viewer/feed/StreamPacer.h"
#include "viewer/feed/StreamRate.h"
#include "viewer/net/FetchOwner.h"
#include "viewer/storage/CameraExtras.h"
#include "viewer/util/RetryDelay.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

namespace vexa {

struct SettingsRecord;

// Seconds to the next fetch after one that brought no picture.
constexpr int kRetrySeconds = 5;

// What a feed takes from the camera's record and side file.
struct FeedCamera {
    std::int32_t camId = 0;
    QString url, userId, password;
    int interval = 60; // seconds between fetches
    CameraExtras extras;
};

struct CameraRecord;
// What a feed takes from the record, with the camera's side-file extras.
FeedCamera FeedCameraOf(const CameraRecord& record);

// One camera's refresh cycle, for every view that shows the camera: the countdown, the fetches
// (at most two at a time; an older one makes way for a third), If-Modified-Since, the address
// cache, the camera's trusted certificate and redirect choice, the judging of what a fetch
// brought, the picture and its age. Views (camera window, monitor entry, grid cell) choose when
// it runs, drive its tick and show what it announces; they hold none of its rules.
//
// An answer that is a stream of pictures keeps its one connection: a window's feed shows its
// newest frame at most the settings' StreamFps times a second and decodes no other, and
// reconnects after a growing delay when the stream stalls or ends; a monitor's feed judges
// the first frame as a picture and closes.
//
// Everything runs on the user-interface thread. The fetches are the feed's own (FetchOwner);
// the records passed in the signals live until the feed's next tick at least.
class CameraFeed : public QObject, public FetchOwner {
    Q_OBJECT
public:
    // `settings` is the program's working copy (FetchTimeout, proxy, LastTick, MInterval,
    // StaleFactor); it outlives the feed.
    CameraFeed(const SettingsRecord& settings, FeedPolicy policy, QObject* parent = nullptr);
    ~CameraFeed() override;

    const FeedPolicy& Policy() const { return policy_; }

    // --- The camera ---
    // Takes address, login, interval and side-file extras; starts nothing, forgets nothing.
    void TakeCamera(const FeedCamera& camera);
    const FeedCamera& Camera() const { return camera_; }
    // Forgets what the feed knew of the camera: picture age, checksum, Last-Modified, address.
    void Forget();

    // --- The cycle ---
    // Starts (or restarts) the countdown: the first fetch comes `delay` seconds from the last
    // tick, and asks for the picture in full. Ticks at once.
    void Start(int delay);
    // Ends the countdown and every fetch at once.
    void Stop();
    // A view that wants the cycle running: the first one starts it with `delay`, a later one
    // joins the cycle as it is (no fetch of its own). The cycle stops when the last view leaves,
    // so a view that pauses (a hidden grid) leaves the others running.
    void Join(const void* view, int delay);
    void Leave(const void* view);
    bool Joined(const void* view) const { return views_.contains(view); }
    // The box a view shows decoded frames in, so that a source converts them no larger than
    // the largest view needs. A joined view that names no box (or an empty one) gets frames
    // at their own size; leaving forgets the view's box.
    void SetFrameBox(const void* view, QSize box);
    // Zero when some view wants the frames at their own size.
    QSize FrameBox() const;
    // Likewise the size a view shows still pictures (and JPEG stream frames) at, so that the
    // decode that judges each new one is made at the decoder's smallest scaling that covers the
    // largest of them, and the views paint from it without decoding again. A joined view that
    // names none (or an empty one) gets them decoded at full size; leaving forgets it.
    void SetDecodeBox(const void* view, QSize box);
    QSize DecodeBox() const;
    // A view that can show a new picture as the judging decode writes it (nullptr: none). Used
    // only while it is the one view joined and asks for pictures at full size; leaving forgets it.
    void SetDecodeTarget(const void* view, DecodeTarget* target);
    // Once a second: disposes of finished fetches, times out running ones, and starts the next
    // fetch when the interval has run out. A second call for the same heartbeat (a feed shown
    // by several views) does nothing.
    void Tick();
    // The next tick starts a fetch.
    void RefreshNow();

    bool Running() const { return running_; }
    std::int32_t Elapsed() const { return elapsed_; }
    int Interval() const { return camera_.interval; }

    // --- What it knows ---
    // Age of the last picture: kAgeNotMeasured before the first, kAgeUnknown when the server
    // does not date it.
    platform::DateTime AgeOffset() const { return ageOffset_; }
    std::uint32_t LastCrc() const { return lastCrc_; }
    // A picture seen elsewhere (the camera's window) is no news when it comes again.
    void SetLastCrc(std::uint32_t crc) { lastCrc_ = crc; }
    // The last new picture (bytes and age; not decoded).
    const CameraPicture& Picture() const { return picture_; }
    // The newest changed picture, shown or too old to be: what news of the camera shows.
    const CameraPicture& NewestPicture() const { return newest_; }
    // Whether the picture has stood still too long (warnsStale).
    bool Stale() const { return stale_.Stale(); }

    // --- Trust ---
    // The certificate the last fetch refused, until trusted; empty when none.
    const QByteArray& RefusedFingerprint() const { return refusedFingerprint_; }
    // It replaced the certificate the user had trusted.
    bool RefusedChanged() const { return refusedChanged_; }
    // Stores the refused certificate as the camera's trusted one and fetches again soon.
    // False with the reason when the side file cannot be written.
    bool TrustRefusedCertificate(QString* error);
    // Stores whether moved pictures are followed. False with the reason on failure, the
    // choice then stays as it was.
    bool SetFollowRedirects(bool follow, QString* error);

    // --- Source side (FeedSource.h) ---
    void SetSource(std::unique_ptr<FeedSource> source);
    void OfferPicture(CameraPicture candidate);
    void OfferFrame(std::shared_ptr<const ScreenPicture> frame, platform::DateTime ageOffset);
    // A frame still to be converted: the views convert it where they show it.
    void OfferFrame(std::shared_ptr<const VideoFrame> frame, platform::DateTime ageOffset);
    void ReportSource(const QString& text);
    // A check by the source that brought no picture, judged as a fetch's outcome would be.
    void JudgeSource(const FetchJudgement& judgement);

signals:
    // A fetch needs its place in the views (a status row); it may come again for the same one.
    void fetchNoticed(const vexa::THttpCli& fetch);
    // A text for a fetch: its state, progress or outcome. A source reports with a null fetch.
    void fetchText(const vexa::THttpCli* fetch, const QString& text);
    // Fetches were disposed of; views forget their rows (Fetches() holds those left).
    void fetchesDropped();
    // A fetch still counting down after the tick's disposals; its age may be shown.
    void fetchCounted(const vexa::THttpCli& fetch);
    // The tick is done: Elapsed, Interval, AgeOffset are current.
    void ticked();
    // A new picture; decoded when the policy decodes to judge.
    void pictureArrived(const vexa::CameraPicture& picture);
    // The last fetch was refused for its certificate (RefusedFingerprint).
    void certificateRefused();
    // The picture turned stale, or changed again after it was.
    void staleChanged(bool stale);

protected:
    std::unique_ptr<QIODevice> NewBody(THttpCli& fetch) override;
    void FetchStateChanged(THttpCli& fetch) override;
    void FetchHeaderDone(THttpCli& fetch) override;
    void FetchProgress(THttpCli& fetch) override;
    void FetchFinished(THttpCli& fetch) override;
    void FetchAborting(THttpCli& fetch) override;
    void FetchTimedOut(THttpCli& fetch) override;
    void FetchFrame(THttpCli& fetch, const QByteArray& frame) override;

private:
    void FetchNow();
    void RestartCountdown(int secondsLeft);
    void RetrySoon();
    // Judging (CameraFeedJudge.cpp).
    void Judge(THttpCli& fetch, const QByteArray& body, std::uint32_t crc);
    void Unchanged(const THttpCli* fetch, const QString& text);
    void TakeNewPicture(const THttpCli* fetch, CameraPicture picture);
    // Judges the bytes by decoding them once: straight into the decode target where it takes
    // them, else at the size the views show. False with the reason when they are no picture.
    bool DecodeToJudge(CameraPicture& picture, QString& error);
    void TakeFrame(CameraPicture picture, platform::DateTime ageOffset);
    void NoteRefusedCertificate(const THttpCli& fetch);
    bool StoreExtras(const CameraExtras& changed, QString* error);
    // Streams (CameraFeedStream.cpp).
    THttpCli* LiveStream() const;
    void StreamStarted(THttpCli& fetch);
    void ShowFrame(THttpCli& fetch, const QByteArray& frame);
    void ShowWaitingFrame();
    void TickStream(THttpCli& stream, platform::DateTime lastTick);
    // A stream's end: true when the fetch was one (then it is dealt with).
    bool StreamEnded(THttpCli& fetch);
    void ReconnectLater();

    const SettingsRecord& settings_;
    FeedPolicy policy_;
    FeedCamera camera_;
    bool running_ = false;
    std::int32_t elapsed_ = 0;
    platform::DateTime refreshStart_ = 0;
    platform::DateTime tickSeen_ = -1;
    platform::DateTime ageOffset_ = kAgeNotMeasured;
    std::uint32_t lastCrc_ = 0;
    CameraPicture picture_;
    CameraPicture newest_;
    // The decode of the finished fetch's picture begun while it arrived, while it is judged.
    std::unique_ptr<JpegArrivingDecode> arriving_;
    StaleWatch stale_;
    QByteArray refusedFingerprint_;
    bool refusedChanged_ = false;
    std::unique_ptr<FeedSource> source_;
    std::set<const void*> views_;
    std::map<const void*, QSize> frameBoxes_;
    std::map<const void*, QSize> decodeBoxes_;
    const void* decodeView_ = nullptr;
    DecodeTarget* decodeTarget_ = nullptr;
    // Streams.
    StreamPacer pacer_;
    StreamRate rate_;
    RetryDelay retry_;
    QTimer frameTimer_; // the waiting frame's turn
    QElapsedTimer clock_;
    std::uint64_t streamSerial_ = 0;
    bool knownStream_ = false; // the camera's last answer was a stream
    // The last frame judged (comparesFrames), and whether the next frame is the interval's one
    // that auto save writes.
    std::shared_ptr<const ScreenPicture> lastFrame_;
    bool frameSaveDue_ = true;
};

} // namespace vexa
