// The Test button of Camera Properties: one fetch through the engine against real peers on
// loopback, and its outcome in words.
#include "viewer/dialogs/AddressTest.h"

#include "platform/Clock.h"
#include "platform/HostLookup.h"
#include "tests/support/NginxPeer.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TinyproxyPeer.h"
#include "tests/viewer/imaging/TestPictures.h"
#include "viewer/controls/EditSpin.h"
#include "viewer/controls/InsetButton.h"
#include "viewer/dialogs/CamPropDlg.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CameraRecord.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace vexa {
namespace {

class AddressTestFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InitPaths(dir_.path());
        InitSockets();
    }
    void TearDown() override {
        platform::WaitForLookups(5000);
        DoneSockets();
    }

    // One test run to its end (bounded).
    std::optional<AddressTestResult> Run(const QByteArray& url, const QByteArray& user = {},
                                         const QByteArray& password = {}, int timeout = 20) {
        AddressTest test;
        std::optional<AddressTestResult> got;
        QObject::connect(&test, &AddressTest::finished, [&](const AddressTestResult& r) { got = r; });
        FetchSettings settings;
        settings.FetchTimeout = timeout;
        test.Start(FetchSource{url, user, password}, settings);
        test::RunEventsUntil([&] { return got.has_value(); }, 30000);
        return got;
    }

    test::TempDir dir_;
};

TEST_F(AddressTestFixture, RealPeersGiveTheirOutcomes) {
    test::NginxPeer nginx;
    nginx.requireBasicAuth(QStringLiteral("/private/"), "ann", "right");
    const QDateTime twoMinutesAgo = QDateTime::currentDateTimeUtc().addSecs(-120);
    const QByteArray jpeg = EncodeJpeg(test::TexturedPicture(320, 240));
    nginx.putFile(QStringLiteral("cam.jpg"), jpeg, twoMinutesAgo);
    nginx.putFile(QStringLiteral("private/cam.jpg"), jpeg, twoMinutesAgo);
    nginx.putFile(QStringLiteral("index.html"),
                  "<!DOCTYPE html><html><body>" + QByteArray(2000, 'x') + "</body></html>", twoMinutesAgo);
    nginx.putFile(QStringLiteral("notes.jpg"), "plain text, not a picture", twoMinutesAgo);
    ASSERT_TRUE(nginx.start()) << nginx.error().toStdString();

    struct Case {
        const char* what;
        QByteArray path, user, password;
        const char* expected; // in the text
        int status;
    };
    const Case cases[] = {
        {"a picture", "/cam.jpg", {}, {}, "320 × 240", 200},
        {"the right password", "/private/cam.jpg", "ann", "right", "320 × 240", 200},
        {"a wrong password", "/private/cam.jpg", "ann", "wrong", "refused the user name or password", 401},
        {"no password", "/private/cam.jpg", {}, {}, "bad password", 401},
        {"an HTML page", "/index.html", {}, {}, "web page", 200},
        {"a file that is not a picture", "/notes.jpg", {}, {}, "not a JPEG picture", 200},
        {"no such file", "/gone.jpg", {}, {}, "no file at this path", 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = Run(nginx.url(QString::fromLatin1(c.path)), c.user, c.password);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->status, c.status);
        const QString text = AddressTestText(*result);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << text.toStdString();
    }
    const auto picture = Run(nginx.url(QStringLiteral("/cam.jpg")));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->bytes, jpeg.size());
    EXPECT_TRUE(AddressTestText(*picture).contains(QStringLiteral("age 0:02:0")))
        << AddressTestText(*picture).toStdString();
}

TEST_F(AddressTestFixture, ANameThatDoesNotResolveAndAStream) {
    const auto noName = Run("http://camera.invalid/cam.jpg");
    ASSERT_TRUE(noName.has_value());
    EXPECT_TRUE(AddressTestText(*noName).contains(QStringLiteral("does not resolve")));

    // A stream never ends: its first picture tells it, long before any time-out.
    QByteArray part =
        "--frame\r\nContent-Type: image/jpeg\r\n\r\n" + EncodeJpeg(test::TexturedPicture(64, 48)) + "\r\n";
    test::ScriptedServer stream({test::ScriptedServer::Send("HTTP/1.0 200 OK\r\nContent-Type: "
                                                            "multipart/x-mixed-replace;boundary=frame\r\n\r\n"),
                                 test::ScriptedServer::Endless(part)});
    ASSERT_TRUE(stream.start());
    const auto streamed = Run(stream.url("/video.mjpg"), {}, {}, 60);
    ASSERT_TRUE(streamed.has_value());
    EXPECT_TRUE(streamed->stream);
    EXPECT_FALSE(streamed->timedOut);
    EXPECT_TRUE(AddressTestText(*streamed).contains(QStringLiteral("a stream")));
    EXPECT_TRUE(AddressTestText(*streamed).contains(QStringLiteral("64 × 48 pixels")));
}

TEST_F(AddressTestFixture, ARefusedPortIsSaidAtOnce) {
    const quint16 closed = test::FreeLoopbackPort();
    const auto result = Run("http://127.0.0.1:" + QByteArray::number(closed) + "/cam.jpg", {}, {}, 60);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->timedOut);
    EXPECT_EQ(result->status, kStatusRefused);
    EXPECT_TRUE(AddressTestText(*result).contains(QStringLiteral("connection refused")));
    EXPECT_TRUE(AddressTestText(*result).contains(QStringLiteral("port")));
}

TEST_F(AddressTestFixture, APortThatNeverAnswersEndsAsTimeout) {
    test::ScriptedServer silent({test::ScriptedServer::Hold()});
    ASSERT_TRUE(silent.start());
    const auto result = Run(silent.url("/cam.jpg"), {}, {}, 2);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->timedOut);
    EXPECT_TRUE(AddressTestText(*result).contains(QStringLiteral("no answer within 2 seconds")));
}

TEST(AddressTestText, PictureSizeAndAge) {
    AddressTestResult r;
    r.status = 200;
    r.width = 640;
    r.height = 480;
    r.bytes = 12345;
    platform::SetClockForTest([] { return 46000.5; });
    r.ageOffset = 90 * 1.1574E-5 - 46000.5; // taken 90 seconds before now
    EXPECT_EQ(AddressTestText(r).toStdString(), "Picture 640 × 480 pixels, 12.1 KB, age 0:01:30.");
    platform::SetClockForTest({});
    r.ageOffset = kAgeUnknown;
    EXPECT_TRUE(AddressTestText(r).contains(QStringLiteral("age unknown")));
}

// The dialog: Test uses what is typed now, the dialog stays usable while it runs, and the
// outcome shows in it.
TEST_F(AddressTestFixture, TheDialogsTestButtonUsesTheTypedLoginAndShowsTheOutcome) {
    test::NginxPeer nginx;
    nginx.requireBasicAuth(QStringLiteral("/private/"), "ann", "right");
    nginx.putFile(QStringLiteral("private/cam.jpg"), EncodeJpeg(test::TexturedPicture(160, 120)),
                  QDateTime::currentDateTimeUtc());
    nginx.limitRate(QStringLiteral("/slow/"), 2000);
    nginx.putFile(QStringLiteral("slow/cam.jpg"), EncodeJpeg(test::NoisePicture(200, 200)),
                  QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(nginx.start()) << nginx.error().toStdString();

    SettingsRecord settings;
    settings.FetchTimeout = 20;
    TCamPropDlg dialog(settings);
    CameraRecord record;
    record.Desc = QStringLiteral("Porch");
    record.URL = QString::fromLatin1(nginx.url(QStringLiteral("/private/cam.jpg")));
    record.Interval = 60;
    dialog.Fill(record);
    dialog.show();
    dialog.UserID->setText(QStringLiteral("ann"));
    dialog.Password->setText(QStringLiteral("wrong"));
    QTest::mouseClick(dialog.TestButton, Qt::LeftButton);
    ASSERT_TRUE(
        test::RunEventsUntil([&] { return dialog.TestResult->text().contains(QStringLiteral("password")); }, 15000))
        << dialog.TestResult->text().toStdString();

    dialog.Password->setText(QStringLiteral("right"));
    QTest::mouseClick(dialog.TestButton, Qt::LeftButton);
    ASSERT_TRUE(
        test::RunEventsUntil([&] { return dialog.TestResult->text().contains(QStringLiteral("160 × 120")); }, 15000))
        << dialog.TestResult->text().toStdString();

    // The same address again is a full fetch (no If-Modified-Since), and another address is
    // reached on its own port, not the one the first test connected to.
    QTest::mouseClick(dialog.TestButton, Qt::LeftButton);
    ASSERT_TRUE(
        test::RunEventsUntil([&] { return dialog.TestResult->text().contains(QStringLiteral("160 × 120")); }, 15000))
        << dialog.TestResult->text().toStdString();
    const quint16 closed = test::FreeLoopbackPort();
    dialog.URL->setText(QStringLiteral("http://127.0.0.1:%1/private/cam.jpg").arg(closed));
    QTest::mouseClick(dialog.TestButton, Qt::LeftButton);
    ASSERT_TRUE(test::RunEventsUntil(
        [&] { return dialog.TestResult->text().contains(QStringLiteral("connection refused")); }, 15000))
        << dialog.TestResult->text().toStdString();

    // A slow picture: while it comes, typing in the dialog goes on.
    dialog.URL->setText(QString::fromLatin1(nginx.url(QStringLiteral("/slow/cam.jpg"))));
    QTest::mouseClick(dialog.TestButton, Qt::LeftButton);
    EXPECT_TRUE(dialog.Tester()->Running());
    EXPECT_TRUE(dialog.TestResult->text().startsWith(QStringLiteral("Testing")));
    dialog.Desc->clear();
    QTest::keyClicks(dialog.Desc, QStringLiteral("Garden"));
    EXPECT_EQ(dialog.Desc->text(), QStringLiteral("Garden"));
    EXPECT_TRUE(dialog.Tester()->Running());
    // Closing the dialog ends the test with it.
    dialog.reject();
}

// The dialog's test goes through the program's proxy, as the camera window would.
TEST_F(AddressTestFixture, TheDialogsTestGoesThroughTheProxy) {
    test::NginxPeer nginx;
    nginx.putFile(QStringLiteral("cam.jpg"), EncodeJpeg(test::TexturedPicture(96, 64)),
                  QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(nginx.start()) << nginx.error().toStdString();
    test::TinyproxyPeer proxy;
    ASSERT_TRUE(proxy.start()) << proxy.error().toStdString();

    SettingsRecord settings;
    settings.FetchTimeout = 20;
    settings.Proxy = QStringLiteral("127.0.0.1");
    settings.ProxyPort = QString::number(proxy.port());
    TCamPropDlg dialog(settings);
    CameraRecord record;
    record.Desc = QStringLiteral("Shed");
    record.URL = QString::fromLatin1(nginx.url(QStringLiteral("/cam.jpg")));
    record.Interval = 60;
    dialog.Fill(record);
    dialog.show();
    QTest::mouseClick(dialog.TestButton, Qt::LeftButton);
    ASSERT_TRUE(
        test::RunEventsUntil([&] { return dialog.TestResult->text().contains(QStringLiteral("96 × 64")); }, 15000))
        << dialog.TestResult->text().toStdString();
    EXPECT_TRUE(proxy.log().contains("/cam.jpg"));
}

TEST_F(AddressTestFixture, AnEmptyAddressIsNotFetched) {
    SettingsRecord settings;
    TCamPropDlg dialog(settings);
    dialog.show();
    QTest::mouseClick(dialog.TestButton, Qt::LeftButton);
    EXPECT_FALSE(dialog.Tester()->Running());
    EXPECT_TRUE(dialog.TestResult->text().contains(QStringLiteral("address")));
}

} // namespace
} // namespace vexa
