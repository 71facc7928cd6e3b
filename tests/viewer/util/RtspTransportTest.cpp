#include "viewer/util/RtspTransport.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(RtspTransport, StoredWordsReadBack) {
    for (RtspTransport t : {RtspTransport::Auto, RtspTransport::Tcp, RtspTransport::Udp}) {
        EXPECT_EQ(ParseRtspTransport(RtspTransportName(t)), t);
    }
    EXPECT_EQ(ParseRtspTransport(" TCP "), RtspTransport::Tcp);
    EXPECT_FALSE(ParseRtspTransport("http").has_value());
    EXPECT_FALSE(ParseRtspTransport("").has_value());
}

} // namespace
} // namespace vexa
