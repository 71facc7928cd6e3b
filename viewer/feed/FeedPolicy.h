#pragma once

namespace vexa {

// How a feed judges and reports, by the kind of view that drives it. A camera window (and a
// grid cell) shows every new picture; a monitor entry only looks out for one young enough to
// open the camera's window for, and meanwhile warns of a picture that stands still.
struct FeedPolicy {
    // Fetches carry their start time (the name and file time of a saved picture); the fetch
    // engine also walks window feeds after monitor feeds.
    bool showsPictures = true;
    // A new body must decode to count as a new picture (else "bad image" and a retry); the
    // decoded picture, at the size the views show it (CameraFeed::DecodeBox), comes with the
    // announcement. Without it a body that does not start with a JPEG header is "bad image".
    bool decodesToJudge = true;
    // Progress as a status row shows it, with a blank either side.
    bool paddedProgress = true;
    // A finished new picture reports "finished".
    bool reportsFinished = true;
    // The picture's age is taken from the first header with a newer Last-Modified, before its
    // body arrives; a new picture older than the settings' MInterval is "image old".
    bool watchesAge = false;
    // A picture unchanged for the settings' StaleFactor intervals is "stale".
    bool warnsStale = false;
    // A decoded frame counts as new only when it looks different from the last one judged
    // (PictureChanged): a stream codes every frame anew, so its bytes never repeat. Without
    // it every frame is new, as a view showing the stream wants.
    bool comparesFrames = false;
    // A stream (JPEG parts or RTSP) stays open, its frames are shown as they come and it
    // reconnects after a growing delay; else each check takes the first frame as its picture
    // and closes the stream, and its outcome is judged as a still picture's would be (one that
    // reached the camera but brought no picture is tried again kRetrySeconds later).
    bool streamsLive = true;

    static FeedPolicy Window() { return {}; }
    static FeedPolicy Monitor() { return {false, false, false, false, true, true, true, false}; }
};

} // namespace vexa
