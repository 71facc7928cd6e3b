// Monitor entries end to end: a real nginx on 127.0.0.1 (or a scripted server where a peer
// must misbehave) serves the pictures, the test gives the ticks.
#include "tests/support/NginxPeer.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/viewer/monitor/MonitorFixture.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/storage/CameraExtras.h"
#include "viewer/util/FileCrc.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

namespace vexa {
namespace {

using test::RunEventsUntil;
using test::ScriptedServer;

// A JPEG whose content depends on the seed, so different seeds give pictures with different
// checksums. The casts wrap at 256: seed 4 gives 4 * 70 = 280, stored as 24 in the third channel.
QByteArray Picture(int seed, int width = 96, int height = 64) {
    RgbPicture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(x * 2 + seed * 31);
            p[1] = static_cast<std::uint8_t>(y * 3);
            p[2] = static_cast<std::uint8_t>(seed * 70);
        }
    }
    return EncodeJpeg(picture, 85);
}

// Takes the checksum through a file because FileCRC32 wants a file name. The file is closed before
// it is read, so buffered bytes are on disk; each call overwrites the same probe file.
std::uint32_t CrcOf(const QByteArray& bytes, const test::TempDir& dir) {
    const QString name = dir.file(QStringLiteral("crc-probe"));
    QFile file(name);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    file.close();
    return FileCRC32(name);
}

// For the modification time of a served file, which nginx sends as Last-Modified and the entry
// turns into the picture's age.
QDateTime SecondsAgo(int seconds) {
    return QDateTime::currentDateTime().addSecs(-seconds);
}

class MonitorNginxTest : public test::MonitorFixture {
protected:
    // The special locations are set before the peer starts. The alarm is on for each test here, so
    // a test that expects silence either relies on the entry's rules or switches it off itself.
    void SetUp() override {
        MonitorFixture::SetUp();
        peer_.omitLastModified(QStringLiteral("/nolm/"));
        peer_.limitRate(QStringLiteral("/slow/"), 4096);
        peer_.requireBasicAuth(QStringLiteral("/private/"), "user", "secret");
        ASSERT_TRUE(peer_.start()) << peer_.error().toStdString();
        host_.settings.Alarm = true;
        host_.settings.AlarmName = dir_.file(QStringLiteral("horn.wav"));
    }

    test::NginxPeer peer_;
};

// The whole path of a hit: the check finds an unseen, young picture, the host is given its bytes
// and the server's address, the alarm sounds, and the entry stops watching while the window is
// open.
TEST_F(MonitorNginxTest, AYoungChangedPictureOpensTheWindowWithTheHandedOverPicture) {
    const QByteArray served = Picture(1);
    peer_.putFile(QStringLiteral("cam.jpg"), served, SecondsAgo(10));
    TCamMon& entry = Watch(Camera(7, peer_.url(QStringLiteral("/cam.jpg"))));
    EXPECT_EQ(entry.Item->text(kColumnWatching), "Harbour");
    ASSERT_TRUE(WaitForChecks(entry));

    ASSERT_EQ(host_.opened.size(), 1);
    EXPECT_EQ(host_.opened[0].camId, 7);
    EXPECT_EQ(host_.opened[0].picture, served);
    // The address handed over holds its port in network byte order, hence the conversion.
    EXPECT_EQ(host_.opened[0].address.port, platform::HostToNetShort(peer_.port()));
    EXPECT_NE(host_.opened[0].address.addr, 0u);
    EXPECT_EQ(host_.alarms, QStringList{host_.settings.AlarmName});
    EXPECT_FALSE(entry.Watching());
    EXPECT_EQ(entry.LastCrc(), CrcOf(served, dir_));
    EXPECT_EQ(entry.Item->text(kColumnImageAge), "window open");
    EXPECT_EQ(entry.Item->text(kColumnTimer), "");
    EXPECT_EQ(entry.Item->text(kColumnConnection), "");
    EXPECT_TRUE(entry.Fetches().empty());
    // The picture was handed over as bytes, so the download's temporary file has to be gone.
    EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(u' ').toStdString();
    // Quiet until the window closes.
    Tick(120);
    // Two full intervals of 60 seconds have passed without a check starting.
    EXPECT_TRUE(entry.Fetches().empty());
    EXPECT_EQ(host_.opened.size(), 1);
}

// Walks through the three ways a check can end without news: too old to show, not modified since
// the last check, and sent in full but with a known checksum.
TEST_F(MonitorNginxTest, AnOldPictureIsImageOldThenSameAgeThenSameImage) {
    const QByteArray served = Picture(2);
    peer_.putFile(QStringLiteral("cam.jpg"), served, SecondsAgo(3600));
    TCamMon& entry = Watch(Camera(7, peer_.url(QStringLiteral("/cam.jpg")), 5));
    ASSERT_TRUE(WaitForChecks(entry));
    EXPECT_EQ(Connection(entry), "image old");
    EXPECT_EQ(entry.LastCrc(), CrcOf(served, dir_));
    Tick();
    // Only hours and minutes are compared, because the seconds depend on how long the test has
    // run.
    EXPECT_TRUE(Age(entry).startsWith(QStringLiteral("1:00:"))) << Age(entry).toStdString();
    EXPECT_EQ(Timer(entry), "1/5");

    // Unchanged on the server: nginx answers 304.
    Tick(4);
    // One tick before and four now make the full interval of 5, so the counter is back at 0 and a
    // check has begun.
    EXPECT_EQ(Timer(entry), "0/5");
    ASSERT_TRUE(WaitForChecks(entry));
    EXPECT_EQ(Connection(entry), "same age");
    EXPECT_EQ(entry.LastCrc(), CrcOf(served, dir_));

    // The same bytes uploaded again: a full answer, remembered as seen.
    peer_.putFile(QStringLiteral("cam.jpg"), served, SecondsAgo(3000));
    // The new date makes nginx send the whole file instead of a 304, so only the checksum can tell
    // that nothing changed.
    Tick(5);
    ASSERT_TRUE(WaitForChecks(entry));
    EXPECT_EQ(Connection(entry), "same image");
    EXPECT_TRUE(host_.opened.isEmpty());
    EXPECT_TRUE(host_.alarms.isEmpty());
    EXPECT_TRUE(entry.Watching());
}

// The picture is young and new, so the window opens as usual; just the sound is left out.
TEST_F(MonitorNginxTest, NoAlarmUnlessItIsSet) {
    host_.settings.Alarm = false;
    peer_.putFile(QStringLiteral("cam.jpg"), Picture(3), SecondsAgo(5));
    TCamMon& entry = Watch(Camera(7, peer_.url(QStringLiteral("/cam.jpg"))));
    ASSERT_TRUE(WaitForChecks(entry));
    EXPECT_EQ(host_.opened.size(), 1);
    EXPECT_TRUE(host_.alarms.isEmpty());
}

TEST_F(MonitorNginxTest, ClosingTheWindowResumesAtOnceWithoutReportingItsPictureAgain) {
    peer_.putFile(QStringLiteral("cam.jpg"), Picture(4), SecondsAgo(10));
    TCamMon& entry = Watch(Camera(7, peer_.url(QStringLiteral("/cam.jpg"))));
    ASSERT_TRUE(WaitForChecks(entry));
    ASSERT_EQ(host_.opened.size(), 1);

    // While the window was open it showed a newer picture, which the server still serves.
    const QByteArray newer = Picture(5);
    peer_.putFile(QStringLiteral("cam.jpg"), newer, SecondsAgo(2));
    host_.openWindows.erase(7);
    // The checksum of the last picture the window showed goes back to the entry. Without it the
    // next check would take that picture for a new one and open the window again at once.
    chain_->CameraWindowClosed(7, CrcOf(newer, dir_));
    EXPECT_TRUE(entry.Watching());
    EXPECT_EQ(entry.Elapsed(), 0);
    EXPECT_EQ(entry.Fetches().size(), 1u); // checked at once
    ASSERT_TRUE(WaitForChecks(entry));
    // At two seconds old the picture is young enough to open the window; the known checksum alone
    // prevents it.
    EXPECT_EQ(Connection(entry), "same image");
    EXPECT_EQ(host_.opened.size(), 1);

    // A picture the window never saw opens it again.
    const QByteArray newest = Picture(6);
    peer_.putFile(QStringLiteral("cam.jpg"), newest, SecondsAgo(1));
    Tick(60);
    ASSERT_TRUE(WaitForChecks(entry));
    ASSERT_EQ(host_.opened.size(), 2);
    EXPECT_EQ(host_.opened[1].picture, newest);
}

// The files are only five seconds old, so a body wrongly accepted as a picture would open the
// window and sound the alarm.
TEST_F(MonitorNginxTest, ABodyThatIsNoPictureIsBadImageAndRetriedFiveSecondsLater) {
    // The last row cuts this picture just before its FF DA marker, where the image data starts: a
    // proper header with nothing to decode.
    const QByteArray good = Picture(7);
    struct Row {
        const char* name;
        QByteArray body;
    } const rows[] = {
        {"html error page", "<html><head><title>503</title></head><body>Service unavailable</body></html>\n"},
        {"login page", "<!DOCTYPE html><form action=\"/login\"><input name=\"pw\"></form>"},
        {"empty file", QByteArray()},
        {"jpeg start marker then text", QByteArray("\xFF\xD8", 2) + "not really"},
        {"header cut before the scan", good.left(good.indexOf(QByteArray("\xFF\xDA", 2)))},
    };
    std::int32_t camId = 10;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = QStringLiteral("bad%1.jpg").arg(camId);
        peer_.putFile(path, row.body, SecondsAgo(5));
        TCamMon& entry = Watch(Camera(camId++, peer_.url(QLatin1Char('/') + path)));
        ASSERT_TRUE(WaitForChecks(entry));
        EXPECT_EQ(Connection(entry), "bad image");
        // The failed body's checksum is not kept, so the entry still counts as having seen no
        // picture.
        EXPECT_EQ(entry.LastCrc(), 0u);
        Tick();
        // A bad image sets the counter to 55 of 60, five seconds before the next check; this one
        // tick makes it 56.
        EXPECT_EQ(Timer(entry), "56/60");
        // The retry asks for the whole file again (no If-Modified-Since), and fails again.
        Tick(4);
        // Four more ticks reach 60, which starts the retry and sets the counter back to 0.
        EXPECT_EQ(Timer(entry), "0/60");
        ASSERT_TRUE(WaitForChecks(entry));
        EXPECT_EQ(Connection(entry), "bad image");
        EXPECT_TRUE(entry.Watching());
        // Otherwise the ticks of the next rows would go on checking this camera too.
        chain_->Remove(entry);
    }
    EXPECT_TRUE(host_.opened.isEmpty());
    EXPECT_TRUE(host_.alarms.isEmpty());
}

TEST_F(MonitorNginxTest, FailedChecksShowTheirConnectionText) {
    // nginx answers a folder asked for without its closing slash with a redirect, which gives the
    // "relocated" row.
    QDir().mkpath(peer_.root() + QStringLiteral("/folder"));
    // The file exists, so the failure comes from the missing login and not from a missing path.
    peer_.putFile(QStringLiteral("private/cam.jpg"), Picture(8), SecondsAgo(5));
    // The rows stand for a 404, a 401, a redirect and a failed name lookup; names under .invalid
    // are reserved and never resolve.
    struct Row {
        QByteArray url;
        const char* text;
    } const rows[] = {
        {peer_.url(QStringLiteral("/missing.jpg")), "bad URL path"},
        {peer_.url(QStringLiteral("/private/cam.jpg")), "bad password"},
        {peer_.url(QStringLiteral("/folder")), "relocated"},
        {"http://camera.invalid/cam.jpg", "bad URL server"},
    };
    std::int32_t camId = 20;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TCamMon& entry = Watch(Camera(camId++, row.url));
        // Waits for the text itself, then for the check to end, so the text is known to come from
        // a failure and the entry is seen to keep watching after it.
        ASSERT_TRUE(RunEventsUntil([&] { return Connection(entry) == QLatin1String(row.text); }, kWait))
            << Connection(entry).toStdString();
        ASSERT_TRUE(WaitForChecks(entry));
        EXPECT_TRUE(entry.Watching());
    }
    EXPECT_TRUE(host_.opened.isEmpty());
}

// A check that is already receiving its picture is left to finish when the next is due. One that
// still waits for an answer is aborted instead, as
// TheTimerCountsToTheIntervalAndAWaitingCheckIsAbortedByTheNext shows.
TEST_F(MonitorNginxTest, ALoadingCheckGoesOnBesideTheNextAndShowsItsProgress) {
    peer_.putFile(QStringLiteral("slow/big.jpg"), Picture(9, 640, 480), SecondsAgo(5));
    TCamMon& entry = Watch(Camera(7, peer_.url(QStringLiteral("/slow/big.jpg")), 2));
    // Two places for the percentage, the first of which may be blank, then the total with one
    // decimal, as in " 7% of 25.3KB".
    static const QRegularExpression progress(QStringLiteral("^[ 0-9]{2}% of [0-9]+\\.[0-9]KB$"));
    ASSERT_TRUE(RunEventsUntil([&] { return progress.match(Connection(entry)).hasMatch(); }, kWait))
        << Connection(entry).toStdString();
    // The entry owns the check; the plain pointer serves to recognize the same one after the next
    // has started.
    THttpCli* loading = entry.Fetches().front().get();
    EXPECT_EQ(loading->State, fsReceivingBody);
    // Two ticks are this camera's whole interval, so a second check starts beside the first.
    Tick(2);
    ASSERT_EQ(entry.Fetches().size(), 2u);
    EXPECT_EQ(entry.Fetches().front().get(), loading);
    EXPECT_FALSE(loading->Done);
}

TEST_F(MonitorNginxTest, ServerAddressIsLookedUpOnceAndKept) {
    peer_.putFile(QStringLiteral("cam.jpg"), Picture(10), SecondsAgo(3600));
    TCamMon& entry = Watch(Camera(7, "http://localhost:" + QByteArray::number(peer_.port()) + "/cam.jpg", 3));
    // The name localhost has to be looked up first, unlike the numeric addresses in the other
    // tests.
    EXPECT_EQ(Connection(entry), "getting DNS...");
    ASSERT_TRUE(WaitForChecks(entry));
    EXPECT_EQ(Connection(entry), "image old");
    EXPECT_EQ(entry.Feed().AddressCache.port, platform::HostToNetShort(peer_.port()));
    Tick(3);
    // The second check goes straight to connecting, because the address kept from the first one
    // spares the lookup.
    EXPECT_EQ(Connection(entry), "connecting...");
}

TEST_F(MonitorNginxTest, AnUnchangedPictureTurnsStaleWithOneAlarmAndAChangedOneRecovers) {
    // With an interval of 5 the limit is 2 * 5 = 10 seconds: the checks at 5 and 10 seconds are
    // not beyond it, the one at 15 is.
    host_.settings.StaleFactor = 2;
    const QByteArray served = Picture(13);
    peer_.putFile(QStringLiteral("cam.jpg"), served, SecondsAgo(3600));
    TCamMon& entry = Watch(Camera(7, peer_.url(QStringLiteral("/cam.jpg")), 5));
    ASSERT_TRUE(WaitForChecks(entry));
    ASSERT_EQ(Connection(entry), "image old");

    // Two intervals unchanged are within the limit: once by Last-Modified, once by checksum.
    Tick(5);
    ASSERT_TRUE(WaitForChecks(entry));
    EXPECT_EQ(Connection(entry), "same age");
    // The same bytes under a newer date must not pass for a change, or a camera that keeps
    // uploading a frozen picture would never turn stale.
    peer_.putFile(QStringLiteral("cam.jpg"), served, SecondsAgo(3500));
    Tick(5);
    ASSERT_TRUE(WaitForChecks(entry));
    EXPECT_EQ(Connection(entry), "same image");
    EXPECT_TRUE(host_.alarms.isEmpty());
    EXPECT_FALSE(entry.Stale());
    EXPECT_TRUE(host_.staleReports.isEmpty());

    // The third is beyond it: stale, with the alarm, and only once.
    Tick(5);
    ASSERT_TRUE(WaitForChecks(entry));
    EXPECT_EQ(Connection(entry), "stale");
    EXPECT_EQ(entry.Item->text(kColumnConnection), "stale");
    EXPECT_EQ(host_.alarms, QStringList{host_.settings.AlarmName});
    // Further unchanged checks keep the text but add neither an alarm nor a report.
    for (int check = 0; check < 3; ++check) {
        Tick(5);
        ASSERT_TRUE(WaitForChecks(entry));
        EXPECT_EQ(Connection(entry), "stale");
    }
    EXPECT_EQ(host_.alarms.size(), 1);
    // Told once, with the picture that stands still.
    ASSERT_EQ(host_.staleReports.size(), 1);
    EXPECT_EQ(host_.staleReports[0].camId, 7);
    EXPECT_TRUE(host_.staleReports[0].stale);
    EXPECT_EQ(host_.staleReports[0].picture, served);

    // A changed picture, still too old to open the window, says so; then counting starts anew.
    const QByteArray changed = Picture(14);
    peer_.putFile(QStringLiteral("cam.jpg"), changed, SecondsAgo(1800));
    // At 1800 seconds the picture is still too old for a window, so the change can be seen only in
    // the text and the report.
    Tick(5);
    ASSERT_TRUE(WaitForChecks(entry));
    EXPECT_EQ(Connection(entry), "recovered");
    EXPECT_FALSE(entry.Stale());
    // Told with the new picture, though it is too old to be shown.
    ASSERT_EQ(host_.staleReports.size(), 2);
    EXPECT_FALSE(host_.staleReports[1].stale);
    EXPECT_EQ(host_.staleReports[1].picture, changed);
    EXPECT_EQ(entry.LastCrc(), CrcOf(changed, dir_));
    Tick(5);
    ASSERT_TRUE(WaitForChecks(entry));
    // "recovered" stays for one check only. This one is five seconds unchanged, within the limit
    // again, so it is not stale.
    EXPECT_EQ(Connection(entry), "same age");
    EXPECT_TRUE(host_.opened.isEmpty());
    EXPECT_EQ(host_.alarms.size(), 1);
}

// A stale entry that finds a young picture opens the window like any other, and the stale state
// does not survive the window.
TEST_F(MonitorNginxTest, AStaleCameraWithAYoungPictureOpensItsWindowAndStartsFreshAfterwards) {
    host_.settings.StaleFactor = 1;
    host_.settings.Alarm = false;
    const QByteArray served = Picture(15);
    peer_.putFile(QStringLiteral("cam.jpg"), served, SecondsAgo(3600));
    TCamMon& entry = Watch(Camera(7, peer_.url(QStringLiteral("/cam.jpg")), 5));
    ASSERT_TRUE(WaitForChecks(entry));
    // Ten seconds without a change are beyond the limit of 1 * 5.
    Tick(10);
    ASSERT_TRUE(WaitForChecks(entry));
    ASSERT_EQ(Connection(entry), "stale");
    EXPECT_TRUE(host_.alarms.isEmpty()); // the alarm sounds only when it is set

    const QByteArray fresh = Picture(16);
    peer_.putFile(QStringLiteral("cam.jpg"), fresh, SecondsAgo(5));
    Tick(5);
    ASSERT_TRUE(WaitForChecks(entry));
    ASSERT_EQ(host_.opened.size(), 1);
    EXPECT_EQ(Age(entry), "window open");
    EXPECT_EQ(Connection(entry), "");

    host_.openWindows.erase(7);
    // A checksum of 0 means that the window has none to report, so the entry keeps that of the
    // picture it handed over and finds the same image.
    chain_->CameraWindowClosed(7, 0);
    ASSERT_TRUE(WaitForChecks(entry));
    EXPECT_EQ(Connection(entry), "same image");
    EXPECT_FALSE(entry.Stale());
}

TEST_F(MonitorNginxTest, WithTheWarningOffAnUnchangedPictureNeverTurnsStale) {
    ASSERT_EQ(host_.settings.StaleFactor, 0);
    peer_.putFile(QStringLiteral("cam.jpg"), Picture(17), SecondsAgo(3600));
    TCamMon& entry = Watch(Camera(7, peer_.url(QStringLiteral("/cam.jpg")), 5));
    ASSERT_TRUE(WaitForChecks(entry));
    // Twelve checks cover a minute without change; with the factor at 0 no number of them makes
    // the entry stale.
    for (int check = 0; check < 12; ++check) {
        Tick(5);
        ASSERT_TRUE(WaitForChecks(entry));
        EXPECT_EQ(Connection(entry), "same age");
    }
    EXPECT_FALSE(entry.Stale());
    EXPECT_TRUE(host_.alarms.isEmpty());
}

// The certificate is self-signed, so trust can come only from the pin stored beside the camera.
// Without a pin it is refused as untrusted, and with one that does not match as changed.
TEST_F(MonitorNginxTest, ASecureCameraIsCheckedAgainstItsPinnedCertificate) {
    const test::CertificateFiles cert = test::MakeSelfSigned(dir_.path(), QStringLiteral("cam"));
    ASSERT_TRUE(cert.ok());
    const QByteArray pin = test::CertificateFingerprint(cert.cert);
    test::NginxPeer secure;
    secure.putFile(QStringLiteral("cam.jpg"), Picture(18), SecondsAgo(3600));
    // TLS is set up before the server starts, and from then on its url gives https.
    secure.enableTls(cert.cert, cert.key);
    ASSERT_TRUE(secure.start()) << secure.error().toStdString();
    const QByteArray url = secure.url(QStringLiteral("/cam.jpg"));
    ASSERT_TRUE(url.startsWith("https://"));

    struct Row {
        const char* name;
        QByteArray pin;
        const char* text;
    } const rows[] = {
        {"unpinned", QByteArray(), "untrusted certificate"},
        {"pinned", pin, "image old"},
        {"another certificate pinned", QByteArray(64, 'a'), "certificate changed"},
    };
    std::int32_t camId = 40;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Written before Watch, since the entry takes the extras when it is made. The pair is the
        // pinned fingerprint and whether redirects are followed.
        ASSERT_TRUE(CameraExtrasFile::AtPaths().Write(camId, {row.pin, false}));
        TCamMon& entry = Watch(Camera(camId++, url));
        EXPECT_EQ(entry.Feed().Camera().extras.pinnedFingerprint, row.pin);
        // The served picture is an hour old, so "image old" means that the connection was accepted
        // and the picture read.
        ASSERT_TRUE(WaitForChecks(entry));
        EXPECT_EQ(Connection(entry), QLatin1String(row.text));
        chain_->Remove(entry);
    }

    // Trusted later: the changed camera takes the side file again.
    CameraRecord record = Camera(50, url);
    TCamMon& entry = Watch(record);
    ASSERT_TRUE(WaitForChecks(entry));
    ASSERT_EQ(Connection(entry), "untrusted certificate");
    ASSERT_TRUE(CameraExtrasFile::AtPaths().Write(50, {pin, false}));
    // The record is the same as before; the call is needed because the entry has to read the newly
    // written pin and check again.
    chain_->CameraChanged(record);
    ASSERT_TRUE(WaitForChecks(entry));
    EXPECT_EQ(Connection(entry), "image old");
    EXPECT_TRUE(host_.opened.isEmpty());
}

TEST_F(MonitorNginxTest, ARedirectIsFollowedOnlyWhenTheCameraSaysSo) {
    QDir().mkpath(peer_.root() + QStringLiteral("/folder"));
    // nginx serves index.html for the folder, so the redirect's target delivers a JPEG. It is
    // accepted as a picture in spite of the file's name.
    peer_.putFile(QStringLiteral("folder/index.html"), Picture(19), SecondsAgo(3600));
    const QByteArray url = peer_.url(QStringLiteral("/folder"));
    TCamMon& plain = Watch(Camera(60, url));
    ASSERT_TRUE(WaitForChecks(plain));
    EXPECT_EQ(Connection(plain), "relocated");

    // No pin, but redirects followed: the same url that was "relocated" for camera 60 now leads to
    // the picture.
    ASSERT_TRUE(CameraExtrasFile::AtPaths().Write(61, {QByteArray(), true}));
    TCamMon& following = Watch(Camera(61, url));
    EXPECT_TRUE(following.Feed().Camera().extras.followRedirects);
    ASSERT_TRUE(WaitForChecks(following));
    EXPECT_EQ(Connection(following), "image old");
}

// Scripted peers for what nginx does not do.
class MonitorScriptedTest : public test::MonitorFixture {};

// A complete answer without Last-Modified, so the entry cannot tell the picture's age.
QByteArray BareReply(const QByteArray& body) {
    return "HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

// Without a date there is no age to hold against a picture, so a new one opens the window whatever
// its age. Afterwards only the checksum decides, which is why the second check says "same image"
// and not "same age".
TEST_F(MonitorScriptedTest, AServerWithoutDatesOpensOnTheFirstChangedPictureAndTheAgeIsUnknown) {
    const QByteArray served = Picture(11);
    ScriptedServer server({ScriptedServer::Send(BareReply(served)), ScriptedServer::Close()});
    ASSERT_TRUE(server.start());
    TCamMon& entry = Watch(Camera(7, server.url("/cam.jpg")));
    ASSERT_TRUE(WaitForChecks(entry));
    ASSERT_EQ(host_.opened.size(), 1);
    EXPECT_EQ(host_.opened[0].picture, served);
    EXPECT_EQ(entry.AgeOffset(), kAgeUnknown);

    // The window saw no picture of its own: the entry's checksum stands.
    host_.openWindows.erase(7);
    chain_->CameraWindowClosed(7, 0);
    ASSERT_TRUE(WaitForChecks(entry));
    EXPECT_EQ(Connection(entry), "same image");
    EXPECT_EQ(Age(entry), "age unknown");
    EXPECT_EQ(host_.opened.size(), 1);
}

// A 500 has no text of its own and falls under "bad URL". A 307 is not among the known redirects,
// so the last progress text stays although the check is over.
TEST_F(MonitorScriptedTest, OtherErrorsAreBadUrlAndUnknownRedirectsLeaveTheText) {
    struct Row {
        QByteArray status;
        const char* text;
    } const rows[] = {
        {"500 Internal Server Error", "bad URL"},
        {"403 Forbidden", "bad password"},
        {"302 Found", "relocated"},
        {"307 Temporary Redirect", "checking age..."},
    };
    std::int32_t camId = 30;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        ScriptedServer server(
            {ScriptedServer::Send("HTTP/1.0 " + row.status + "\r\n\r\n<html></html>"), ScriptedServer::Close()});
        ASSERT_TRUE(server.start());
        TCamMon& entry = Watch(Camera(camId++, server.url("/cam.jpg")));
        // The entry may already have disposed of the check, so an empty list counts as finished;
        // it is tested first because back() needs an element.
        ASSERT_TRUE(RunEventsUntil([&] { return entry.Fetches().empty() || entry.Fetches().back()->Done; }, kWait));
        EXPECT_EQ(Connection(entry), QLatin1String(row.text));
        // Removed before the server of this round goes out of scope.
        chain_->Remove(entry);
    }
    EXPECT_TRUE(host_.opened.isEmpty());
}

TEST_F(MonitorScriptedTest, TheTimerCountsToTheIntervalAndAWaitingCheckIsAbortedByTheNext) {
    // Twice the interval, so that the check at 300 seconds ends the first one, not the timeout.
    host_.settings.FetchTimeout = 600;
    ScriptedServer server({ScriptedServer::Hold()});
    ASSERT_TRUE(server.start());
    TCamMon& entry = Watch(Camera(7, server.url("/cam.jpg"), 300));
    EXPECT_EQ(Timer(entry), "0/300");
    // The server takes the connection and never answers, so the check stays at this text until
    // something ends it.
    ASSERT_TRUE(RunEventsUntil([&] { return Connection(entry) == "checking age..."; }, kWait));
    THttpCli* first = entry.Fetches().front().get();
    Tick(299);
    EXPECT_EQ(Timer(entry), "299/300");
    EXPECT_EQ(entry.Fetches().size(), 1u);
    Tick();
    EXPECT_EQ(Timer(entry), "0/300");
    ASSERT_EQ(entry.Fetches().size(), 2u);
    // The aborted check is still in the list, which keeps the pointer valid here.
    EXPECT_TRUE(first->Done);
    EXPECT_EQ(first->State, fsClosed);
    EXPECT_FALSE(entry.Fetches().back()->Done);
}

TEST_F(MonitorScriptedTest, AHangingCheckTimesOut) {
    host_.settings.FetchTimeout = 3;
    ScriptedServer server({ScriptedServer::Hold()});
    ASSERT_TRUE(server.start());
    TCamMon& entry = Watch(Camera(7, server.url("/cam.jpg")));
    ASSERT_TRUE(RunEventsUntil([&] { return Connection(entry) == "checking age..."; }, kWait));
    Tick(3);
    EXPECT_EQ(Connection(entry), "checking age...");
    // The limit is 3 seconds and must be passed: after three ticks the check still waits, the
    // fourth ends it.
    Tick();
    EXPECT_EQ(Connection(entry), "timeout");
    EXPECT_TRUE(entry.Fetches().front()->Done);
    // Shown for a while, then disposed of with its file.
    Tick(6);
    EXPECT_TRUE(entry.Fetches().empty());
    EXPECT_TRUE(TempFiles().isEmpty());
}

// First gets the entry to know its picture, then moves the camera to a second server with the very
// same bytes. Only an entry that forgot the checksum opens the window again.
TEST_F(MonitorScriptedTest, AChangedCameraRestartsAWatchingEntryAndLeavesAStoppedOneStopped) {
    const QByteArray first = Picture(12);
    ScriptedServer old({ScriptedServer::Send(BareReply(first)), ScriptedServer::Close()});
    ASSERT_TRUE(old.start());
    CameraRecord record = Camera(7, old.url("/cam.jpg"), 120);
    TCamMon& entry = Watch(record);
    ASSERT_TRUE(WaitForChecks(entry));
    ASSERT_EQ(host_.opened.size(), 1);
    host_.openWindows.erase(7);
    // Watching resumes with a known checksum; the "same image" that follows proves that it would
    // suppress this picture.
    chain_->CameraWindowClosed(7, 0);
    ASSERT_TRUE(WaitForChecks(entry));
    ASSERT_EQ(Connection(entry), "same image");

    // Same picture, but at another address: all that was known is forgotten.
    ScriptedServer moved({ScriptedServer::Send(BareReply(first)), ScriptedServer::Close()});
    ASSERT_TRUE(moved.start());
    record.URL = QString::fromUtf8(moved.url("/cam.jpg"));
    record.Interval = 90;
    record.Desc = QStringLiteral("Quay");
    // The host's own record is changed along with the one passed in, so both agree.
    host_.records[7] = record;
    chain_->CameraChanged(record);
    EXPECT_EQ(entry.Item->text(kColumnWatching), "Quay");
    EXPECT_EQ(entry.Interval(), 90);
    // The counter starts anew with the new interval, and the check begins without a tick.
    EXPECT_EQ(Timer(entry), "0/90");
    ASSERT_TRUE(WaitForChecks(entry));
    // The second opening comes from bytes identical to the first, so the old checksum is gone.
    ASSERT_EQ(host_.opened.size(), 2);
    EXPECT_EQ(moved.connections(), 1);

    // Stopped: takes the record, stays stopped, fetches nothing.
    record.Interval = 30;
    // The window opened above is still open, so the entry is stopped: the new interval is taken
    // over, but the age column keeps its text and no check starts.
    chain_->CameraChanged(record);
    EXPECT_FALSE(entry.Watching());
    EXPECT_EQ(entry.Interval(), 30);
    EXPECT_EQ(Age(entry), "window open");
    EXPECT_TRUE(entry.Fetches().empty());
}

} // namespace
} // namespace vexa
