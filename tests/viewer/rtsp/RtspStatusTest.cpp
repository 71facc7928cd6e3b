/*
 * Checks the one-line text for a stream's state, which is put together from the fields that are
 * known and leaves out the rest.
 */
#include "viewer/rtsp/RtspStatus.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(RtspStatus, SummaryNamesWhatIsKnown) {
    RtspStatus streaming;
    streaming.phase = RtspStatus::Phase::Streaming;
    // The bit rate is given in kbit/s: 1834 shows as 1.8 Mbit/s, while 412.4 below stays in
    // kbit/s.
    streaming.info = {QStringLiteral("H.264"), 1280, 720, 24.96, 1834};
    EXPECT_EQ(streaming.summary(), QStringLiteral("streaming H.264 1280×720 25 fps 1.8 Mbit/s"));
    streaming.info = {QStringLiteral("MJPEG"), 320, 240, 7.5, 412.4};
    EXPECT_EQ(streaming.summary(), QStringLiteral("streaming MJPEG 320×240 7.5 fps 412 kbit/s"));
    // Zero means unknown, so only the codec remains.
    streaming.info = {QStringLiteral("H.265"), 0, 0, 0, 0};
    EXPECT_EQ(streaming.summary(), QStringLiteral("streaming H.265"));

    RtspStatus failed;
    failed.phase = RtspStatus::Phase::Failed;
    failed.failure = RtspFailure::Timeout;
    failed.retrySeconds = 20;
    EXPECT_EQ(failed.text(), QStringLiteral("timeout"));
    EXPECT_EQ(failed.summary(), QStringLiteral("timeout, again in 20 s"));
    EXPECT_EQ(RtspStatus{}.summary(), QStringLiteral("connecting"));
}

} // namespace
} // namespace vexa
