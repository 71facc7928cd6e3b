/*
 * Runs the built fetch tool as a child process against small local servers and judges it from
 * outside: by its exit code, by the lines it prints, and by the file named with -o. Each test
 * starts its peer first, because the URL comes from the running server, then runs the tool and
 * reads the file back. Where a fetch must not touch that file, the test puts "OLD PICTURE" there
 * beforehand and expects it unchanged. Exit code 0 also covers failed fetches such as a refused
 * connection; 1 stands for time-outs and refused certificates, 2 for unusable arguments.
 */
#include "tests/support/DigestPeer.h"
#include "tests/support/NginxPeer.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/StreamPeers.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToolRun.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

using vexa::test::ScriptedServer;

namespace {

using vexa::test::ToolRun;

ToolRun FetchTool(const QStringList& args) {
    return vexa::test::RunTool(QStringLiteral(VEXA_FETCH_BIN), args, 30000);
}

} // namespace

// One plain fetch checked from both ends: what the tool prints and stores, and what the server
// received. The date goes in without a zone and must leave with " GMT" added, while the
// Last-Modified value is printed with its "GMT" removed.
TEST(VexaFetch, PrintsEveryStepAndKeepsTheBody) {
    ScriptedServer server({ScriptedServer::Send("HTTP/1.0 200 OK\r\nContent-Length: 4\r\n"
                                                "Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\nJPEG"),
                           ScriptedServer::Close()});
    ASSERT_TRUE(server.start());
    vexa::test::TempDir dir;
    const QString out = dir.file(QStringLiteral("pic.jpg"));
    const ToolRun run = FetchTool({"--if-modified-since", "Sun, 06 Nov 1994 08:49:37", "--user", "u", "-o", out,
                                   QString::fromLatin1(server.url("/cam.jpg"))});
    EXPECT_EQ(run.exitCode, 0) << run.out.constData();
    // The three lines are matched as one string, so nothing may be printed between them.
    EXPECT_TRUE(run.out.contains("state 2 connecting\nstate 3 awaiting header\nheader status 200\n"));
    EXPECT_TRUE(run.out.contains("header last-modified Sun, 06 Nov 1994 08:49:37\n"));
    EXPECT_TRUE(run.out.contains("progress 4 of 4\n"));
    EXPECT_TRUE(run.out.endsWith("status 200 bytes 4\n")) << run.out.constData();
    // This has to be fatal, since first() below needs a non-empty list. It also shows that the
    // tool asked once only.
    ASSERT_EQ(server.requests().size(), 1);
    // The empty line right after the value makes this the last header of the request.
    EXPECT_TRUE(server.requests().first().contains("\r\nIf-Modified-Since: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n"));
    // "dTo=" is Base64 for "u:". A user given without a password still gets the colon, followed by
    // nothing.
    EXPECT_TRUE(server.requests().first().contains("\r\nAuthorization: Basic dTo=\r\n"));
    QFile kept(out);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "JPEG");
}

// Two ways to end without a body: a 304 answer, and a host name that cannot be resolved because
// .invalid is a reserved domain. Neither may truncate or remove the file, and both still exit with
// 0.
TEST(VexaFetch, AFetchWithoutABodyLeavesTheOutputFileAsItWas) {
    ScriptedServer notModified({ScriptedServer::Send("HTTP/1.0 304 Not Modified\r\n\r\n"), ScriptedServer::Close()});
    ASSERT_TRUE(notModified.start());
    vexa::test::TempDir dir;
    const QString out = dir.file(QStringLiteral("pic.jpg"));
    for (const QString& url :
         {QString::fromLatin1(notModified.url("/cam.jpg")), QStringLiteral("http://gone.invalid/")}) {
        {
            // The inner block destroys the QFile, which flushes and closes it, before the tool
            // starts. Without it the text could still sit in this process's buffer. Writing it
            // anew in each pass keeps the second URL independent of the first.
            QFile old(out);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("OLD PICTURE");
        }
        const ToolRun run = FetchTool({"-o", out, url});
        EXPECT_EQ(run.exitCode, 0) << run.out.constData();
        QFile kept(out);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "OLD PICTURE") << url.toStdString();
    }
}

// Pins the exit codes that scripts would depend on. Only the time-out gives 1 here; an unknown
// host and a refused connection give 0 and are told apart by the status in the last line, 602 and
// 607, which lie outside HTTP's own range.
TEST(VexaFetch, ExitCodes) {
    ScriptedServer silent({ScriptedServer::Hold()});
    ASSERT_TRUE(silent.start());
    // The server sends nothing at all, so no status line arrives and the status printed is 0.
    const ToolRun timedOut = FetchTool({"--timeout", "1", QString::fromLatin1(silent.url("/"))});
    EXPECT_EQ(timedOut.exitCode, 1);
    EXPECT_TRUE(timedOut.out.endsWith("timeout\nstatus 0 bytes 0\n")) << timedOut.out.constData();

    const ToolRun noHost = FetchTool({"http://nothing-here.invalid/x"});
    EXPECT_EQ(noHost.exitCode, 0);
    EXPECT_TRUE(noHost.out.endsWith("status 602 bytes 0\n")) << noHost.out.constData();

    // The refusal ends the run, not the time-out: no "timeout" line.
    const QString closed = QStringLiteral("http://127.0.0.1:%1/x.jpg").arg(vexa::test::FreeLoopbackPort());
    const ToolRun refused = FetchTool({closed});
    EXPECT_EQ(refused.exitCode, 0);
    EXPECT_TRUE(refused.out.endsWith("state 2 connecting\nfailed connection refused\nstatus 607 bytes 0\n"))
        << refused.out.constData();

    // In order: no URL, a time-out that is not a number, a date that cannot be read, an unknown
    // option, and two URLs. Each has to end with 2.
    for (const QStringList& bad : {QStringList{}, QStringList{"--timeout", "x", "http://a/"},
                                   QStringList{"--if-modified-since", "yesterday", "http://a/"},
                                   QStringList{"--bogus", "http://a/"}, QStringList{"http://a/", "http://b/"}}) {
        EXPECT_EQ(FetchTool(bad).exitCode, 2) << bad.join(' ').toStdString();
    }
}

// Only a 2xx answer with its whole body replaces the kept file; the last line says why the file
// was left alone otherwise.
TEST(VexaFetch, OnlyAWholePictureBodyReplacesTheOutputFile) {
    struct Case {
        const char* name;
        std::vector<ScriptedServer::Step> script;
        const char* lastLineEnd;
    };
    // The first case sends 70000 bytes without a single line end, so the header never completes.
    // The second promises 10 bytes and closes after 3. The last declares 2^63 - 1 bytes, the
    // largest signed 64-bit value, where adding anything to it would overflow; its server holds
    // the connection, so the verdict has to come from the declared length and not from a close.
    const Case cases[] = {
        {"header that never ends",
         {ScriptedServer::Send(QByteArray(70000, 'x')), ScriptedServer::Close()},
         "left as it was: header too large\n"},
        {"body shorter than its length",
         {ScriptedServer::Send("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc"), ScriptedServer::Close()},
         "left as it was: body cut short\n"},
        {"error page",
         {ScriptedServer::Send("HTTP/1.0 500 Oops\r\n\r\n<html>"), ScriptedServer::Close()},
         "left as it was: no picture body\n"},
        {"declared too large",
         {ScriptedServer::Send("HTTP/1.0 200 OK\r\nContent-Length: 9223372036854775807\r\n\r\nabc"),
          ScriptedServer::Hold()},
         "left as it was: body too large\n"},
    };
    vexa::test::TempDir dir;
    const QString out = dir.file(QStringLiteral("pic.jpg"));
    for (const Case& c : cases) {
        // Every case gets its own server, as the script belongs to one server, while the output
        // path is shared and refilled below.
        ScriptedServer server(c.script);
        ASSERT_TRUE(server.start());
        {
            QFile old(out);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("OLD PICTURE");
        }
        const ToolRun run = FetchTool({"-o", out, QString::fromLatin1(server.url("/cam.jpg"))});
        // The exit code does not show that the picture was rejected; the last line has to.
        EXPECT_EQ(run.exitCode, 0) << c.name << run.out.constData();
        EXPECT_TRUE(run.out.endsWith(c.lastLineEnd)) << c.name << "\n" << run.out.right(200).constData();
        QFile kept(out);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "OLD PICTURE") << c.name;
    }
}

// Takes one self-signed certificate through three runs: without a pin it is refused and the file
// stays, with its own fingerprint it is accepted and the file is replaced, and with another
// fingerprint it is reported as changed. The message tells the first case from the third, since
// both exit with 1.
TEST(VexaFetch, HttpsNamesAnUntrustedCertificateAndKeepsTheOutput) {
    vexa::test::TempDir dir;
    const vexa::test::CertificateFiles cert = vexa::test::MakeSelfSigned(dir.path(), QStringLiteral("cam"));
    ASSERT_TRUE(cert.ok());
    // Lower-case or not, the value is compared below with the tool's printed text exactly as
    // returned, without colons.
    const QByteArray fingerprint = vexa::test::CertificateFingerprint(cert.cert);
    vexa::test::NginxPeer nginx;
    nginx.putFile(QStringLiteral("cam.jpg"), "SECURE PICTURE", QDateTime::currentDateTimeUtc());
    nginx.enableTls(cert.cert, cert.key);
    ASSERT_TRUE(nginx.start()) << nginx.error().toStdString();
    const QString url = QString::fromLatin1(nginx.url(QStringLiteral("/cam.jpg")));
    const QString out = dir.file(QStringLiteral("pic.jpg"));
    {
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("OLD PICTURE");
    }

    const ToolRun refused = FetchTool({"-o", out, url});
    EXPECT_EQ(refused.exitCode, 1) << refused.out.constData();
    EXPECT_TRUE(refused.out.contains("certificate not trusted sha256 " + fingerprint)) << refused.out.constData();
    EXPECT_TRUE(refused.out.endsWith("left as it was: certificate not trusted\n")) << refused.out.constData();

    // The fingerprint as a user would copy it, with colons and in capitals.
    QByteArray pasted;
    // Takes two hex digits at a time and puts a colon before each pair but the first: "ab12cd"
    // becomes "AB:12:CD".
    for (qsizetype i = 0; i < fingerprint.size(); i += 2) {
        pasted += (i > 0 ? ":" : "") + fingerprint.mid(i, 2).toUpper();
    }
    const ToolRun trusted = FetchTool({"--trust", QString::fromLatin1(pasted), "-o", out, url});
    EXPECT_EQ(trusted.exitCode, 0) << trusted.out.constData();
    QFile kept(out);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "SECURE PICTURE");

    // 64 hex digits are the full length of a SHA-256 fingerprint, so this passes as an argument
    // and fails only against the certificate. "12:34" below is too short to be one and is already
    // rejected as an argument.
    const ToolRun changed = FetchTool({"--trust", QString(64, QLatin1Char('0')), url});
    EXPECT_EQ(changed.exitCode, 1);
    EXPECT_TRUE(changed.out.contains("certificate changed sha256 " + fingerprint)) << changed.out.constData();
    EXPECT_EQ(FetchTool({"--trust", "12:34", url}).exitCode, 2);
}

// How often a file was opened while it was watched.
class OpenCounter {
public:
    // Non-blocking, so that Take() can drain the queue and return instead of waiting for the next
    // open.
    explicit OpenCounter(const QString& file) : fd_(inotify_init1(IN_NONBLOCK)) {
        // Stays -1 when either inotify call fails, which is what watching() reports.
        watch_ = fd_ >= 0 ? inotify_add_watch(fd_, QFile::encodeName(file).constData(), IN_OPEN) : -1;
    }
    ~OpenCounter() {
        // Closing the inotify descriptor also removes its watch.
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    bool watching() const { return watch_ >= 0; }
    // The opens since the last call.
    int Take() {
        // The kernel merges identical successive events that are still unread, so the result may
        // be lower than the true number of opens. Zero against at least one is the distinction to
        // rely on.
        int opens = 0;
        // Aligned because the events are read in place through a cast pointer.
        alignas(inotify_event) char buffer[4096];
        // Once the queue is empty, read() returns -1 on the non-blocking descriptor and the loop
        // ends.
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
            // One read can return several events, whole ones only. Each is a fixed header followed
            // by len bytes of name, so the step to the next has to include len.
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                opens += (event->mask & IN_OPEN) != 0 ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return opens;
    }

private:
    int fd_;
    int watch_ = -1;
};

// Reading the certificate store costs more than the handshake itself, so it is read only for a
// certificate that has no pin to be checked against.
TEST(VexaFetch, ReadsTheCertificateStoreOnlyForACertificateWithoutAPin) {
    vexa::test::TempDir dir;
    const vexa::test::CertificateFiles authority = vexa::test::MakeAuthority(dir.path());
    ASSERT_TRUE(authority.ok());
    const vexa::test::CertificateFiles cert =
        vexa::test::MakeSignedBy(authority, dir.path(), QStringLiteral("cam"), QStringLiteral("IP:127.0.0.1"));
    ASSERT_TRUE(cert.ok());
    vexa::test::NginxPeer nginx;
    nginx.putFile(QStringLiteral("cam.jpg"), "SECURE PICTURE", QDateTime::currentDateTimeUtc());
    nginx.enableTls(cert.cert, cert.key);
    ASSERT_TRUE(nginx.start()) << nginx.error().toStdString();
    const QString url = QString::fromLatin1(nginx.url(QStringLiteral("/cam.jpg")));
    const QString pin = QString::fromLatin1(vexa::test::CertificateFingerprint(cert.cert));

    // The store the tool's OpenSSL reads: the test authority alone.
    const QByteArray oldStore = qgetenv("SSL_CERT_FILE");
    // Set before the runs, because a child process takes its environment when it starts.
    qputenv("SSL_CERT_FILE", QFile::encodeName(authority.cert));
    OpenCounter store(authority.cert);
    // Without a working watch every count would be 0, and the two checks for zero would pass while
    // proving nothing.
    ASSERT_TRUE(store.watching());
    // Discards opens seen so far. After this, Take() follows each run directly, so each count
    // belongs to that run alone.
    store.Take();

    const ToolRun pinned = FetchTool({"--trust", pin, url});
    const int opensPinned = store.Take();
    const ToolRun changed = FetchTool({"--trust", QString(64, QLatin1Char('0')), url});
    const int opensChanged = store.Take();
    const ToolRun vouched = FetchTool({url});
    const int opensVouched = store.Take();
    // A null value means the variable was not set, which differs from set but empty, so it is
    // removed again. The environment belongs to the whole test process, and later tests would
    // otherwise run with this authority as their store.
    if (oldStore.isNull()) {
        qunsetenv("SSL_CERT_FILE");
    } else {
        qputenv("SSL_CERT_FILE", oldStore);
    }

    EXPECT_TRUE(pinned.out.endsWith("status 200 bytes 14\n")) << pinned.out.constData();
    EXPECT_EQ(opensPinned, 0);
    // A pin that does not match is refused without asking the store, which might vouch for it.
    EXPECT_TRUE(changed.out.contains("certificate changed")) << changed.out.constData();
    EXPECT_EQ(opensChanged, 0);
    EXPECT_TRUE(vouched.out.endsWith("status 200 bytes 14\n")) << vouched.out.constData();
    // At least one, not exactly one: how often the library opens the file is not fixed here. This
    // run also proves the watch sees the tool's opens, which gives the two zeros above their
    // meaning.
    EXPECT_GE(opensVouched, 1);
}

// The final line must show the 200 that follows the challenge, with the 14 bytes of "DIGEST
// PICTURE", and not the challenge itself.
TEST(VexaFetch, AnswersADigestChallengeWithTheGivenCredentials) {
    vexa::test::DigestPeer peer("viewer", "s3cret", "DIGEST PICTURE", vexa::test::DigestPeer::Algorithm::Sha256);
    ASSERT_TRUE(peer.start());
    const ToolRun run =
        FetchTool({"--user", "viewer", "--password", "s3cret", QString::fromLatin1(peer.url("/c.jpg"))});
    EXPECT_EQ(run.exitCode, 0) << run.out.constData();
    EXPECT_TRUE(run.out.endsWith("status 200 bytes 14\n")) << run.out.constData();
    EXPECT_FALSE(run.out.contains("n0nce")); // nonces stay out of what is printed
    EXPECT_EQ(peer.accepted(), 1);
}

// Fetches from ::1 over plain HTTP and then over TLS, writing to the same output file, so the
// second picture has to replace the first.
TEST(VexaFetch, FetchesFromABracketedIpv6Address) {
    if (!vexa::test::HasIpv6Loopback()) {
        GTEST_SKIP() << "no ::1 on this machine";
    }
    vexa::test::TempDir dir;
    vexa::test::NginxPeer nginx;
    nginx.putFile(QStringLiteral("cam.jpg"), "PICTURE OVER SIX", QDateTime::currentDateTimeUtc());
    nginx.listenOnIpv6();
    ASSERT_TRUE(nginx.start()) << nginx.error().toStdString();
    const QString out = dir.file(QStringLiteral("pic.jpg"));
    const ToolRun run = FetchTool({"-o", out, QString::fromLatin1(nginx.url6(QStringLiteral("/cam.jpg")))});
    EXPECT_EQ(run.exitCode, 0) << run.out.constData();
    EXPECT_TRUE(run.out.startsWith("state 2 connecting\nstate 3 awaiting header\nheader status 200\n"))
        << run.out.constData();
    EXPECT_TRUE(run.out.endsWith("status 200 bytes 16\n")) << run.out.constData();
    QFile kept(out);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "PICTURE OVER SIX");

    // https to the same literal, with a certificate made out to ::1 and trusted by its fingerprint.
    const vexa::test::CertificateFiles cert =
        vexa::test::MakeSelfSigned(dir.path(), QStringLiteral("six"), QStringLiteral("IP:::1"));
    ASSERT_TRUE(cert.ok());
    vexa::test::NginxPeer secure;
    secure.putFile(QStringLiteral("cam.jpg"), "SECURE OVER SIX", QDateTime::currentDateTimeUtc());
    secure.enableTls(cert.cert, cert.key);
    secure.listenOnIpv6();
    ASSERT_TRUE(secure.start()) << secure.error().toStdString();
    const QString url = QString::fromLatin1(secure.url6(QStringLiteral("/cam.jpg")));
    // The brackets keep the colons of the address apart from the one before the port. Checking the
    // URL first makes sure the runs below really use that form.
    ASSERT_TRUE(url.startsWith(QStringLiteral("https://[::1]:")));
    // A matching address is not enough: the certificate is self-signed, so without its fingerprint
    // the run is refused.
    const ToolRun refused = FetchTool({url});
    EXPECT_EQ(refused.exitCode, 1) << refused.out.constData();
    const ToolRun trusted =
        FetchTool({"--trust", QString::fromLatin1(vexa::test::CertificateFingerprint(cert.cert)), "-o", out, url});
    EXPECT_EQ(trusted.exitCode, 0) << trusted.out.constData();
    QFile secured(out);
    ASSERT_TRUE(secured.open(QIODevice::ReadOnly));
    EXPECT_EQ(secured.readAll(), "SECURE OVER SIX");
}

// HTTP/1.1 servers answer chunked even to an HTTP/1.0 request: the kept file is the picture
// without its framing, whether the server closes after the last chunk or holds the line open.
TEST(VexaFetch, KeepsAChunkedBodyDecoded) {
    vexa::test::TempDir dir;
    const QString out = dir.file(QStringLiteral("pic.jpg"));
    // The first chunk has an extension after its size, and a trailer line follows the last chunk;
    // neither may reach the file. What remains is 5 + 2 = 7 bytes, the number the last line has to
    // give.
    const QByteArray reply = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                             "5;x=y\r\n\xff\xd8JPE\r\n2\r\nG!\r\n0\r\nExpires: 0\r\n\r\n";
    // The header takes 47 bytes, so offset 50 falls inside the size line "5;x=y", 57 after three
    // of the first chunk's five bytes, and 70 between the CR and LF of the last chunk's size line.
    // The second script never closes, so the tool has to recognise the end of the body by itself
    // before its time-out.
    const std::vector<ScriptedServer::Step> scripts[] = {
        ScriptedServer::SplitReply(reply, {50, 57, 70}),
        {ScriptedServer::Send(reply), ScriptedServer::Hold()},
    };
    for (const auto& script : scripts) {
        ScriptedServer server(script);
        ASSERT_TRUE(server.start());
        const ToolRun run = FetchTool({"--timeout", "5", "-o", out, QString::fromLatin1(server.url("/cam.jpg"))});
        EXPECT_EQ(run.exitCode, 0) << run.out.constData();
        EXPECT_TRUE(run.out.endsWith("status 200 bytes 7\n")) << run.out.constData();
        QFile kept(out);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "\xff\xd8JPEG!");
    }
}

// A chunk that breaks its framing, or a chunked body cut off before its last chunk, is no
// picture: the kept file stays.
TEST(VexaFetch, ABrokenOrUnfinishedChunkedBodyLeavesTheOutputFile) {
    struct Case {
        const char* name;
        QByteArray body;
        const char* lastLineEnd;
    };
    // In the first case a good chunk precedes the bad size, and even that part is not kept. In the
    // second, "JP" uses up the declared 2 bytes and "EG" stands where the line end belongs. In the
    // third, "10" is hexadecimal, so 16 bytes are due and only 4 come before the close.
    const Case cases[] = {
        {"size not hex", "4\r\nJPEG\r\nxyz\r\n", "left as it was: bad body\n"},
        {"size that lies", "2\r\nJPEG\r\n0\r\n\r\n", "left as it was: bad body\n"},
        {"cut off", "10\r\nJPEG", "left as it was: body cut short\n"},
    };
    vexa::test::TempDir dir;
    const QString out = dir.file(QStringLiteral("pic.jpg"));
    for (const Case& c : cases) {
        ScriptedServer server({ScriptedServer::Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + c.body),
                               ScriptedServer::Close()});
        ASSERT_TRUE(server.start());
        {
            QFile old(out);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("OLD PICTURE");
        }
        const ToolRun run = FetchTool({"-o", out, QString::fromLatin1(server.url("/cam.jpg"))});
        EXPECT_EQ(run.exitCode, 0) << c.name << run.out.constData();
        EXPECT_TRUE(run.out.endsWith(c.lastLineEnd)) << c.name << "\n" << run.out.right(200).constData();
        QFile kept(out);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "OLD PICTURE") << c.name;
    }
}

// ffmpeg's HTTP server sends a picture chunked, as an HTTP/1.1 answer.
TEST(VexaFetch, KeepsAPictureFromFfmpegsChunkedServer) {
    // The picture is made on the spot, so its size is not known in advance; both the expected byte
    // count and the expected content are taken from the source file.
    vexa::test::TempDir dir;
    const QString picture = dir.file(QStringLiteral("source.jpg"));
    {
        QProcess make;
        make.start(QStringLiteral("ffmpeg"),
                   {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120", "-frames:v", "1", picture});
        // waitForFinished() also returns false when ffmpeg could not be started, and the exit code
        // is looked at only once the process has ended.
        ASSERT_TRUE(make.waitForFinished(30000) && make.exitCode() == 0) << "ffmpeg is installed by scripts/deps";
    }
    QFile source(picture);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray expected = source.readAll();
    vexa::test::FfmpegPeer ffmpeg;
    ASSERT_TRUE(ffmpeg.startStill(picture)) << ffmpeg.error().toStdString();
    const QString out = dir.file(QStringLiteral("pic.jpg"));
    const ToolRun run = FetchTool({"--timeout", "10", "-o", out, QString::fromLatin1(ffmpeg.url())});
    EXPECT_EQ(run.exitCode, 0) << run.out.constData();
    EXPECT_TRUE(run.out.contains("header status 200\n")) << run.out.constData();
    EXPECT_TRUE(run.out.endsWith("status 200 bytes " + QByteArray::number(expected.size()) + "\n"))
        << run.out.constData();
    QFile kept(out);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Compared byte for byte, so chunk framing left in the file, or a byte lost between chunks,
    // would show.
    EXPECT_EQ(kept.readAll(), expected);
}
