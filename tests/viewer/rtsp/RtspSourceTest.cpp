#include "viewer/rtsp/RtspSource.h"

#include "viewer/rtsp/RtspAddress.h"

#include "tests/support/RtspPeers.h"
#include "tests/support/ScriptedServer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vexa {
namespace {

using test::GstRtspPeer;
using test::RunEventsUntil;
using test::ScriptedServer;

RtspRequest Request(const QByteArray& url, RtspTransport transport = RtspTransport::Auto) {
    RtspRequest request;
    request.url = url;
    request.transport = transport;
    request.timeoutSeconds = 5;
    return request;
}

// Runs the source until it delivers a picture or fails; the picture (empty on failure).
RgbPicture FirstPicture(RtspSource& source, int waitMs = 15000) {
    QSignalSpy ready(&source, &RtspSource::frameReady);
    source.start();
    RunEventsUntil([&] { return !ready.isEmpty() || source.status().phase == RtspStatus::Phase::Failed; }, waitMs);
    return ToRgbPicture(source.takePicture());
}

// The first of the test picture's colour bars is a light grey; a picture converted with the
// wrong layout or colours would not start with it.
void ExpectColourBars(const RgbPicture& picture) {
    ASSERT_FALSE(picture.empty());
    const std::uint8_t* p = picture.row(picture.height / 4) + 3 * 2;
    EXPECT_GT(p[0], 150);
    EXPECT_GT(p[1], 150);
    EXPECT_GT(p[2], 150);
    EXPECT_NEAR(p[0], p[2], 30);
}

struct CodecCase {
    const char* codec;
    const char* name;
};

class RtspCodecs : public ::testing::TestWithParam<CodecCase> {};

TEST_P(RtspCodecs, DeliversUprightPicturesAndTellsTheStream) {
    GstRtspPeer::Options options;
    options.codec = QString::fromLatin1(GetParam().codec);
    GstRtspPeer server(options);
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    RtspSource source(Request(server.url()));
    const RgbPicture picture = FirstPicture(source);
    ASSERT_EQ(picture.width, 320) << source.status().summary().toStdString();
    EXPECT_EQ(picture.height, 240);
    ExpectColourBars(picture);
    EXPECT_EQ(source.status().phase, RtspStatus::Phase::Streaming);
    EXPECT_EQ(source.status().info.codec, QString::fromLatin1(GetParam().name));
    EXPECT_EQ(source.status().info.width, 320);
    // The rate and data rate come after a second of streaming.
    ASSERT_TRUE(RunEventsUntil([&] { return source.status().info.framesPerSecond > 0; }, 5000));
    // The server sends 10 a second at most; a loaded machine may encode fewer, never more.
    EXPECT_LE(source.status().info.framesPerSecond, 13);
    EXPECT_GT(source.status().info.kilobitsPerSecond, 0);
}

INSTANTIATE_TEST_SUITE_P(Codecs, RtspCodecs,
                         ::testing::Values(CodecCase{"h264", "H.264"}, CodecCase{"h265", "H.265"},
                                           CodecCase{"mjpeg", "MJPEG"}),
                         [](const auto& info) { return std::string(info.param.codec); });

TEST(RtspSource, ShrinksOnlyTheFrameItHandsOver) {
    GstRtspPeer server(GstRtspPeer::Options{});
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    RtspSource source(Request(server.url()));
    QSignalSpy ready(&source, &RtspSource::frameReady);
    source.start();
    ASSERT_TRUE(RunEventsUntil([&] { return source.decodedFrames() >= 5; }, 15000));
    // Frames the view did not take were replaced, with a single notice for all of them.
    EXPECT_GE(source.droppedFrames(), 3u);
    EXPECT_EQ(ready.count(), 1);
    const ScreenPicture cell = source.takePicture(160, 160);
    EXPECT_EQ(cell.width, 160);
    EXPECT_EQ(cell.height, 120);
    EXPECT_FALSE(source.hasFrame());
    EXPECT_TRUE(source.takePicture().empty());
    ASSERT_TRUE(RunEventsUntil([&] { return ready.count() == 2; }, 5000));
}

struct TransportCase {
    const char* protocols;
    RtspTransport choice;
    bool streams;
    RtspTransport carried;
};

class RtspTransports : public ::testing::TestWithParam<TransportCase> {};

TEST_P(RtspTransports, FollowTheChoiceAndTheServer) {
    GstRtspPeer::Options options;
    options.protocols = QString::fromLatin1(GetParam().protocols);
    GstRtspPeer server(options);
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    RtspSource source(Request(server.url(), GetParam().choice));
    const RgbPicture picture = FirstPicture(source);
    EXPECT_EQ(!picture.empty(), GetParam().streams) << source.status().summary().toStdString();
    if (GetParam().streams) {
        EXPECT_EQ(source.status().info.transport, GetParam().carried);
    } else {
        EXPECT_EQ(source.status().text(), QStringLiteral("connection failed"));
        EXPECT_EQ(source.status().retrySeconds, 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, RtspTransports,
                         ::testing::Values(TransportCase{"all", RtspTransport::Auto, true, RtspTransport::Tcp},
                                           TransportCase{"udp", RtspTransport::Auto, true, RtspTransport::Udp},
                                           TransportCase{"all", RtspTransport::Udp, true, RtspTransport::Udp},
                                           TransportCase{"tcp", RtspTransport::Udp, false, RtspTransport::Udp},
                                           TransportCase{"udp", RtspTransport::Tcp, false, RtspTransport::Tcp}),
                         [](const auto& info) {
                             return std::string(info.param.protocols) + "_" +
                                    RtspTransportName(info.param.choice).toStdString();
                         });

TEST(RtspSource, FallsBackToUdpForVlc) {
    test::VlcRtspPeer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    RtspSource source(Request(server.url()));
    const RgbPicture picture = FirstPicture(source);
    EXPECT_EQ(picture.width, 320) << source.status().summary().toStdString();
    EXPECT_EQ(picture.height, 240);
    EXPECT_EQ(source.status().info.transport, RtspTransport::Udp);
}

struct AuthCase {
    const char* method;
    QByteArray user;
    QByteArray password;
    bool inAddress;
    bool streams;
};

class RtspCredentials : public ::testing::TestWithParam<AuthCase> {};

TEST_P(RtspCredentials, OpenOnlyWithTheRightOnes) {
    GstRtspPeer::Options options;
    options.user = "viewer";
    options.password = "p@ss:w/rd";
    options.auth = QString::fromLatin1(GetParam().method);
    GstRtspPeer server(options);
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    RtspRequest request = Request(server.url());
    if (GetParam().inAddress) {
        request.url = RtspAddressWithCredentials(request.url, GetParam().user, GetParam().password);
    } else {
        request.user = GetParam().user;
        request.password = GetParam().password;
    }
    RtspSource source(request);
    const RgbPicture picture = FirstPicture(source);
    EXPECT_EQ(!picture.empty(), GetParam().streams) << source.status().summary().toStdString();
    if (!GetParam().streams) {
        EXPECT_EQ(source.status().text(), QStringLiteral("authorization required"));
        EXPECT_EQ(source.status().cause, RtspCause::Login);
    }
}

INSTANTIATE_TEST_SUITE_P(Credentials, RtspCredentials,
                         ::testing::Values(AuthCase{"basic", "viewer", "p@ss:w/rd", false, true},
                                           AuthCase{"digest", "viewer", "p@ss:w/rd", false, true},
                                           AuthCase{"basic", "viewer", "p@ss:w/rd", true, true},
                                           AuthCase{"basic", "viewer", "wrong", false, false},
                                           AuthCase{"digest", "viewer", "wrong", false, false},
                                           AuthCase{"basic", "", "", false, false}),
                         [](const auto& info) {
                             return std::string(info.param.method) + "_" + std::to_string(info.index);
                         });

TEST(RtspSource, RecoversWhenTheServerComesBack) {
    GstRtspPeer server(GstRtspPeer::Options{});
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    RtspRequest request = Request(server.url());
    request.timeoutSeconds = 2;
    RtspSource source(request);
    ASSERT_FALSE(FirstPicture(source).empty());
    server.stop();
    ASSERT_TRUE(RunEventsUntil([&] { return source.status().phase == RtspStatus::Phase::Failed; }, 10000));
    EXPECT_TRUE(source.status().failure == RtspFailure::StreamEnded || source.status().failure == RtspFailure::Timeout)
        << source.status().summary().toStdString();
    EXPECT_EQ(source.status().retrySeconds, 5);
    ASSERT_TRUE(server.restart()) << server.error().toStdString();
    source.takePicture();
    // Within two retry delays (5 and 10 seconds) and the time to connect.
    EXPECT_TRUE(RunEventsUntil([&] { return source.hasFrame(); }, 20000)) << source.status().summary().toStdString();
    EXPECT_EQ(source.status().phase, RtspStatus::Phase::Streaming);
}

TEST(RtspSource, FollowsAChangeOfPictureSize) {
    // The server changes the size after 3 s of stream. Probing takes the first half second
    // (its frames are not kept) and the first picture waits for the next key frame, a second
    // in: that leaves two seconds of the first size, however slowly the peers start.
    GstRtspPeer::Options options;
    options.resizeAfter = 3;
    GstRtspPeer server(options);
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    RtspSource source(Request(server.url()));
    RgbPicture last = FirstPicture(source);
    EXPECT_EQ(last.width, 320);
    ASSERT_TRUE(RunEventsUntil(
        [&] {
            if (source.hasFrame()) {
                last = ToRgbPicture(source.takePicture());
            }
            return last.width == 480;
        },
        15000));
    EXPECT_EQ(last.height, 360);
    ExpectColourBars(last);
    EXPECT_EQ(source.status().info.width, 480);
}

TEST(RtspSource, DamagedDataStillGivesPictures) {
    GstRtspPeer::Options options;
    options.corrupt = 0.0005;
    GstRtspPeer server(options);
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    RtspSource source(Request(server.url()));
    source.start();
    int pictures = 0;
    RunEventsUntil(
        [&] {
            if (!source.takePicture().empty()) {
                ++pictures;
            }
            return pictures >= 5;
        },
        15000);
    EXPECT_GE(pictures, 5) << source.status().summary().toStdString();
}

struct BadServerCase {
    const char* name;
    std::vector<ScriptedServer::Step> script;
    RtspFailure failure;
};

TEST(RtspSource, BadServersEndAsStatusTexts) {
    const std::vector<BadServerCase> cases = {
        {"not RTSP",
         {ScriptedServer::Send("HTTP/1.0 200 OK\r\n\r\n<html>camera</html>"), ScriptedServer::Close()},
         RtspFailure::UnsupportedStream},
        {"noise",
         {ScriptedServer::Send(QByteArray(4000, '\x9c')), ScriptedServer::Close()},
         RtspFailure::UnsupportedStream},
        // The library reads an answer that never came like a wrong one.
        {"closes at once", {ScriptedServer::Close()}, RtspFailure::UnsupportedStream},
        {"silent", {ScriptedServer::Hold()}, RtspFailure::Timeout},
    };
    for (const BadServerCase& c : cases) {
        ScriptedServer server(c.script);
        ASSERT_TRUE(server.start());
        RtspRequest request = Request("rtsp://127.0.0.1:" + QByteArray::number(server.port()) + "/s");
        request.timeoutSeconds = 1;
        RtspSource source(request);
        EXPECT_TRUE(FirstPicture(source).empty()) << c.name;
        EXPECT_EQ(source.status().text(), RtspFailureText(c.failure)) << c.name;
        if (c.failure == RtspFailure::Timeout) {
            EXPECT_EQ(source.status().cause, RtspCause::Timeout) << c.name;
        }
    }
}

TEST(RtspSource, AStreamWithoutVideoIsUnsupported) {
    GstRtspPeer::Options options;
    options.codec = QStringLiteral("audio");
    GstRtspPeer server(options);
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    RtspSource source(Request(server.url()));
    EXPECT_TRUE(FirstPicture(source).empty());
    EXPECT_EQ(source.status().text(), QStringLiteral("unsupported stream"));
    EXPECT_EQ(source.status().cause, RtspCause::NoVideo);
}

TEST(RtspSource, NoServerMeansConnectionFailed) {
    // A closed port, and a name that does not resolve (a reserved one: no name server is asked).
    const struct {
        QByteArray url;
        RtspCause cause;
    } cases[] = {
        {"rtsp://127.0.0.1:" + QByteArray::number(test::FreeLoopbackPort()) + "/s", RtspCause::Refused},
        {"rtsp://camera.invalid:8554/s", RtspCause::NoSuchHost},
    };
    for (const auto& c : cases) {
        RtspSource source(Request(c.url));
        EXPECT_TRUE(FirstPicture(source).empty()) << c.url.constData();
        EXPECT_EQ(source.status().text(), QStringLiteral("connection failed")) << c.url.constData();
        EXPECT_EQ(source.status().cause, c.cause) << c.url.constData();
    }
}

TEST(RtspSource, StopsAtOnceWhileTheServerIsSilent) {
    ScriptedServer server({ScriptedServer::Hold()});
    ASSERT_TRUE(server.start());
    RtspRequest request = Request("rtsp://127.0.0.1:" + QByteArray::number(server.port()) + "/s");
    request.timeoutSeconds = 60;
    RtspSource source(request);
    source.start();
    ASSERT_TRUE(RunEventsUntil([&] { return server.connections() > 0; }, 5000));
    // The worker ended rather than being left to finish its call on its own.
    EXPECT_TRUE(source.stop());
    EXPECT_FALSE(source.running());
}

TEST(RtspSource, SingleFrameFinishesWithOnePicture) {
    GstRtspPeer server(GstRtspPeer::Options{});
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    RtspSource source(Request(server.url()), RtspSource::Mode::SingleFrame);
    QSignalSpy finished(&source, &RtspSource::finished);
    source.start();
    ASSERT_TRUE(RunEventsUntil([&] { return finished.count() == 1; }, 15000));
    EXPECT_FALSE(source.running());
    EXPECT_EQ(source.takePicture().width, 320);
    EXPECT_EQ(source.decodedFrames(), 1u);

    RtspSource nothing(Request("rtsp://127.0.0.1:" + QByteArray::number(test::FreeLoopbackPort()) + "/s"),
                       RtspSource::Mode::SingleFrame);
    QSignalSpy failed(&nothing, &RtspSource::finished);
    nothing.start();
    ASSERT_TRUE(RunEventsUntil([&] { return failed.count() == 1; }, 15000));
    EXPECT_EQ(nothing.status().text(), QStringLiteral("connection failed"));
    EXPECT_EQ(nothing.status().retrySeconds, 0);
}

} // namespace
} // namespace vexa
