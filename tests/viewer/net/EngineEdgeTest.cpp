#include "platform/Clock.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/SocketMessageWatch.h"
#include "tests/viewer/net/EngineFixture.h"
#include "viewer/net/HttpDate.h"
#include "viewer/net/ResponseReader.h"
#include "viewer/util/DateTime.h"

#include <sys/resource.h>
#include <unistd.h>

using namespace vexa;
using vexa::test::RecordingOwner;
using vexa::test::ScriptedServer;

namespace {

const QByteArray kReply = "HTTP/1.0 200 OK\r\n"
                          "Date: Tue, 15 Nov 1994 08:12:31 GMT\r\n"
                          "Last-Modified: Tue, 15 Nov 1994 08:02:31 GMT\r\n"
                          "Content-Length: 6\r\n"
                          "\r\n"
                          "PICTUR";

} // namespace

using ScriptedEngineTest = test::EngineTest;

TEST_F(ScriptedEngineTest, RepliesSplitInsideTheTerminatorAndWithBareLineFeeds) {
    const int terminator = static_cast<int>(kReply.indexOf("\r\n\r\n"));
    const QByteArray bareLf = QByteArray(kReply).replace("\r\n", "\n");
    struct Row {
        const char* name;
        QByteArray reply;
        std::vector<int> cuts;
    };
    const Row rows[] = {
        {"split in the terminator", kReply, {5, terminator + 1, terminator + 3}},
        {"body with the header end", kReply, {terminator + 6}},
        {"bare line feeds", bareLf, {10, static_cast<int>(bareLf.indexOf("\n\n")) + 1}},
    };
    for (const Row& row : rows) {
        ScriptedServer server(ScriptedServer::SplitReply(row.reply, row.cuts));
        ASSERT_TRUE(server.start());
        RecordingOwner owner;
        THttpCli& fetch = Fetch(owner, server.url("/cam.jpg"));
        EXPECT_EQ(owner.headers, 1) << row.name;
        EXPECT_EQ(owner.log.last(), "finished 200") << row.name;
        EXPECT_EQ(Stored(fetch), "PICTUR") << row.name;
        // The picture is ten minutes old by the server's clock.
        const DateTime now = platform::Now();
        EXPECT_NEAR((now + fetch.AgeOffset) * 86400.0, 600.0, 5.0) << row.name;
    }
}

TEST_F(ScriptedEngineTest, SendsExactlyTheComposedRequest) {
    ScriptedServer server({ScriptedServer::Send(kReply), ScriptedServer::Close()});
    ASSERT_TRUE(server.start());
    RecordingOwner owner;
    ASSERT_TRUE(TryEncodeDateTime({1994, 11, 6, 8, 49, 37}, owner.LastKnownModified));
    Fetch(owner, server.url("/a/cam.jpg?x=1"), {}, "joe", "pw");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first(), "GET /a/cam.jpg?x=1 HTTP/1.0\r\n"
                                         "Host: 127.0.0.1\r\n"
                                         "User-Agent: Mozilla/4.5 [en] (Win95; U)\r\n"
                                         "Pragma: no-cache\r\n"
                                         "Cache-Control: no-cache\r\n"
                                         "Authorization: Basic am9lOnB3\r\n"
                                         "If-Modified-Since: Sun, 06 Nov 1994 08:49:37 GMT\r\n"
                                         "\r\n");
}

TEST_F(ScriptedEngineTest, CloseBeforeACompleteHeaderFinishesWithStatusZero) {
    ScriptedServer server({ScriptedServer::Send("HTTP/1.0 200 OK\r\nContent-"), ScriptedServer::Close()});
    ASSERT_TRUE(server.start());
    RecordingOwner owner;
    THttpCli& fetch = Fetch(owner, server.url("/"));
    EXPECT_EQ(owner.log, (QStringList{"state 2", "state 3", "finished 0"}));
    EXPECT_EQ(fetch.Status, kStatusClosed);
    EXPECT_EQ(fetch.State, fsClosed);
    EXPECT_GT(fetch.HeldLen, 0); // kept until the record is disposed of
    for (int i = 0; i <= LingerTicks; ++i) {
        owner.TickFetches();
    }
    EXPECT_TRUE(owner.Fetches().empty());
    EXPECT_TRUE(TempFiles().isEmpty());
}

TEST_F(ScriptedEngineTest, AServerThatNeverAnswersTimesOutAndIsDisposedAfterLingering) {
    ScriptedServer server({ScriptedServer::Hold()});
    ASSERT_TRUE(server.start());
    RecordingOwner owner;
    FetchSettings settings;
    settings.FetchTimeout = 2;
    THttpCli& fetch = owner.StartNewFetch({server.url("/"), {}, {}}, settings);
    ASSERT_TRUE(test::RunEventsUntil([&] { return fetch.State == fsAwaitingHeader; }, 5000));
    const QString temp = fetch.TempFile;
    owner.TickFetches(); // 2 -> 1
    owner.TickFetches(); // 1 -> 0
    EXPECT_FALSE(fetch.Done);
    owner.TickFetches(); // time-out
    EXPECT_EQ(owner.log.last(), "timeout");
    EXPECT_TRUE(fetch.Done);
    EXPECT_EQ(fetch.Countdown, LingerTicks);
    EXPECT_EQ(fetch.State, fsClosed);
    EXPECT_EQ(owner.finished, 0);
    for (int i = 0; i < LingerTicks; ++i) {
        owner.TickFetches();
    }
    ASSERT_EQ(owner.Fetches().size(), 1u); // still visible for five ticks
    EXPECT_TRUE(QFile::exists(temp));
    owner.TickFetches();
    EXPECT_TRUE(owner.Fetches().empty());
    EXPECT_FALSE(QFile::exists(temp));
}

// No tick runs here: the refusal itself ends the fetch, not the time-out.
TEST_F(ScriptedEngineTest, ARefusedConnectionEndsAtOnceAndSaysSo) {
    const quint16 closedPort = test::FreeLoopbackPort();
    ASSERT_NE(closedPort, 0);
    QList<QByteArray> hosts{"127.0.0.1"};
    if (test::HasIpv6Loopback()) {
        hosts << "[::1]";
    }
    for (const QByteArray& host : hosts) {
        RecordingOwner owner;
        const QByteArray url = "http://" + host + ':' + QByteArray::number(closedPort) + "/x.jpg";
        THttpCli& fetch = Fetch(owner, url);
        EXPECT_EQ(owner.log, (QStringList{"state 2", QStringLiteral("finished %1").arg(kStatusRefused)}))
            << url.constData();
        EXPECT_EQ(fetch.ConnectError, platform::WSAECONNREFUSED);
        EXPECT_TRUE(fetch.Done);
        EXPECT_EQ(fetch.State, fsClosed);
        EXPECT_EQ(fetch.Socket, platform::kInvalidSocket);
        // The next check is not held up by the old one: nothing is left to abort.
        owner.log.clear();
        Fetch(owner, url);
        EXPECT_FALSE(owner.log.contains("aborting")) << owner.log.join(' ').toStdString();
        EXPECT_EQ(owner.log.last(), QStringLiteral("finished %1").arg(kStatusRefused));
    }
}

// With no descriptor left, not even a socket can be had; the owner still hears of it, from the
// event loop and not inside its own call.
TEST_F(ScriptedEngineTest, AConnectThatFailsBeforeItIsPendingEndsFromTheEventLoop) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' call checks open descriptors of their own, and there are none to be had.
    GTEST_SKIP() << "needs a process without sanitizers";
#endif
    RecordingOwner owner;
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    THttpCli& fetch =
        owner.StartNewFetch({"http://127.0.0.1:" + QByteArray::number(test::FreeLoopbackPort()) + "/", {}, {}}, {});
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_TRUE(owner.log.isEmpty()) << owner.log.join(' ').toStdString();
    EXPECT_EQ(fetch.Socket, platform::kInvalidSocket);
    ASSERT_TRUE(test::RunEventsUntil([&] { return owner.finished == 1; }, 5000));
    EXPECT_EQ(owner.log, (QStringList{QStringLiteral("finished %1").arg(kStatusConnectFailed)}));
    EXPECT_NE(fetch.ConnectError, 0);
    EXPECT_EQ(fetch.State, fsClosed);
}

// A posted failure that an abort overtook is dropped: the owner has had its word on that fetch.
TEST_F(ScriptedEngineTest, AnAbortedFetchHearsNothingOfAPostedFailure) {
    ScriptedServer silent({ScriptedServer::Hold()});
    ASSERT_TRUE(silent.start());
    RecordingOwner owner;
    THttpCli& first = owner.StartNewFetch({silent.url("/"), {}, {}}, {});
    owner.StartNewFetch({silent.url("/"), {}, {}}, {});
    ASSERT_TRUE(first.Done);
    owner.log.clear();
    SockWndProc({kConnectFailedMessage, static_cast<quintptr>(first.Serial), 0});
    EXPECT_TRUE(owner.log.isEmpty()) << owner.log.join(' ').toStdString();
    EXPECT_EQ(first.State, fsClosed);
}

TEST_F(ScriptedEngineTest, AnEndlessHeaderEndsTheFetchAsTooLarge) {
    ScriptedServer server({ScriptedServer::Endless("X-Endless: " + QByteArray(1000, 'e') + "\r\n")});
    ASSERT_TRUE(server.start());
    RecordingOwner owner;
    THttpCli& fetch = owner.StartNewFetch({server.url("/"), {}, {}}, {});
    int largestHeld = 0;
    ASSERT_TRUE(test::RunEventsUntil(
        [&] {
            largestHeld = std::max(largestHeld, static_cast<int>(fetch.HeldLen));
            return owner.finished > 0;
        },
        10000));
    EXPECT_LE(largestHeld, kMaxHeldHeader);
    EXPECT_EQ(owner.headers, 0);
    EXPECT_EQ(owner.log.last(), QStringLiteral("finished %1").arg(kStatusHeaderTooLarge));
    EXPECT_EQ(fetch.State, fsClosed);
    EXPECT_EQ(fetch.Received, 0);
}

TEST_F(ScriptedEngineTest, StartingAFetchAbortsOlderOnesWithoutAHeaderOnly) {
    // The first server sends its header and then stalls in the body; the second never answers.
    ScriptedServer streaming({ScriptedServer::Send("HTTP/1.0 200 OK\r\n\r\npart"), ScriptedServer::Hold()});
    ScriptedServer silent({ScriptedServer::Hold()});
    ASSERT_TRUE(streaming.start());
    ASSERT_TRUE(silent.start());
    RecordingOwner owner;
    THttpCli& receiving = owner.StartNewFetch({streaming.url("/"), {}, {}}, {});
    ASSERT_TRUE(test::RunEventsUntil([&] { return receiving.State == fsReceivingBody; }, 5000));
    THttpCli& waiting = owner.StartNewFetch({silent.url("/"), {}, {}}, {});
    ASSERT_TRUE(test::RunEventsUntil([&] { return waiting.State == fsAwaitingHeader; }, 5000));
    owner.log.clear();
    THttpCli& newest = owner.StartNewFetch({silent.url("/"), {}, {}}, {});
    EXPECT_EQ(owner.log.first(), "aborting");
    EXPECT_EQ(owner.log.count("aborting"), 1);
    EXPECT_TRUE(waiting.Done);
    EXPECT_EQ(waiting.State, fsClosed);
    EXPECT_EQ(waiting.Countdown, LingerTicks);
    EXPECT_FALSE(receiving.Done);
    EXPECT_EQ(receiving.State, fsReceivingBody);
    EXPECT_NE(newest.State, fsClosed);
    EXPECT_EQ(owner.Fetches().size(), 3u);
    // Destroying the owner closes and disposes of everything at once.
}

TEST_F(ScriptedEngineTest, LookupFailuresFinishWithTheirCodes) {
    RecordingOwner owner;
    THttpCli& fetch = Fetch(owner, "http://no-such-camera.invalid/cam.jpg");
    EXPECT_EQ(owner.log, (QStringList{"state 1", "finished 602"}));
    EXPECT_EQ(fetch.Status, kStatusNoSuchHost);
    EXPECT_EQ(fetch.State, fsResolving);
    EXPECT_TRUE(fetch.Done);
    EXPECT_EQ(fetch.Socket, platform::kInvalidSocket);
    EXPECT_FALSE(fetch.Body);

    // The error numbers as they come from the lookup thread.
    struct Row {
        int error;
        int status; // 0: nothing happens
    };
    const Row rows[] = {{platform::WSAENETDOWN, 601}, {platform::WSAHOST_NOT_FOUND, 602}, {platform::WSATRY_AGAIN, 602},
                        {platform::WSANO_DATA, 602},  {platform::WSANO_RECOVERY, 0},      {10060, 0}};
    for (const Row& row : rows) {
        RecordingOwner other;
        THttpCli& pending = other.StartNewFetch({"http://localhost/", {}, {}}, {});
        ASSERT_NE(pending.LookupMsg, 0);
        SockWndProc({pending.LookupMsg, 0, row.error});
        EXPECT_EQ(pending.LookupMsg, 0);
        EXPECT_EQ(other.finished, row.status == 0 ? 0 : 1) << row.error;
        EXPECT_EQ(pending.Status, row.status) << row.error;
        ASSERT_TRUE(test::RunEventsUntil([] { return platform::RunningLookups() == 0; }, 5000));
        // A lookup posts its result before it counts itself done: deliver it, it finds no fetch.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(other.finished, row.status == 0 ? 0 : 1) << row.error;
    }
}

TEST_F(ScriptedEngineTest, SocketEventsWithErrorsOrForUnknownSocketsChangeNothing) {
    ScriptedServer silent({ScriptedServer::Hold()});
    ASSERT_TRUE(silent.start());
    RecordingOwner owner;
    THttpCli& fetch = owner.StartNewFetch({silent.url("/"), {}, {}}, {});
    ASSERT_TRUE(test::RunEventsUntil([&] { return fetch.State == fsAwaitingHeader; }, 5000));
    owner.log.clear();
    const auto socket = static_cast<quintptr>(fetch.Socket);
    SockWndProc({platform::kSocketMessage, socket, platform::MakeSelectReply(platform::FD_CLOSE, 10054)});
    SockWndProc({platform::kSocketMessage, socket, platform::MakeSelectReply(platform::FD_CONNECT, 10061)});
    SockWndProc({platform::kSocketMessage, socket + 1000, platform::MakeSelectReply(platform::FD_CLOSE, 0)});
    SockWndProc(
        {platform::kSocketMessage, static_cast<quintptr>(-1), platform::MakeSelectReply(platform::FD_CLOSE, 0)});
    SockWndProc({platform::kSocketMessage, socket, platform::MakeSelectReply(platform::FD_OOB, 0)});
    EXPECT_TRUE(owner.log.isEmpty());
    EXPECT_EQ(fetch.State, fsAwaitingHeader);
    EXPECT_EQ(fetch.Status, 0);
}

TEST_F(ScriptedEngineTest, LookupNumbersWrapAfter4097) {
    std::vector<std::unique_ptr<THttpCli>> lookups;
    EXPECT_EQ(LookupCounter(), kFirstLookupMsg);
    for (int i = 0; i < 4098; ++i) {
        auto fetch = std::make_unique<THttpCli>();
        fetch->URL = "http://localhost/";
        StartFetch(*fetch, {});
        ASSERT_EQ(fetch->LookupMsg, kFirstLookupMsg + (i % 4097)) << i;
        lookups.push_back(std::move(fetch));
        if (i % 100 == 99) {
            platform::WaitForLookups(10000); // keep the number of threads at a time modest
        }
    }
    EXPECT_EQ(lookups.back()->LookupMsg, kFirstLookupMsg);
    platform::WaitForLookups(10000);
    QCoreApplication::sendPostedEvents(); // results for fetches no owner knows: dropped
    for (const auto& fetch : lookups) {
        EXPECT_NE(fetch->LookupMsg, 0) << "a result was taken by a fetch no owner knows";
    }
}
