#include "viewer/rtsp/RtspAddress.h"
#include "viewer/rtsp/RtspSession.h"

extern "C" {
#include <libavutil/error.h>
}

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(RtspAddress, TellsRtspFromPictureAddresses) {
    struct Case {
        const char* url;
        bool rtsp;
    };
    for (const Case& c :
         {Case{"rtsp://cam/stream1", true}, Case{"RTSP://cam:554/", true}, Case{"rtsps://cam/s", true},
          Case{"  rtsp://cam/", true}, Case{"http://cam/rtsp://x", false}, Case{"rtsp:/cam", false}, Case{"", false}}) {
        EXPECT_EQ(IsRtspAddress(c.url), c.rtsp) << c.url;
    }
}

TEST(RtspAddress, PutsEscapedCredentialsBeforeTheHost) {
    struct Case {
        const char* url;
        const char* user;
        const char* password;
        const char* expected;
    };
    for (const Case& c : {
             Case{"rtsp://cam:554/s?x=1", "admin", "secret", "rtsp://admin:secret@cam:554/s?x=1"},
             // Reserved characters must not end the user name, the password or the host early.
             Case{"rtsp://cam/s", "a@b", "p:w/d#?%", "rtsp://a%40b:p%3Aw%2Fd%23%3F%25@cam/s"},
             Case{"rtsp://cam/s", "viewer", "", "rtsp://viewer@cam/s"},
             Case{"rtsp://cam/s", "", "secret", "rtsp://cam/s"},
             // The address's own credentials win.
             Case{"rtsp://own:pw@cam/s", "admin", "secret", "rtsp://own:pw@cam/s"},
             // An '@' after the host is part of the path, not credentials.
             Case{"rtsp://cam/s@1", "admin", "pw", "rtsp://admin:pw@cam/s@1"},
         }) {
        EXPECT_EQ(RtspAddressWithCredentials(c.url, c.user, c.password), QByteArray(c.expected)) << c.url;
    }
}

TEST(RtspAddress, DisplayFormLeavesCredentialsOut) {
    EXPECT_EQ(RtspAddressForDisplay("rtsp://admin:secret@cam:554/s"), "rtsp://cam:554/s");
    EXPECT_EQ(RtspAddressForDisplay("rtsp://a%40b:p@w@cam/s"), "rtsp://cam/s");
    EXPECT_EQ(RtspAddressForDisplay("rtsp://cam/s@1"), "rtsp://cam/s@1");
    EXPECT_EQ(RtspAddressForDisplay("rtsp://cam"), "rtsp://cam");
}

TEST(RtspAddress, NamesItsHost) {
    struct Case {
        const char* url;
        const char* host;
    };
    for (const Case& c : {
             Case{"rtsp://cam.example:554/s", "cam.example"},
             Case{"rtsp://admin:p@ss@cam/s", "cam"},
             Case{"rtsp://[::1]:8554/s", "::1"},
             Case{"rtsp://127.0.0.1/s@x", "127.0.0.1"},
             Case{"rtsp://[::1/s", ""},
             Case{"cam/s", ""},
         }) {
        EXPECT_EQ(RtspHostOf(c.url), QByteArray(c.host)) << c.url;
    }
}

TEST(RtspFailure, LibraryErrorsBecomeStatusTexts) {
    struct Case {
        int error;
        bool started;
        const char* text;
    };
    for (const Case& c : {
             Case{AVERROR_HTTP_UNAUTHORIZED, false, "authorization required"},
             Case{AVERROR(ECONNREFUSED), false, "connection failed"},
             Case{AVERROR(ECONNRESET), true, "stream ended"},
             Case{AVERROR_EOF, true, "stream ended"},
             Case{AVERROR_EOF, false, "connection failed"},
             Case{AVERROR_STREAM_NOT_FOUND, false, "unsupported stream"},
             Case{AVERROR_INVALIDDATA, false, "unsupported stream"},
             Case{AVERROR(ETIMEDOUT), false, "timeout"},
         }) {
        EXPECT_EQ(RtspFailureText(FailureOfError(c.error, c.started)), QString::fromLatin1(c.text)) << c.error;
    }
}

TEST(RtspFailure, LibraryErrorsTellTheirCause) {
    struct Case {
        int error;
        RtspCause cause;
    };
    for (const Case& c : {
             Case{AVERROR(ECONNREFUSED), RtspCause::Refused},
             Case{AVERROR(EHOSTUNREACH), RtspCause::Unreachable},
             Case{AVERROR_HTTP_UNAUTHORIZED, RtspCause::Login},
             Case{AVERROR_HTTP_FORBIDDEN, RtspCause::Login},
             Case{AVERROR_STREAM_NOT_FOUND, RtspCause::NoVideo},
             Case{AVERROR_HTTP_OTHER_4XX, RtspCause::NoVideo},
             Case{AVERROR(ETIMEDOUT), RtspCause::Timeout},
             Case{AVERROR_INVALIDDATA, RtspCause::Unknown},
             Case{AVERROR_EOF, RtspCause::Unknown},
         }) {
        EXPECT_EQ(CauseOfError(c.error), c.cause) << c.error;
    }
}

} // namespace
} // namespace vexa
