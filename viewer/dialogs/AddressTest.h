#pragma once

#include "platform/Clock.h"
#include "viewer/net/FetchOwner.h"
#include "viewer/util/AgeText.h"

#include <QObject>
#include <QString>

class QTimer;

namespace vexa {

// What one trial fetch of a camera's address brought.
struct AddressTestResult {
    int status = 0;            // the engine's status or result code
    bool timedOut = false;     // no end within the fetch time-out
    bool stream = false;       // the answer is a stream of pictures (multipart), not one picture
    bool webPage = false;      // a 2xx body that is an HTML page
    qint64 bytes = 0;          // body bytes received
    int width = 0, height = 0; // the picture, when the body decoded
    QString decodeError;       // why a 2xx body is not a picture
    platform::DateTime ageOffset = kAgeNotMeasured;
    int timeoutSeconds = 0;
    bool ok() const { return width > 0 && height > 0; }
};

// The outcome in the user's words: the picture's size and age, or the camera window's status
// text with a hint at what to change.
QString AddressTestText(const AddressTestResult& result);

// One fetch of an address through the engine, as a camera window would make it, for the Test
// button of Camera Properties. Runs on the event loop; `finished` comes once per Start, queued,
// so its receiver may delete the test.
class AddressTest : public QObject, public FetchOwner {
    Q_OBJECT
public:
    explicit AddressTest(QObject* parent = nullptr);
    ~AddressTest() override;

    // Ends a test still running (without a result) and starts a new one.
    void Start(const FetchSource& camera, const FetchSettings& settings);
    // Ends a running test without a result.
    void Cancel();
    bool Running() const { return running_; }

signals:
    void finished(const vexa::AddressTestResult& result);

protected:
    std::unique_ptr<QIODevice> NewBody(THttpCli& fetch) override;
    void FetchProgress(THttpCli& fetch) override;
    void FetchFinished(THttpCli& fetch) override;
    void FetchFrame(THttpCli& fetch, const QByteArray& frame) override;
    void FetchTimedOut(THttpCli& fetch) override;

private:
    void End(const AddressTestResult& result);

    QTimer* tick_ = nullptr;
    bool running_ = false;
    bool peeked_ = false;
    int timeoutSeconds_ = 0;
    int generation_ = 0; // a result still on its way for an earlier Start is dropped
};

} // namespace vexa
