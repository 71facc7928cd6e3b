#pragma once

#include "viewer/net/FetchOwner.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vexa::test {

// A fetch owner that writes down every notification, in order.
class RecordingOwner : public FetchOwner {
public:
    explicit RecordingOwner(Kind kind = Kind::Monitor) : FetchOwner(kind) {}

    QStringList log;
    int finished = 0;
    int headers = 0;
    std::function<void(THttpCli&)> onFinished;
    std::function<void(THttpCli&)> onHeader;
    std::function<void(THttpCli&)> onProgress;
    std::function<void(THttpCli&)> onTimedOut;
    std::vector<QByteArray> frames;
    std::function<void(THttpCli&)> onFrame;

protected:
    void FetchStateChanged(THttpCli& f) override { log << QStringLiteral("state %1").arg(f.State); }
    void FetchHeaderDone(THttpCli& f) override {
        ++headers;
        log << QStringLiteral("header %1").arg(f.Status);
        if (onHeader) {
            onHeader(f);
        }
    }
    void FetchProgress(THttpCli& f) override {
        log << QStringLiteral("progress %1").arg(f.Received);
        if (onProgress) {
            onProgress(f);
        }
    }
    void FetchFinished(THttpCli& f) override {
        ++finished;
        log << QStringLiteral("finished %1").arg(f.Status);
        if (onFinished) {
            onFinished(f);
        }
    }
    void FetchFrame(THttpCli& f, const QByteArray& frame) override {
        frames.push_back(frame);
        if (onFrame) {
            onFrame(f);
        }
    }
    void FetchAborting(THttpCli&) override { log << QStringLiteral("aborting"); }
    void FetchTimedOut(THttpCli& f) override {
        log << QStringLiteral("timeout");
        if (onTimedOut) {
            onTimedOut(f);
        }
    }
};

} // namespace vexa::test
