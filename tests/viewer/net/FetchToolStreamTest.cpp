#include "tests/support/ScriptedServer.h"
#include "tests/support/StreamPeers.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToolRun.h"

#include <QFile>
#include <gtest/gtest.h>

using vexa::test::ScriptedServer;
using vexa::test::ToolRun;

namespace {

ToolRun FetchTool(const QStringList& args) {
    return vexa::test::RunTool(QStringLiteral(VEXA_FETCH_BIN), args, 60000);
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A whole JPEG as a stream server cuts it: start and end markers, a picture's worth between.
bool IsWholeJpeg(const QByteArray& data) {
    return data.size() > 1000 && data.startsWith("\xff\xd8") && data.endsWith("\xff\xd9");
}

// Runs vexa-fetch for `frames` pictures of `url` and checks what it wrote and said.
void ExpectFrames(const QByteArray& url, int frames, const char* peer) {
    vexa::test::TempDir dir;
    const QString base = dir.file(QStringLiteral("cam.jpg"));
    const ToolRun run =
        FetchTool({"--timeout", "20", "--frames", QString::number(frames), "-o", base, QString::fromLatin1(url)});
    ASSERT_EQ(run.exitCode, 0) << peer << "\n" << run.out.constData();
    qint64 total = 0;
    QByteArray previous;
    for (int i = 1; i <= frames; ++i) {
        const QByteArray frame = ReadAll(dir.file(QStringLiteral("cam-%1.jpg").arg(i, 4, 10, QLatin1Char('0'))));
        EXPECT_TRUE(IsWholeJpeg(frame)) << peer << " frame " << i << " of " << frame.size() << " bytes";
        EXPECT_TRUE(run.out.contains("frame " + QByteArray::number(i) + " bytes " + QByteArray::number(frame.size())))
            << peer << run.out.constData();
        total += frame.size();
    }
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("cam-%1.jpg").arg(frames + 1, 4, 10, QLatin1Char('0')))));
    EXPECT_TRUE(run.out.endsWith("status 200 bytes " + QByteArray::number(total) + "\n"))
        << peer << run.out.constData();
}

} // namespace

// The first complete picture of a stream is the one -o gets; the last line gives its size.
TEST(VexaFetchStream, WritesTheFirstCompletePicture) {
    const QByteArray a("\xff\xd8"
                       "one\xff\xd9",
                       7);
    ScriptedServer server({ScriptedServer::Send("HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace;"
                                                "boundary=cam\r\n\r\n--cam\r\nContent-Type: image/jpeg\r\n\r\n"),
                           ScriptedServer::Pause(50),
                           ScriptedServer::Send(a + "\r\n--cam\r\n\r\n" + a + "\r\n--cam\r\n"),
                           ScriptedServer::Hold()});
    ASSERT_TRUE(server.start());
    vexa::test::TempDir dir;
    const QString out = dir.file(QStringLiteral("pic.jpg"));
    const ToolRun run = FetchTool({"--timeout", "5", "-o", out, QString::fromLatin1(server.url("/video"))});
    EXPECT_EQ(run.exitCode, 0) << run.out.constData();
    EXPECT_TRUE(run.out.endsWith("frame 1 bytes 7\nstatus 200 bytes 7\n")) << run.out.constData();
    EXPECT_EQ(ReadAll(out), a);
}

// A stream that ends, stalls or breaks before the pictures asked for says so, keeps what came
// and leaves the rest unwritten.
TEST(VexaFetchStream, AStreamEndingEarlySaysHowFarItGot) {
    const QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=b\r\n\r\n--b\r\n";
    const QByteArray part = QByteArray("Content-Length: 4\r\n\r\n\xff\xd8\xff\xd9\r\n--b\r\n");
    struct Case {
        const char* name;
        std::vector<ScriptedServer::Step> script;
        int exitCode;
        const char* lastLineEnd;
    };
    const Case cases[] = {
        {"closed after two",
         {ScriptedServer::Send(head + part + part), ScriptedServer::Close()},
         0,
         "status 200 bytes 8; 2 of 3 pictures: stream ended\n"},
        {"stalled after one",
         {ScriptedServer::Send(head + part), ScriptedServer::Hold()},
         1,
         "timeout\nstatus 200 bytes 4; 1 of 3 pictures: timed out\n"},
        {"part over the limit",
         {ScriptedServer::Send(head + "Content-Length: 16777217\r\n\r\n"), ScriptedServer::Hold()},
         0,
         "left as it was: bad image\n"},
    };
    for (const Case& c : cases) {
        ScriptedServer server(c.script);
        ASSERT_TRUE(server.start());
        vexa::test::TempDir dir;
        const ToolRun run = FetchTool({"--timeout", "2", "--frames", "3", "-o", dir.file(QStringLiteral("s")),
                                       QString::fromLatin1(server.url("/video"))});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << run.out.constData();
        EXPECT_TRUE(run.out.endsWith(c.lastLineEnd)) << c.name << "\n" << run.out.constData();
        EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("s-0003.jpg")))) << c.name;
    }
    EXPECT_EQ(FetchTool({"--frames", "0", "http://127.0.0.1:1/"}).exitCode, 2);
}

// ffmpeg serves one client, HTTP/1.1 and chunked around the stream.
TEST(VexaFetchStream, Ffmpeg) {
    vexa::test::FfmpegPeer ffmpeg;
    ASSERT_TRUE(ffmpeg.startStream(320, 240, 10, "multipart/x-mixed-replace;boundary=ffmpeg"))
        << ffmpeg.error().toStdString();
    ExpectFrames(ffmpeg.url(), 3, "ffmpeg");
}

// VLC's mpjpeg mux uses a boundary of its own whatever the header says, with an empty line
// first; without a MIME type it answers application/octet-stream.
TEST(VexaFetchStream, Vlc) {
    vexa::test::TempDir dir;
    const QString clip = vexa::test::MakeTestClip(dir.path(), 320, 240, 10, 2);
    ASSERT_FALSE(clip.isEmpty()) << "ffmpeg is installed by scripts/deps";
    for (const QByteArray& mime : {QByteArray("multipart/x-mixed-replace;boundary=B"), QByteArray()}) {
        vexa::test::VlcPeer vlc;
        ASSERT_TRUE(vlc.start(clip, mime)) << vlc.error().toStdString();
        ExpectFrames(vlc.url(), 3, mime.isEmpty() ? "VLC without MIME type" : "VLC");
    }
}

// motion re-serves VLC's stream with its own boundary and blank-padded lengths.
TEST(VexaFetchStream, Motion) {
    vexa::test::TempDir dir;
    const QString clip = vexa::test::MakeTestClip(dir.path(), 320, 240, 10, 2);
    ASSERT_FALSE(clip.isEmpty());
    vexa::test::VlcPeer vlc;
    ASSERT_TRUE(vlc.start(clip, "multipart/x-mixed-replace;boundary=B")) << vlc.error().toStdString();
    vexa::test::MotionPeer motion;
    ASSERT_TRUE(motion.start(vlc.url())) << motion.error().toStdString();
    ExpectFrames(motion.url(), 3, "motion");
}
