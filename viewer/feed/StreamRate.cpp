/*
 * Works out a stream's rates from a sliding window of its running totals. Sample adds the newest
 * point and trims old ones, and each rate is the difference between the newest and oldest point
 * divided by the time between them. StreamingText words the result once Known() holds.
 */
#include "viewer/feed/StreamRate.h"

#include <cmath>

namespace vexa {
namespace {

constexpr double kWindowSeconds = 4.0;

} // namespace

void StreamRate::Sample(double seconds, std::int64_t frames, std::int64_t bytes) {
    if (!samples_.empty() && (seconds < samples_.back().seconds || frames < samples_.back().frames)) {
        // A new connection: its totals start again.
        samples_.clear();
    }
    samples_.push_back({seconds, frames, bytes});
    // The oldest point goes only if the next one still spans the whole window. With samples at 0
    // to 5 seconds, 5 - 1 = 4 drops the one at 0, then 5 - 2 = 3 stops.
    while (samples_.size() > 2 && samples_.back().seconds - samples_[1].seconds >= kWindowSeconds) {
        samples_.pop_front();
    }
}

bool StreamRate::Known() const {
    // The minimum span also keeps the rates from dividing by zero or by a sliver of time.
    return samples_.size() >= 2 && samples_.back().seconds - samples_.front().seconds > 0.2;
}

double StreamRate::FramesPerSecond() const {
    if (!Known()) {
        return 0;
    }
    return static_cast<double>(samples_.back().frames - samples_.front().frames) /
           (samples_.back().seconds - samples_.front().seconds);
}

double StreamRate::BytesPerSecond() const {
    if (!Known()) {
        return 0;
    }
    return static_cast<double>(samples_.back().bytes - samples_.front().bytes) /
           (samples_.back().seconds - samples_.front().seconds);
}

QString StreamingText(const StreamRate& rate) {
    if (!rate.Known()) {
        return QStringLiteral("streaming");
    }
    const double fps = rate.FramesPerSecond();
    const double bytes = rate.BytesPerSecond();
    // From 9.95 one decimal would round to "10.0", so 9.9 keeps its decimal and 9.96 becomes "10".
    const QString frames = fps >= 9.95 ? QString::number(std::lround(fps)) : QString::number(fps, 'f', 1);
    const QString data = bytes >= 1024.0 * 1024.0 ? QString::asprintf("%.1fMB/s", bytes / (1024.0 * 1024.0))
                                                  : QString::asprintf("%.0fKB/s", bytes / 1024.0);
    return QStringLiteral("streaming %1 fps %2").arg(frames, data);
}

} // namespace vexa
