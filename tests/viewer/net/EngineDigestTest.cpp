#include "tests/support/DigestPeer.h"
#include "tests/support/ScriptedServer.h"
#include "tests/viewer/net/EngineFixture.h"

#include <QProcess>

using namespace vexa;
using vexa::test::DigestPeer;
using vexa::test::RecordingOwner;

namespace {

const QByteArray kPicture = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(3000, 'd') + QByteArray("\xff\xd9", 2);

class DigestEngineTest : public test::EngineTest, public ::testing::WithParamInterface<DigestPeer::Algorithm> {};

class EngineTestWithoutParam : public test::EngineTest {};

// The peer is checked by another client first, so a fault in it cannot hide one in ours.
QByteArray CurlDigest(const QByteArray& url, const QByteArray& credentials) {
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("--digest"), QStringLiteral("-u"),
                                        QString::fromLatin1(credentials), QString::fromLatin1(url)});
    curl.waitForFinished(30000);
    return curl.readAllStandardOutput();
}

// What a request says about its credentials: "basic", "none", or "<nonce> <nc>" for Digest.
QString Credentials(const QByteArray& request) {
    if (request.contains("\r\nAuthorization: Basic ")) {
        return QStringLiteral("basic");
    }
    const qsizetype at = request.indexOf("\r\nAuthorization: Digest ");
    if (at < 0) {
        return QStringLiteral("none");
    }
    const QByteArray line = request.mid(at + 2, request.indexOf("\r\n", at + 2) - at - 2);
    const auto param = [&line](const QByteArray& name) {
        const qsizetype from = line.indexOf(name + '=');
        if (from < 0) {
            return QByteArray();
        }
        QByteArray value = line.mid(from + name.size() + 1);
        value = value.left(value.indexOf(','));
        return value.replace('"', "");
    };
    return QString::fromLatin1(param("nonce") + ' ' + param("nc"));
}

QStringList CredentialsOf(const QList<QByteArray>& requests) {
    QStringList out;
    for (const QByteArray& r : requests) {
        out << Credentials(r);
    }
    return out;
}

} // namespace

TEST_P(DigestEngineTest, AnswersTheChallengeWithinTheSameFetch) {
    DigestPeer peer("viewer", "s3cret", kPicture, GetParam());
    ASSERT_TRUE(peer.start());
    const QByteArray url = peer.url("/cam.jpg");
    ASSERT_EQ(CurlDigest(url, "viewer:s3cret"), kPicture);
    ASSERT_EQ(peer.accepted(), 1);

    RecordingOwner owner(FetchOwner::Kind::CameraWindow);
    THttpCli& fetch = Fetch(owner, url, {}, "viewer", "s3cret");
    EXPECT_EQ(owner.log.last(), "finished 200") << owner.log.join(' ').toStdString();
    EXPECT_EQ(owner.headers, 1); // the 401 is not the owner's business
    EXPECT_EQ(Stored(fetch), kPicture);
    EXPECT_EQ(peer.accepted(), 2);
    const QByteArray answer = peer.requests().last();
    EXPECT_TRUE(answer.contains("Authorization: Digest ")) << answer.constData();
    EXPECT_FALSE(answer.contains("Authorization: Basic"));
    EXPECT_FALSE(answer.contains("s3cret"));
    EXPECT_EQ(answer.contains("algorithm=SHA-256"), GetParam() != DigestPeer::Algorithm::Md5);
}

TEST_P(DigestEngineTest, AWrongPasswordIsAnsweredOnceThenReported) {
    DigestPeer peer("viewer", "s3cret", kPicture, GetParam());
    ASSERT_TRUE(peer.start());
    RecordingOwner owner(FetchOwner::Kind::Monitor);
    Fetch(owner, peer.url("/cam.jpg"), {}, "viewer", "wrong");
    EXPECT_EQ(owner.log.last(), "finished 401");
    EXPECT_EQ(peer.requests().size(), 2); // the plain request and one answer, no loop
    // The next check answers the remembered challenge and the fresh one once, no more.
    Fetch(owner, peer.url("/cam.jpg"), {}, "viewer", "wrong");
    EXPECT_EQ(owner.log.last(), "finished 401");
    EXPECT_EQ(CredentialsOf(peer.requests()),
              (QStringList{"basic", "n0nce-Ab1 00000001", "n0nce-Ab1 00000002", "n0nce-Ab3 00000001"}));
    EXPECT_EQ(peer.accepted(), 0);
}

// Once challenged, an owner never sends the password as Basic credentials again: its later
// requests answer the challenge at once, counting the uses of the nonce.
TEST_P(DigestEngineTest, LaterChecksAnswerTheRememberedChallengeWithoutBasic) {
    DigestPeer peer("viewer", "s3cret", kPicture, GetParam());
    ASSERT_TRUE(peer.start());
    for (const FetchOwner::Kind kind : {FetchOwner::Kind::CameraWindow, FetchOwner::Kind::Monitor}) {
        RecordingOwner owner(kind);
        const int before = static_cast<int>(peer.requests().size());
        for (int check = 0; check < 3; ++check) {
            THttpCli& fetch = Fetch(owner, peer.url("/cam.jpg"), {}, "viewer", "s3cret");
            EXPECT_EQ(owner.log.last(), "finished 200");
            EXPECT_EQ(Stored(fetch), kPicture);
        }
        const QStringList seen = CredentialsOf(peer.requests().mid(before));
        const QString nonce = seen.value(1).section(' ', 0, 0);
        EXPECT_EQ(seen, (QStringList{"basic", nonce + " 00000001", nonce + " 00000002", nonce + " 00000003"}));
        EXPECT_FALSE(peer.requests().last().contains("s3cret"));
    }
}

INSTANTIATE_TEST_SUITE_P(Algorithms, DigestEngineTest,
                         ::testing::Values(DigestPeer::Algorithm::Md5, DigestPeer::Algorithm::Sha256,
                                           DigestPeer::Algorithm::Both));

TEST_F(EngineTestWithoutParam, AStaleNonceIsAnsweredAfreshWithinTheCheck) {
    DigestPeer peer("viewer", "s3cret", kPicture, DigestPeer::Algorithm::Md5);
    peer.setNonceUses(2);
    ASSERT_TRUE(peer.start());
    RecordingOwner owner(FetchOwner::Kind::CameraWindow);
    for (int check = 0; check < 4; ++check) {
        Fetch(owner, peer.url("/cam.jpg"), {}, "viewer", "s3cret");
        EXPECT_EQ(owner.log.last(), "finished 200") << check;
    }
    EXPECT_EQ(CredentialsOf(peer.requests()),
              (QStringList{"basic", "n0nce-Ab1 00000001", "n0nce-Ab1 00000002", "n0nce-Ab1 00000003",
                           "n0nce-Ab2 00000001", "n0nce-Ab2 00000002"}));
    EXPECT_EQ(owner.headers, 4); // the 401s are not the owner's business
}

TEST_F(EngineTestWithoutParam, ACameraThatStopsChallengingGetsBasicCredentialsAgain) {
    DigestPeer peer("viewer", "s3cret", kPicture, DigestPeer::Algorithm::Md5);
    ASSERT_TRUE(peer.start());
    RecordingOwner owner(FetchOwner::Kind::Monitor);
    Fetch(owner, peer.url("/cam.jpg"), {}, "viewer", "s3cret");
    peer.stopChallenging();
    Fetch(owner, peer.url("/cam.jpg"), {}, "viewer", "s3cret");
    EXPECT_EQ(owner.log.last(), "finished 200");
    Fetch(owner, peer.url("/cam.jpg"), {}, "viewer", "s3cret");
    EXPECT_EQ(owner.log.last(), "finished 200");
    EXPECT_EQ(CredentialsOf(peer.requests()),
              (QStringList{"basic", "n0nce-Ab1 00000001", "n0nce-Ab1 00000002", "basic", "basic"}));
    EXPECT_EQ(owner.headers, 3);
}

TEST_F(EngineTestWithoutParam, ACameraThatNeverChallengesKeepsGettingBasicCredentials) {
    test::ScriptedServer server(
        {test::ScriptedServer::Send("HTTP/1.0 200 OK\r\n\r\npicture"), test::ScriptedServer::Close()});
    ASSERT_TRUE(server.start());
    RecordingOwner owner(FetchOwner::Kind::CameraWindow);
    Fetch(owner, server.url("/cam.jpg"), {}, "viewer", "s3cret");
    Fetch(owner, server.url("/cam.jpg"), {}, "viewer", "s3cret");
    EXPECT_EQ(CredentialsOf(server.requests()), (QStringList{"basic", "basic"}));
}

TEST_F(EngineTestWithoutParam, WithoutCredentialsTheChallengeIsReported) {
    DigestPeer peer("viewer", "s3cret", kPicture, DigestPeer::Algorithm::Md5);
    ASSERT_TRUE(peer.start());
    RecordingOwner owner(FetchOwner::Kind::CameraWindow);
    Fetch(owner, peer.url("/cam.jpg"));
    EXPECT_EQ(owner.log.last(), "finished 401");
    EXPECT_EQ(peer.requests().size(), 1);
}
