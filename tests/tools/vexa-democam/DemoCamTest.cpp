// The demo camera on 127.0.0.1: 200 with Date and Last-Modified, 304 for a fresh
// If-Modified-Since, 200 with a new picture once it has drawn one; Basic credentials on its
// private picture; a clear refusal when its port is taken. Its dates are ones the viewer reads.
#include "tests/support/PeerProcess.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/net/HttpDate.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

struct Answer {
    int status = 0;
    QByteArray head;
    QByteArray body;
    QByteArray header(const QByteArray& name) const {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
                return line.mid(colon + 1).trimmed();
            }
        }
        return {};
    }
};

// One HTTP/1.0 request, read to the server's close.
Answer Get(quint16 port, const QByteArray& path, const QByteArray& extraHeaders = {}) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000)) {
        return {};
    }
    socket.write("GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n");
    QByteArray all;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000)) {
        all += socket.readAll();
    }
    all += socket.readAll();
    Answer answer;
    const qsizetype end = all.indexOf("\r\n\r\n");
    if (end < 0) {
        return answer;
    }
    answer.head = all.left(end);
    answer.body = all.mid(end + 4);
    const QList<QByteArray> statusLine = answer.head.left(answer.head.indexOf('\r')).split(' ');
    answer.status = statusLine.size() > 1 ? statusLine[1].toInt() : 0;
    return answer;
}

class DemoCam : public ::testing::Test {
protected:
    void SetUp() override {
        port_ = vexa::test::FreeLoopbackPort();
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(VEXA_DEMOCAM_BIN),
                       {QStringLiteral("--port"), QString::number(port_), QStringLiteral("--interval"),
                        QStringLiteral("0"), QStringLiteral("--credentials"), QStringLiteral("demo:sesame")});
        ASSERT_TRUE(process_.waitForStarted(10000));
        ASSERT_TRUE(vexa::test::WaitForListener(port_, 10000));
    }
    void TearDown() override {
        process_.kill();
        process_.waitForFinished(5000);
    }
    // Asks for a new picture once the clock is past `lastModified`'s second, so the new one
    // carries a later date, and fetches until it comes (the signal reaches the server's event
    // loop in its own time).
    Answer NextPicture(const QByteArray& lastModified) {
        const QDateTime last = QLocale::c().toDateTime(QString::fromLatin1(lastModified),
                                                       QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
        EXPECT_TRUE(last.isValid()) << lastModified.toStdString();
        QElapsedTimer waited;
        waited.start();
        while (QDateTime::currentDateTimeUtc().toString(QStringLiteral("hh:mm:ss")) ==
                   last.toString(QStringLiteral("hh:mm:ss")) &&
               waited.elapsed() < 3000) {
            QThread::msleep(20);
        }
        ::kill(static_cast<pid_t>(process_.processId()), SIGUSR1);
        Answer answer;
        for (int attempt = 0; attempt < 100 && answer.status != 200; ++attempt) {
            answer = Get(port_, "/cam.jpg", "If-Modified-Since: " + lastModified + "\r\n");
            if (answer.status != 200) {
                QThread::msleep(50);
            }
        }
        return answer;
    }

    quint16 port_ = 0;
    QProcess process_;
};

TEST_F(DemoCam, AnswersNewThenSameAgeThenANewPicture) {
    const Answer first = Get(port_, "/cam.jpg");
    ASSERT_EQ(first.status, 200) << first.head.toStdString();
    EXPECT_EQ(first.header("Content-Type"), QByteArray("image/jpeg"));
    EXPECT_EQ(first.header("Content-Length").toLongLong(), first.body.size());
    EXPECT_TRUE(vexa::DecodeJpeg(first.body).ok());
    const QByteArray lastModified = first.header("Last-Modified");
    ASSERT_FALSE(lastModified.isEmpty());
    ASSERT_FALSE(first.header("Date").isEmpty());
    // The viewer's own reading of both dates, which the picture's age comes from.
    EXPECT_NE(vexa::ParseHttpDate(("last-modified: " + lastModified).toLower().toStdString()), 0.0);
    EXPECT_NE(vexa::ParseHttpDate(("date: " + first.header("Date")).toLower().toStdString()), 0.0);

    const Answer same = Get(port_, "/cam.jpg", "If-Modified-Since: " + lastModified + "\r\n");
    EXPECT_EQ(same.status, 304) << same.head.toStdString();
    EXPECT_TRUE(same.body.isEmpty());

    const Answer next = NextPicture(lastModified);
    ASSERT_EQ(next.status, 200) << next.head.toStdString();
    EXPECT_NE(next.body, first.body);
    EXPECT_NE(next.header("Last-Modified"), lastModified);
    EXPECT_TRUE(vexa::DecodeJpeg(next.body).ok());
}

TEST_F(DemoCam, ThePrivatePictureAsksForItsCredentials) {
    const struct {
        const char* what;
        QByteArray headers;
        int status;
    } cases[] = {
        {"none", "", 401},
        {"wrong password", "Authorization: Basic " + QByteArray("demo:open").toBase64() + "\r\n", 401},
        {"a longer one that starts right", "Authorization: Basic " + QByteArray("demo:sesame!").toBase64() + "\r\n",
         401},
        {"another scheme", "Authorization: Digest " + QByteArray("demo:sesame").toBase64() + "\r\n", 401},
        {"right", "Authorization: Basic " + QByteArray("demo:sesame").toBase64() + "\r\n", 200},
    };
    for (const auto& c : cases) {
        const Answer answer = Get(port_, "/private/cam.jpg", c.headers);
        EXPECT_EQ(answer.status, c.status) << c.what;
        if (c.status == 401) {
            EXPECT_TRUE(answer.header("WWW-Authenticate").startsWith("Basic realm=")) << c.what;
        }
    }
}

TEST_F(DemoCam, OtherPathsAndMethods) {
    EXPECT_EQ(Get(port_, "/").status, 200);
    EXPECT_EQ(Get(port_, "/nothing.jpg").status, 404);
    EXPECT_EQ(Get(port_, "http://127.0.0.1/cam.jpg").status, 200); // as a proxy passes it on
}

// Valid HTTP/1.0: the request line, then at once the empty line.
TEST_F(DemoCam, ARequestWithoutHeaderLinesIsAnswered) {
    for (const QByteArray& request :
         {QByteArray("GET /cam.jpg HTTP/1.0\r\n\r\n"), QByteArray("GET /cam.jpg HTTP/1.0\n\n")}) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port_);
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(request);
        QByteArray all;
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000)) {
            all += socket.readAll();
        }
        all += socket.readAll();
        EXPECT_TRUE(all.startsWith("HTTP/1.0 200 OK\r\n")) << all.left(40).toStdString();
        EXPECT_TRUE(vexa::DecodeJpeg(all.mid(all.indexOf("\r\n\r\n") + 4)).ok());
    }
}

// A failed login makes the client's next one wait; meanwhile every other request is answered.
TEST(DemoCamLogins, AFailedLoginSlowsTheNextOneWithoutHoldingUpOthers) {
    const quint16 port = vexa::test::FreeLoopbackPort();
    QProcess camera;
    camera.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    camera.start(QStringLiteral(VEXA_DEMOCAM_BIN),
                 {QStringLiteral("--port"), QString::number(port), QStringLiteral("--credentials"),
                  QStringLiteral("demo:sesame"), QStringLiteral("--login-delay"), QStringLiteral("1500")});
    ASSERT_TRUE(camera.waitForStarted(10000));
    ASSERT_TRUE(vexa::test::WaitForListener(port, 10000));
    const QByteArray wrong = "Authorization: Basic " + QByteArray("demo:guess").toBase64() + "\r\n";
    const QByteArray right = "Authorization: Basic " + QByteArray("demo:sesame").toBase64() + "\r\n";
    EXPECT_EQ(Get(port, "/private/cam.jpg", wrong).status, 401);

    QTcpSocket waiting;
    waiting.connectToHost(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(waiting.waitForConnected(5000));
    waiting.write("GET /private/cam.jpg HTTP/1.0\r\n" + right + "\r\n");
    ASSERT_TRUE(waiting.waitForBytesWritten(5000));
    EXPECT_EQ(Get(port, "/cam.jpg").status, 200);
    EXPECT_EQ(Get(port, "/private/cam.jpg").status, 401); // no credentials: no login to slow
    EXPECT_FALSE(waiting.waitForReadyRead(0)) << "answered before the other requests";
    QByteArray answer;
    while (waiting.state() == QAbstractSocket::ConnectedState && waiting.waitForReadyRead(10000)) {
        answer += waiting.readAll();
    }
    answer += waiting.readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.0 200 OK\r\n")) << answer.left(40).toStdString();
    // The right login ended the slowdown.
    EXPECT_EQ(Get(port, "/private/cam.jpg", right).status, 200);
    camera.kill();
    camera.waitForFinished(5000);
}

TEST_F(DemoCam, APortInUseEndsASecondCameraWithItsReason) {
    QProcess second;
    second.start(QStringLiteral(VEXA_DEMOCAM_BIN), {QStringLiteral("--port"), QString::number(port_)});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 3);
    EXPECT_TRUE(second.readAllStandardError().contains("already in use"));
}

} // namespace
