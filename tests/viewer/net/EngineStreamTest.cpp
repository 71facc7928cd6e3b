#include "tests/support/ScriptedServer.h"
#include "tests/viewer/net/EngineFixture.h"

#include <QCoreApplication>

using namespace vexa;
using vexa::test::RecordingOwner;
using vexa::test::ScriptedServer;

namespace {

const QByteArray kA("\xff\xd8"
                    "first\xff\xd9",
                    9);
const QByteArray kB("\xff\xd8"
                    "second--\r\n\xff\xd9",
                    14);

QByteArray Jpeg(const QByteArray& data, const QByteArray& lengthLine = "Content-Length: ") {
    return "Content-Type: image/jpeg\r\n" + lengthLine + QByteArray::number(data.size()) + "\r\n\r\n" + data + "\r\n";
}

QByteArray Chunked(const QByteArray& body, qsizetype chunk) {
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += chunk) {
        const QByteArray piece = body.mid(at, chunk);
        out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    return out;
}

// A stream that stays open after its pictures, as a camera's does.
std::vector<ScriptedServer::Step> Streaming(const QByteArray& reply) {
    std::vector<ScriptedServer::Step> steps;
    // Cut into pieces of 7 bytes, so every boundary and header lands across reads somewhere.
    for (qsizetype at = 0; at < reply.size(); at += 7) {
        steps.push_back(ScriptedServer::Send(reply.mid(at, 7)));
        if (at % 70 == 0) {
            steps.push_back(ScriptedServer::Pause(5));
        }
    }
    steps.push_back(ScriptedServer::Hold());
    return steps;
}

bool TickUntil(FetchOwner& owner, const std::function<bool()>& done, int ticks) {
    for (int i = 0; i < ticks && !done(); ++i) {
        test::RunEventsUntil(done, 100);
        if (!done()) {
            owner.TickFetches();
        }
    }
    return done();
}

} // namespace

using StreamEngineTest = test::EngineTest;

// One scripted server per quirk of what real servers send; each stream must give both
// pictures and stay open.
TEST_F(StreamEngineTest, EveryServerQuirkGivesThePictures) {
    struct Row {
        const char* name;
        QByteArray reply;
    };
    const QByteArray ok = "HTTP/1.0 200 OK\r\n";
    const QByteArray both = Jpeg(kA) + "--B\r\n" + Jpeg(kB) + "--B\r\n";
    const Row rows[] = {
        {"textbook", ok + "Content-Type: multipart/x-mixed-replace;boundary=B\r\n\r\n--B\r\n" + both},
        {"boundary with its dashes",
         ok + "Content-Type: multipart/x-mixed-replace; boundary=--B\r\n\r\n--B\r\n" + both},
        {"quoted boundary", ok + "Content-Type: multipart/x-mixed-replace; boundary=\"B\"\r\n\r\n--B\r\n" + both},
        {"blank before the =", ok + "Content-Type: multipart/x-mixed-replace; boundary =B\r\n\r\n--B\r\n" + both},
        {"empty line first", ok + "Content-Type: multipart/x-mixed-replace;boundary=B\r\n\r\n\r\n--B\r\n" + both},
        {"no boundary line first", ok + "Content-Type: multipart/x-mixed-replace;boundary=B\r\n\r\n" + both},
        {"octet-stream", ok + "Content-Type: application/octet-stream\r\n\r\n\r\n--B\r\n" + both},
        {"multipart/mixed without boundary", ok + "Content-Type: multipart/mixed\r\n\r\n--B\r\n" + both},
        {"no part lengths", ok +
                                "Content-Type: multipart/x-mixed-replace;boundary=B\r\n\r\n--B\r\n"
                                "Content-Type: image/jpeg\r\n\r\n" +
                                kA + "\r\n--B\r\n\r\n" + kB + "\r\n--B\r\n"},
        {"padded lengths", ok + "Content-Type: multipart/x-mixed-replace;boundary=B\r\n\r\n--B\r\n" +
                               Jpeg(kA, "Content-Length:     ") + "--B\r\n" + Jpeg(kB, "Content-Length:   ") +
                               "--B\r\n"},
        {"header case", ok +
                            "content-type: MULTIPART/X-MIXED-REPLACE;boundary=B\r\n\r\n--B\r\n"
                            "CONTENT-TYPE: IMAGE/JPEG\r\ncontent-length: 9\r\n\r\n" +
                            kA + "\r\n--B\r\n" + Jpeg(kB) + "--B\r\n"},
        {"chunked", "HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=B\r\n"
                    "Transfer-Encoding: chunked\r\n\r\n" +
                        Chunked("--B\r\n" + both, 11)},
        {"other parts between", ok + "Content-Type: multipart/x-mixed-replace;boundary=B\r\n\r\n--B\r\n" +
                                    "Content-Type: text/plain\r\nContent-Length: 2\r\n\r\nhi\r\n--B\r\n" + Jpeg(kA) +
                                    "--B\r\nContent-Type: video/h264\r\n\r\n" + QByteArray("\0\0\0\1\x67", 5) +
                                    "\r\n--B\r\n" + Jpeg(kB) + "--B\r\n"},
    };
    for (const Row& row : rows) {
        ScriptedServer server(Streaming(row.reply));
        ASSERT_TRUE(server.start());
        RecordingOwner owner;
        THttpCli& fetch = owner.StartNewFetch(FetchSource{server.url("/video.mjpg"), {}, {}}, FetchSettings{});
        EXPECT_TRUE(test::RunEventsUntil([&] { return owner.frames.size() >= 2; }, 5000)) << row.name;
        ASSERT_EQ(owner.frames.size(), 2u) << row.name;
        EXPECT_EQ(owner.frames[0], kA) << row.name;
        EXPECT_EQ(owner.frames[1], kB) << row.name;
        EXPECT_TRUE(fetch.Stream) << row.name;
        EXPECT_EQ(fetch.Frames, 2) << row.name;
        EXPECT_EQ(fetch.State, fsReceivingBody) << row.name << ": a stream stays open";
        EXPECT_EQ(owner.finished, 0) << row.name;
        EXPECT_EQ(fetch.Received, 0) << row.name << ": nothing of a stream goes into the body file";
        owner.CloseAllFetches();
    }
}

// An octet-stream answer that starts as a picture is a picture, as before.
TEST_F(StreamEngineTest, AnOctetStreamPictureStaysAPicture) {
    ScriptedServer server(
        ScriptedServer::SplitReply("HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n" + kA, {60, 61}));
    ASSERT_TRUE(server.start());
    RecordingOwner owner;
    THttpCli& fetch = Fetch(owner, server.url("/cam.jpg"));
    EXPECT_FALSE(fetch.Stream);
    EXPECT_TRUE(owner.frames.empty());
    EXPECT_EQ(owner.log.last(), "finished 200");
    EXPECT_EQ(Stored(fetch), kA);
}

// Each picture starts the time-out again; a stream that stalls then times out, one that
// closes ends as a finished fetch, and a part over the limit ends it as too large.
TEST_F(StreamEngineTest, StallsEndsAndOversizedParts) {
    const QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=B\r\n\r\n--B\r\n";
    FetchSettings settings;
    settings.FetchTimeout = 3;
    {
        ScriptedServer server({ScriptedServer::Send(head + Jpeg(kA) + "--B\r\n"), ScriptedServer::Hold()});
        ASSERT_TRUE(server.start());
        RecordingOwner owner;
        THttpCli& fetch = owner.StartNewFetch(FetchSource{server.url("/s"), {}, {}}, settings);
        ASSERT_TRUE(test::RunEventsUntil([&] { return !owner.frames.empty(); }, 5000));
        EXPECT_EQ(fetch.Countdown, 3) << "a picture starts the time-out again";
        ASSERT_TRUE(TickUntil(
            owner, [&] { return owner.log.contains("timeout"); }, 10));
        EXPECT_EQ(fetch.State, fsClosed);
        EXPECT_EQ(owner.finished, 0);
    }
    {
        ScriptedServer server({ScriptedServer::Send(head + Jpeg(kA) + "--B\r\n"), ScriptedServer::Close()});
        ASSERT_TRUE(server.start());
        RecordingOwner owner;
        THttpCli& fetch = Fetch(owner, server.url("/s"));
        EXPECT_EQ(owner.frames.size(), 1u);
        EXPECT_EQ(fetch.State, fsClosed);
        EXPECT_FALSE(fetch.BodyTooLarge);
    }
    {
        ScriptedServer server({ScriptedServer::Send(head + Jpeg(kA) + "--B\r\nContent-Length: 16777217\r\n\r\n"),
                               ScriptedServer::Hold()});
        ASSERT_TRUE(server.start());
        RecordingOwner owner;
        THttpCli& fetch = Fetch(owner, server.url("/s"));
        EXPECT_EQ(owner.frames.size(), 1u);
        EXPECT_TRUE(fetch.BodyTooLarge);
        EXPECT_EQ(fetch.State, fsClosed);
    }
}

// An owner may close the stream from a picture's notification (the monitor takes one and
// goes); the pictures after it in the same read are not handed on.
TEST_F(StreamEngineTest, AnOwnerClosingOnThePictureGetsNoMore) {
    ScriptedServer server(
        {ScriptedServer::Send("HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=B\r\n\r\n--B\r\n" +
                              Jpeg(kA) + "--B\r\n" + Jpeg(kB) + "--B\r\n" + Jpeg(kA) + "--B\r\n"),
         ScriptedServer::Hold()});
    ASSERT_TRUE(server.start());
    RecordingOwner owner;
    owner.onFrame = [&](THttpCli& f) {
        f.Done = true;
        f.Countdown = LingerTicks;
        CloseFetch(f);
    };
    owner.StartNewFetch(FetchSource{server.url("/s"), {}, {}}, FetchSettings{});
    ASSERT_TRUE(test::RunEventsUntil([&] { return !owner.frames.empty(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.frames.size(), 1u);
}
