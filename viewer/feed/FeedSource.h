#pragma once

#include "platform/Clock.h"

namespace vexa {

class CameraFeed;

// A source of pictures that replaces the feed's own still-picture fetches: a stream of JPEG
// parts over the same HTTP engine, or a worker thread that decodes a video stream. The feed
// owns it, starts and stops it with itself and gives it the feed's ticks; the source hands
// back what it finds on the user-interface thread, through the feed's source side:
//
//   CameraFeed::OfferPicture(CameraPicture)  a complete JPEG, judged by its checksum like a
//                                            fetched body (same bytes: "same image")
//   CameraFeed::OfferFrame(shared decoded)   a picture decoded already, or a video frame the
//                                            views convert where they show it; always new
//   CameraFeed::ReportSource(text)           a status text ("streaming ...", "timeout")
//
// Nothing here blocks: a source that waits does it on a thread of its own and hands over only
// its newest picture.
class FeedSource {
public:
    virtual ~FeedSource() = default;
    virtual void Start(CameraFeed& feed) = 0;
    virtual void Stop() = 0;
    // Once a second while the feed runs, with the heartbeat's time.
    virtual void Tick(platform::DateTime lastTick) = 0;
    // The refresh interval ran out, where the feed would fetch a still picture: a source that
    // checks once per interval (one frame for the monitor) checks now.
    virtual void Refresh() {}
};

} // namespace vexa
