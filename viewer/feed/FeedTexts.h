#pragma once

#include "platform/Clock.h"

#include <QString>
#include <cstdint>

namespace vexa {

// The texts a camera feed reports for its fetches, the same for every view that shows them.

// Row text for a fetch that entered engine state 1, 2 or 3; empty for the other states.
QString FetchStateText(int state);

// "42% of 12.3KB" while a body arrives; 100 % is shown as 99 until the fetch is judged.
QString ProgressText(std::int32_t received, std::int64_t contentLength);

// The same with a space either side, as a status row shows it.
QString FetchProgressText(std::int32_t received, std::int64_t contentLength);

// " 12/60": seconds since the last fetch started and the refresh interval, as a camera window
// shows them; the monitor list's column has no leading blank.
QString TimerStatusText(int elapsed, int interval);
QString TimerColumnText(int elapsed, int interval);

// What a finished fetch means for the feed.
enum class FetchAction {
    None,       // the view shows the text (or keeps its old one when the text is empty)
    Retry,      // "bad image": try again 5 seconds from now, with If-Modified-Since cleared
    SameImage,  // nothing changes
    NewPicture, // show, remember and save the received picture
};

struct FetchJudgement {
    QString text; // empty = the row keeps its text
    FetchAction action = FetchAction::None;
};

// Judges a finished fetch from its status, the size of its body and, for a body, its checksum
// against the one of the last picture.
FetchJudgement JudgeFetch(int status, qint64 bodySize, std::uint32_t bodyCrc, std::uint32_t lastCrc);

} // namespace vexa
