#pragma once

#include <QByteArray>
#include <cstdint>

namespace vexa {

// The frames a stream's views get to see: at most a set number a second, and always the
// newest. A frame that comes before its turn is held and replaced by any newer one, so a view
// that is behind skips frames instead of falling further behind, and frames never shown are
// never decoded. Times are milliseconds on any steady clock.
class StreamPacer {
public:
    // The cap in frames a second, 1..30.
    void SetCap(int framesPerSecond);
    int Cap() const { return cap_; }

    // A frame arrived. True: show it now. False: it waits (TakeDue), in place of any older one.
    bool Offer(const QByteArray& frame, std::int64_t nowMs);
    // Milliseconds until the waiting frame's turn; -1 when none waits.
    std::int64_t WaitMs(std::int64_t nowMs) const;
    // The waiting frame once its turn has come (it no longer waits); empty before.
    QByteArray TakeDue(std::int64_t nowMs);
    // Forgets the waiting frame and the last turn (a new connection).
    void Reset();

private:
    bool TurnCame(std::int64_t nowMs) const;
    void Shown(std::int64_t nowMs);

    int cap_ = 10;
    bool anyShown_ = false;
    std::int64_t nextTurnMs_ = 0;
    QByteArray waiting_;
};

} // namespace vexa
