#pragma once

#include <QString>
#include <cstdint>
#include <deque>

namespace vexa {

// A stream's frame rate and data rate over the last few seconds, from the totals seen at each
// tick: a one-second window would swing between 24 and 26 frames of a steady 25.
class StreamRate {
public:
    // The stream's totals so far at `seconds` on a steady clock.
    void Sample(double seconds, std::int64_t frames, std::int64_t bytes);
    void Reset() { samples_.clear(); }
    // False until two samples span some time.
    bool Known() const;
    double FramesPerSecond() const;
    double BytesPerSecond() const;

private:
    struct Point {
        double seconds;
        std::int64_t frames;
        std::int64_t bytes;
    };
    std::deque<Point> samples_;
};

// "streaming 25 fps 1.2MB/s" ("streaming" alone while the rates are not known yet).
QString StreamingText(const StreamRate& rate);

} // namespace vexa
