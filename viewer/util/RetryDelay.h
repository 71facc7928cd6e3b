#pragma once

namespace vexa {

// The wait before each reconnect of a stream that failed: 5, 10, 20, 40 seconds, then 60 seconds
// for as long as it keeps failing, so a camera that is away for hours is not hammered and one that
// only blinked is back at once. A stream that delivered again starts over at 5.
class RetryDelay {
public:
    // The wait before the next attempt, in seconds; each call moves one step on.
    int next();
    void reset() { step_ = 0; }

private:
    int step_ = 0;
};

} // namespace vexa
