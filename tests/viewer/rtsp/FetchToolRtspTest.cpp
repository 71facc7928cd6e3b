#include "tests/support/RtspPeers.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToolRun.h"
#include "viewer/imaging/JpegCodec.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vexa {
namespace {

test::ToolRun FetchTool(const QStringList& args) {
    return test::RunTool(QStringLiteral(VEXA_FETCH_BIN), args, 30000);
}

void WritesOneFrame(const QByteArray& url, const char* transport);

TEST(VexaFetchRtsp, WritesOneDecodedFrameAsJpeg) {
    // GStreamer's server takes TCP; VLC's only UDP, which Auto falls back to.
    const struct {
        const char* kind;
        const char* transport;
    } cases[] = {{"gstreamer", "tcp"}, {"vlc", "udp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        test::AnyRtspPeer server(QString::fromLatin1(c.kind));
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        WritesOneFrame(server.url(), c.transport);
    }
}

void WritesOneFrame(const QByteArray& url, const char* transport) {
    test::TempDir dir;
    const QString out = dir.file(QStringLiteral("frame.jpg"));
    const test::ToolRun run = FetchTool({"-o", out, QString::fromLatin1(url)});
    EXPECT_EQ(run.exitCode, 0) << run.out.constData();
    EXPECT_TRUE(run.out.startsWith("stream H.264 320×240 over " + QByteArray(transport) + "\n")) << run.out.constData();
    const DecodeResult frame = DecodeJpegFile(out);
    ASSERT_TRUE(frame.ok()) << frame.error.toStdString();
    EXPECT_EQ(frame.picture.width, 320);
    EXPECT_EQ(frame.picture.height, 240);
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("status 200 bytes %1\n").arg(QFile(out).size()).toLatin1()))
        << run.out.constData();
}

TEST(VexaFetchRtsp, FailuresLeaveTheOutputAsItWas) {
    test::GstRtspPeer::Options options;
    options.user = "viewer";
    options.password = "secret";
    test::GstRtspPeer server(options);
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    test::TempDir dir;
    const QString out = dir.file(QStringLiteral("frame.jpg"));
    {
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("OLD PICTURE");
    }
    const QString refused = "rtsp://127.0.0.1:" + QString::number(test::FreeLoopbackPort()) + "/s";
    struct Case {
        QStringList args;
        QByteArray last;
    };
    for (const Case& c : {
             Case{{"--user", "viewer", "--password", "wrong", QString::fromLatin1(server.url())},
                  "status 401 bytes 0; " + out.toUtf8() + " left as it was: authorization required\n"},
             Case{{refused}, "status 0 bytes 0; " + out.toUtf8() + " left as it was: connection failed\n"},
         }) {
        const test::ToolRun run = FetchTool(QStringList{"-o", out} + c.args);
        EXPECT_EQ(run.exitCode, 0) << run.out.constData();
        EXPECT_TRUE(run.out.endsWith(c.last)) << run.out.constData();
        // The password is never printed.
        EXPECT_FALSE(run.out.contains("wrong"));
        QFile kept(out);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "OLD PICTURE");
    }
    const test::ToolRun right = FetchTool(
        {"--user", "viewer", "--password", "secret", "--transport", "udp", QString::fromLatin1(server.url())});
    EXPECT_TRUE(right.out.startsWith("stream H.264 320×240 over udp\n")) << right.out.constData();
    EXPECT_TRUE(right.out.endsWith("\n") && right.out.contains("status 200 bytes ")) << right.out.constData();
    EXPECT_EQ(FetchTool({"--transport", "http", QString::fromLatin1(server.url())}).exitCode, 2);
}

} // namespace
} // namespace vexa
