/*
 * Turns a fetch's state, byte counts and final status into the short texts that views show, and a
 * finished fetch also into the action the feed takes. The functions keep no state. CellStatus
 * tells outcomes apart by this wording ("finished", "same image", a trailing "...", "% of "), so a
 * changed text here changes what a grid cell treats as a failure.
 */
#include "viewer/feed/FeedTexts.h"

#include "viewer/net/FetchFailure.h"

#include <cmath>

namespace vexa {

QString FetchStateText(int state) {
    switch (state) {
    case 1:
        return QStringLiteral("getting DNS...");
    case 2:
        return QStringLiteral("connecting...");
    case 3:
        return QStringLiteral("checking age...");
    default:
        return {};
    }
}

QString ProgressText(std::int32_t received, std::int64_t contentLength) {
    // Without a positive length there is nothing to divide by, so the text is fixed, whatever has
    // been received.
    if (contentLength <= 0) {
        return QStringLiteral("0% of 0KB");
    }
    // Rounds half to even, like the rest of the viewer's arithmetic.
    int percent =
        static_cast<int>(std::nearbyint(static_cast<double>(received) / static_cast<double>(contentLength) * 100.0));
    // Rounding can reach 100 before the last byte: 999 of 1000 is 99.9, rounds to 100 and is shown
    // as 99.
    if (percent == 100) {
        percent = 99;
    }
    return QString::asprintf("%2d%% of %.1fKB", percent, static_cast<double>(contentLength) / 1024.0);
}

QString FetchProgressText(std::int32_t received, std::int64_t contentLength) {
    return QLatin1Char(' ') + ProgressText(received, contentLength) + QLatin1Char(' ');
}

QString TimerStatusText(int elapsed, int interval) {
    return QString::asprintf(" %d/%d", elapsed, interval);
}

QString TimerColumnText(int elapsed, int interval) {
    return QString::asprintf("%d/%d", elapsed, interval);
}

FetchJudgement JudgeFetch(int status, qint64 bodySize, std::uint32_t bodyCrc, std::uint32_t lastCrc) {
    switch (status) {
    case 301:
    case 302:
        return {QStringLiteral("relocated"), FetchAction::None};
    case 304:
        return {QStringLiteral("same age"), FetchAction::None};
    case 401:
    case 402:
    case 403:
        return {QStringLiteral("bad password"), FetchAction::None};
    case 404:
        return {QStringLiteral("bad URL path"), FetchAction::None};
    default:
        break;
    }
    // Asked before the range tests below, so a status with a failure text of its own never reaches
    // them.
    if (QString failure = FetchFailureText(status); !failure.isEmpty()) {
        return {std::move(failure), FetchAction::None};
    }
    if (status >= 400) {
        return {QStringLiteral("bad URL"), FetchAction::None};
    }
    // Statuses from 400 up have returned by now, so this takes the 3xx codes not answered above.
    if (status >= 300) {
        return {QString(), FetchAction::None};
    }
    // Tested before the checksum: an empty body has CRC 0, which would match a lastCrc of 0 and
    // pass as "same image".
    if (bodySize <= 0) {
        return {QStringLiteral("bad image"), FetchAction::Retry};
    }
    if (bodyCrc == lastCrc) {
        return {QStringLiteral("same image"), FetchAction::SameImage};
    }
    return {QStringLiteral("finished"), FetchAction::NewPicture};
}

} // namespace vexa
