#include "viewer/feed/StreamPacer.h"

#include "viewer/storage/SettingsRecord.h"

#include <algorithm>

namespace vexa {

void StreamPacer::SetCap(int framesPerSecond) {
    cap_ = std::clamp(framesPerSecond, 1, kMostStreamFps);
}

bool StreamPacer::TurnCame(std::int64_t nowMs) const {
    // A frame up to half a period early still takes its turn: a 25 a second stream at the cap of
    // 25 comes with jitter of several milliseconds, and with a smaller margin nearly every frame
    // waited for the frame timer, a wake-up and a delay each. The turns keep their beat, so the
    // rate stays within the cap.
    const std::int64_t slack = 1000 / cap_ / 2;
    return !anyShown_ || nowMs + slack >= nextTurnMs_;
}

void StreamPacer::Shown(std::int64_t nowMs) {
    const std::int64_t period = 1000 / cap_;
    // Turns keep their beat while frames come in time; after a gap the beat starts again.
    nextTurnMs_ = anyShown_ && nowMs < nextTurnMs_ + period ? nextTurnMs_ + period : nowMs + period;
    anyShown_ = true;
    waiting_.clear();
}

bool StreamPacer::Offer(const QByteArray& frame, std::int64_t nowMs) {
    if (TurnCame(nowMs)) {
        Shown(nowMs);
        return true;
    }
    waiting_ = frame;
    return false;
}

std::int64_t StreamPacer::WaitMs(std::int64_t nowMs) const {
    if (waiting_.isEmpty()) {
        return -1;
    }
    return std::max<std::int64_t>(0, nextTurnMs_ - nowMs);
}

QByteArray StreamPacer::TakeDue(std::int64_t nowMs) {
    if (waiting_.isEmpty() || !TurnCame(nowMs)) {
        return {};
    }
    QByteArray due = std::move(waiting_);
    Shown(nowMs);
    return due;
}

void StreamPacer::Reset() {
    anyShown_ = false;
    nextTurnMs_ = 0;
    waiting_.clear();
}

} // namespace vexa
