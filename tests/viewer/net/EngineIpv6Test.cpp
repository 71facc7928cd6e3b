#include "tests/support/NginxPeer.h"
#include "tests/support/Swallower.h"
#include "tests/viewer/net/EngineFixture.h"

#include <map>
#include <string>
#include <vector>

using namespace vexa;
using vexa::test::RecordingOwner;

namespace {

const QDateTime kModified(QDate(2024, 5, 2), QTime(9, 30, 0), Qt::UTC);

QByteArray Picture(char fill, int size) {
    return QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(size, fill) + QByteArray("\xff\xd9", 2);
}

// The notifications without the progress of the body.
QStringList Steps(const QStringList& log) {
    QStringList out;
    for (const QString& entry : log) {
        if (!entry.startsWith(QStringLiteral("progress"))) {
            out << entry;
        }
    }
    return out;
}

platform::SockAddrIn Numeric(const char* text, quint16 port = 0) {
    platform::SockAddrIn a;
    EXPECT_TRUE(platform::NumericAddress(text, port, a)) << text;
    return a;
}

// nginx on 127.0.0.1 and [::1]; names are answered by a prepared resolver, so a test decides
// which addresses a name has and in what order.
class Ipv6EngineTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        hasIpv6 = test::HasIpv6Loopback();
        nginx.putFile(QStringLiteral("cam.jpg"), Picture('6', 30000), kModified);
        if (hasIpv6) {
            nginx.listenOnIpv6();
        }
        ASSERT_TRUE(nginx.start()) << nginx.error().toStdString();
        platform::SetResolver([this](const std::string& host) {
            const auto it = names.find(host);
            return it == names.end() ? platform::LookupAnswer{{}, platform::WSAHOST_NOT_FOUND}
                                     : platform::LookupAnswer{it->second, 0};
        });
    }
    void TearDown() override {
        EngineTest::TearDown();
        platform::SetResolver({});
    }

    QByteArray NamedUrl(const char* name, quint16 port) const {
        return "http://" + QByteArray(name) + ':' + QByteArray::number(port) + "/cam.jpg";
    }

    bool hasIpv6 = false;
    std::map<std::string, std::vector<platform::SockAddrIn>> names; // read on lookup threads, set before
    test::NginxPeer nginx;
};

} // namespace

TEST_F(Ipv6EngineTest, ABracketedAddressFetchesThePictureThenGetsNotModified) {
    if (!hasIpv6) {
        GTEST_SKIP() << "no ::1 on this machine";
    }
    RecordingOwner owner(FetchOwner::Kind::CameraWindow);
    THttpCli& first = Fetch(owner, nginx.url6(QStringLiteral("/cam.jpg")));
    EXPECT_EQ(Steps(owner.log), (QStringList{"state 2", "state 3", "header 200", "finished 200"}));
    EXPECT_EQ(Stored(first), Picture('6', 30000));
    EXPECT_EQ(owner.AddressCache, Numeric("::1", nginx.port()));

    owner.log.clear();
    THttpCli& second = Fetch(owner, nginx.url6(QStringLiteral("/cam.jpg")));
    EXPECT_EQ(owner.log, (QStringList{"state 2", "state 3", "header 304", "finished 304"}));
    EXPECT_EQ(second.Received, 0);
}

TEST_F(Ipv6EngineTest, AnIpv6AddressHandedOverSkipsTheLookup) {
    if (!hasIpv6) {
        GTEST_SKIP() << "no ::1 on this machine";
    }
    // A window opened with the address its monitor entry found: the name is never looked up.
    RecordingOwner owner(FetchOwner::Kind::CameraWindow);
    owner.AddressCache = Numeric("::1", nginx.port());
    THttpCli& fetch = Fetch(owner, NamedUrl("handed.over.invalid", nginx.port()));
    EXPECT_EQ(owner.log.first(), "state 2");
    EXPECT_EQ(owner.log.last(), "finished 200");
    EXPECT_EQ(Stored(fetch), Picture('6', 30000));
}

TEST_F(Ipv6EngineTest, ANameConnectsToTheFirstAddressThatAnswersAndCachesIt) {
    // nginx on 127.0.0.1 only: the name's IPv6 address refuses (or, without ::1, cannot be
    // reached at all), and the IPv4 one that follows answers.
    test::NginxPeer v4only;
    v4only.putFile(QStringLiteral("cam.jpg"), Picture('4', 1000), kModified);
    ASSERT_TRUE(v4only.start()) << v4only.error().toStdString();
    names["dual.test"] = {Numeric("::1"), Numeric("127.0.0.1")};
    RecordingOwner owner;
    THttpCli& first = Fetch(owner, NamedUrl("dual.test", v4only.port()));
    EXPECT_EQ(Steps(owner.log), (QStringList{"state 1", "state 2", "state 3", "header 200", "finished 200"}));
    EXPECT_EQ(Stored(first), Picture('4', 1000));
    EXPECT_EQ(owner.AddressCache, Numeric("127.0.0.1", v4only.port()));

    owner.log.clear();
    Fetch(owner, NamedUrl("dual.test", v4only.port()));
    EXPECT_EQ(owner.log.first(), "state 2"); // from the cache, straight to the address that answered
    EXPECT_EQ(owner.log.last(), "finished 304");
}

TEST_F(Ipv6EngineTest, WhenEveryAddressRefusesTheFetchEndsAtOnceAndNothingIsCached) {
    const quint16 closed = test::FreeLoopbackPort();
    ASSERT_NE(closed, 0);
    names["refusing.test"] = {Numeric("::1"), Numeric("127.0.0.1")};
    RecordingOwner owner;
    THttpCli& fetch = Fetch(owner, NamedUrl("refusing.test", closed));
    // The first address's refusal moved the fetch on; the last one's ended it, with no tick.
    EXPECT_EQ(owner.log, (QStringList{"state 1", "state 2", QStringLiteral("finished %1").arg(kStatusRefused)}));
    EXPECT_EQ(fetch.Address.family, platform::kAfInet);
    EXPECT_TRUE(fetch.NextAddresses.empty());
    EXPECT_EQ(fetch.Status, kStatusClosed);
    // The next fetch looks the name up again rather than trusting an address that refused.
    EXPECT_FALSE(owner.AddressCache.IsSet());
}

TEST_F(Ipv6EngineTest, ABracketedAddressThatIsNoAddressIsNotFound) {
    // A zone, or junk in the brackets: never sent to a name server, and found nowhere.
    for (const QByteArray& url :
         {QByteArray("http://[fe80::1%25eth0]:8080/cam.jpg"), QByteArray("http://[::1x]/cam.jpg")}) {
        RecordingOwner owner;
        THttpCli& fetch = Fetch(owner, url);
        EXPECT_EQ(owner.log, (QStringList{"state 1", "finished 602"})) << url.constData();
        EXPECT_EQ(fetch.Socket, platform::kInvalidSocket);
    }
}

TEST_F(Ipv6EngineTest, AConnectThatHangsGivesWayToTheNextAddressAfterAFewTicks) {
    if (!hasIpv6) {
        GTEST_SKIP() << "no ::1 on this machine";
    }
    test::NginxPeer v4only;
    v4only.putFile(QStringLiteral("cam.jpg"), Picture('4', 1000), kModified);
    ASSERT_TRUE(v4only.start()) << v4only.error().toStdString();
    test::Swallower hole(test::Swallower::Family::V6, v4only.port());
    ASSERT_TRUE(hole.ok());
    names["hanging.test"] = {Numeric("::1"), Numeric("127.0.0.1")};
    RecordingOwner owner;
    THttpCli& fetch = owner.StartNewFetch({NamedUrl("hanging.test", v4only.port()), {}, {}}, FetchSettings{{}, 30});
    ASSERT_TRUE(test::RunEventsUntil([&] { return fetch.State == fsConnecting; }, 10000));
    for (int tick = 1; tick < kConnectAttemptTicks; ++tick) {
        owner.TickFetches();
    }
    EXPECT_EQ(fetch.Address.family, platform::kAfInet6); // still waiting for the first
    owner.TickFetches();
    EXPECT_EQ(fetch.Address, Numeric("127.0.0.1", v4only.port()));
    ASSERT_TRUE(test::RunEventsUntil([&] { return owner.finished == 1; }, 10000));
    EXPECT_EQ(owner.log.last(), "finished 200");
    EXPECT_EQ(owner.AddressCache, Numeric("127.0.0.1", v4only.port()));
}
