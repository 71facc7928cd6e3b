#pragma once

#include "viewer/rtsp/RtspRequest.h"
#include "viewer/rtsp/RtspStatus.h"

#include <QObject>
#include <QString>
#include <memory>

namespace vexa {

class RtspSource;

// What one trial of an RTSP camera's address brought.
struct RtspTrialResult {
    RtspFailure failure = RtspFailure::None;
    RtspCause cause = RtspCause::Unknown;
    RtspStreamInfo info;     // codec, size and transport of the frame taken
    bool loginGiven = false; // a user name came with the trial
    RtspTransport chosen = RtspTransport::Auto;
    int timeoutSeconds = 0;
    bool ok() const { return failure == RtspFailure::None && info.width > 0 && info.height > 0; }
};

// The outcome in the user's words, as the Test button tells a picture address's: the stream's
// codec and size, or the camera window's status text with a hint at what to change.
QString RtspTrialText(const RtspTrialResult& result);

// Opens an RTSP address with the dialog's login and transport, decodes one frame and closes it
// again, on a worker thread, for the Test button of Camera Properties. `finished` comes once
// per Start, queued; Cancel and the destructor end the worker's network calls at once.
class RtspTrial : public QObject {
    Q_OBJECT
public:
    explicit RtspTrial(QObject* parent = nullptr);
    ~RtspTrial() override;

    // Ends a trial still running (without a result) and starts a new one.
    void Start(const RtspRequest& request);
    void Cancel();
    bool Running() const { return source_ != nullptr; }

signals:
    void finished(const vexa::RtspTrialResult& result);

private:
    void SourceFinished();

    std::unique_ptr<RtspSource> source_;
    RtspTrialResult pending_;
};

} // namespace vexa
