#include "tests/support/NginxPeer.h"
#include "tests/support/TinyproxyPeer.h"
#include "tests/viewer/net/EngineFixture.h"
#include "viewer/net/HttpDate.h"
#include "viewer/util/DateTime.h"

using namespace vexa;
using vexa::test::RecordingOwner;

namespace {

const QDateTime kModified(QDate(2023, 6, 17), QTime(10, 20, 30), Qt::UTC);

QByteArray Picture(char fill, int size) {
    return QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(size, fill) + QByteArray("\xff\xd9", 2);
}

class NginxEngineTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        nginx.putFile(QStringLiteral("cam.jpg"), Picture('a', 50000), kModified);
        nginx.requireBasicAuth(QStringLiteral("/private/"), "viewer", "s3cret");
        nginx.putFile(QStringLiteral("private/cam.jpg"), Picture('p', 100), kModified);
        ASSERT_TRUE(nginx.start()) << nginx.error().toStdString();
    }

    test::NginxPeer nginx;
};

} // namespace

TEST_F(NginxEngineTest, FetchesAPictureThenGetsNotModifiedForTheSameOne) {
    RecordingOwner owner(FetchOwner::Kind::CameraWindow);
    THttpCli& first = Fetch(owner, nginx.url(QStringLiteral("/cam.jpg")));
    EXPECT_EQ(owner.log.first(), "state 2"); // a numeric host needs no lookup
    EXPECT_EQ(owner.log.at(1), "state 3");
    EXPECT_EQ(owner.log.at(2), "header 200");
    EXPECT_EQ(owner.log.last(), "finished 200");
    EXPECT_EQ(first.ContentLength, 50006);
    EXPECT_EQ(first.Received, 50006);
    EXPECT_EQ(Stored(first), Picture('a', 50000));
    DateTime expectedModified = 0;
    ASSERT_TRUE(TryEncodeDateTime({2023, 6, 17, 10, 20, 30}, expectedModified));
    EXPECT_DOUBLE_EQ(first.LastModified, expectedModified);
    EXPECT_NE(first.ServerDate, 0);
    EXPECT_NE(first.AgeOffset, kAgeNotMeasured);
    EXPECT_NE(first.StartTime, 0);
    // After the server's close the record reads closed.
    EXPECT_EQ(first.Status, kStatusClosed);
    EXPECT_EQ(first.State, fsClosed);
    EXPECT_EQ(first.Socket, platform::kInvalidSocket);
    EXPECT_DOUBLE_EQ(owner.LastKnownModified, expectedModified);

    owner.log.clear();
    THttpCli& second = Fetch(owner, nginx.url(QStringLiteral("/cam.jpg")));
    EXPECT_DOUBLE_EQ(second.IfModifiedSince, expectedModified);
    EXPECT_EQ(owner.log, (QStringList{"state 2", "state 3", "header 304", "finished 304"}));
    EXPECT_EQ(second.Received, 0);
    EXPECT_EQ(Stored(second), "");

    // A replaced picture comes again.
    nginx.putFile(QStringLiteral("cam.jpg"), Picture('b', 2000), kModified.addSecs(60));
    THttpCli& third = Fetch(owner, nginx.url(QStringLiteral("/cam.jpg")));
    EXPECT_EQ(Stored(third), Picture('b', 2000));
    EXPECT_DOUBLE_EQ(owner.LastKnownModified, expectedModified + 60.0 / 86400.0);
}

TEST_F(NginxEngineTest, StatusTable) {
    struct Row {
        const char* path;
        QByteArray user;
        QByteArray password;
        int status;
    };
    const Row rows[] = {
        {"/missing.jpg", {}, {}, 404},
        {"/private/cam.jpg", {}, {}, 401},
        {"/private/cam.jpg", "viewer", "wrong", 401},
        {"/private/cam.jpg", "viewer", "s3cret", 200},
    };
    for (const Row& row : rows) {
        RecordingOwner owner;
        Fetch(owner, nginx.url(QString::fromLatin1(row.path)), {}, row.user, row.password);
        EXPECT_EQ(owner.log.last(), QStringLiteral("finished %1").arg(row.status)) << row.path;
    }
    // Credentials inside the address work as well.
    RecordingOwner owner;
    Fetch(owner, "http://viewer:s3cret@127.0.0.1:" + QByteArray::number(nginx.port()) + "/private/cam.jpg");
    EXPECT_EQ(owner.log.last(), "finished 200");
}

TEST_F(NginxEngineTest, LooksUpANameOnceAndThenUsesTheCachedAddress) {
    RecordingOwner owner;
    const QByteArray url = "http://localhost:" + QByteArray::number(nginx.port()) + "/cam.jpg";
    THttpCli& first = Fetch(owner, url);
    EXPECT_EQ(owner.log.mid(0, 3), (QStringList{"state 1", "state 2", "state 3"}));
    EXPECT_EQ(owner.log.last(), "finished 200");
    EXPECT_EQ(first.Received, 50006);
    EXPECT_EQ(owner.AddressCache.addr, platform::InetAddr("127.0.0.1"));
    owner.log.clear();
    Fetch(owner, url);
    EXPECT_EQ(owner.log.first(), "state 2");
}

TEST_F(NginxEngineTest, ReachesTheCameraThroughTinyproxy) {
    test::TinyproxyPeer proxy;
    ASSERT_TRUE(proxy.start()) << proxy.error().toStdString();
    // The camera's own port (not 80) must reach the proxy inside the absolute address.
    const QByteArray url = nginx.url(QStringLiteral("/cam.jpg"));
    struct Row {
        QByteArray proxy;
        QByteArray proxyPort;
    };
    const Row rows[] = {
        {"localhost", QByteArray::number(proxy.port())},
        {"127.0.0.1:" + QByteArray::number(proxy.port()), "1"},
        {"http://127.0.0.1", QByteArray::number(proxy.port())},
    };
    for (const Row& row : rows) {
        RecordingOwner owner;
        FetchSettings settings;
        settings.Proxy = {row.proxy, row.proxyPort};
        THttpCli& fetch = Fetch(owner, url, settings);
        EXPECT_EQ(owner.log.last(), "finished 200") << row.proxy.constData();
        EXPECT_EQ(Stored(fetch), Picture('a', 50000));
    }
    EXPECT_TRUE(proxy.log().contains("/cam.jpg"));
    // Through the proxy, 304 and 401 come back as they are.
    RecordingOwner owner;
    FetchSettings settings;
    settings.Proxy = {"localhost", QByteArray::number(proxy.port())};
    Fetch(owner, url, settings);
    Fetch(owner, url, settings);
    EXPECT_EQ(owner.log.last(), "finished 304");
    Fetch(owner, nginx.url(QStringLiteral("/private/cam.jpg")), settings);
    EXPECT_EQ(owner.log.last(), "finished 401");
}
