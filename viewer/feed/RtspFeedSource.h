#pragma once

#include "viewer/feed/FeedSource.h"
#include "viewer/feed/FeedTexts.h"
#include "viewer/rtsp/RtspRequest.h"

#include <QObject>
#include <memory>

namespace vexa {

class RtspSource;
struct RtspStatus;

// An RTSP camera behind a feed. A feed that shows pictures keeps the stream open and hands
// every frame the view can take to the feed, newest first, older ones dropped unconverted; a
// feed that only checks (the monitor) opens the stream once per refresh interval, takes one
// frame and closes it again. The stream's texts ("streaming H.264 …", the failures) go to the
// feed as the source's status.
class RtspFeedSource : public QObject, public FeedSource {
    Q_OBJECT
public:
    explicit RtspFeedSource(RtspRequest request);
    ~RtspFeedSource() override;

    void Start(CameraFeed& feed) override;
    void Stop() override;
    void Tick(platform::DateTime lastTick) override;
    void Refresh() override;

private:
    void Open(bool singleFrame);
    void Close();
    void FrameReady();
    void StatusChanged(const RtspStatus& status);
    void SingleFinished();

    RtspRequest request_;
    CameraFeed* feed_ = nullptr;
    bool checks_ = false; // one frame per interval instead of the running stream
    std::unique_ptr<RtspSource> source_;
    // Calls into the feed under way; the source is not destroyed inside its own signal.
    int delivering_ = 0;
    struct Delivering {
        explicit Delivering(int& depth) : depth_(depth) { ++depth_; }
        ~Delivering() { --depth_; }
        int& depth_;
    };
};

// What a check that failed means for the feed, by the rule of a fetched picture: one that
// reached the camera but brought no picture (the server broke off, sent no frame or nothing
// decodable) is tried again soon, like "bad image"; a camera that cannot be reached, refuses
// the login or stays silent is checked again at the next interval.
FetchJudgement JudgeFailedRtspCheck(const RtspStatus& status);

// The source for the camera's address when it names an RTSP stream, else null. The fetch
// time-out bounds every silent wait of the stream.
std::unique_ptr<FeedSource> MakeRtspFeedSource(const QByteArray& url, const QByteArray& user,
                                               const QByteArray& password, RtspTransport transport, int timeoutSeconds);

} // namespace vexa
