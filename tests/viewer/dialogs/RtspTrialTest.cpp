// The Test button of Camera Properties on rtsp:// addresses: one frame through the stream
// worker against GStreamer's RTSP server and scripted servers on 127.0.0.1, and the outcome in
// words.
#include "viewer/dialogs/RtspTrial.h"

#include "platform/HostLookup.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/RtspPeers.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestEnvironment.h"
#include "viewer/controls/InsetButton.h"
#include "viewer/dialogs/CamPropDlg.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CameraRecord.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace vexa {
namespace {

using test::GstRtspPeer;
using test::RunEventsUntil;

TEST(RtspTrialText, TellsTheStreamOrWhatToChange) {
    RtspTrialResult ok;
    ok.info.codec = QStringLiteral("H.264");
    ok.info.width = 1280;
    ok.info.height = 720;
    ok.info.transport = RtspTransport::Udp;
    EXPECT_EQ(RtspTrialText(ok),
              QStringLiteral("H.264 stream, 1280 × 720 pixels, over UDP; the camera window shows it live."));

    const struct {
        RtspFailure failure;
        RtspCause cause;
        bool loginGiven;
        RtspTransport chosen;
        const char* start;
        const char* hint;
    } cases[] = {
        {RtspFailure::ConnectionFailed, RtspCause::Refused, false, RtspTransport::Auto, "connection failed — ", "port"},
        {RtspFailure::ConnectionFailed, RtspCause::NoSuchHost, false, RtspTransport::Auto, "connection failed — ",
         "name does not resolve"},
        {RtspFailure::AuthorizationRequired, RtspCause::Login, true, RtspTransport::Auto, "authorization required — ",
         "refused the user name or password"},
        {RtspFailure::AuthorizationRequired, RtspCause::Login, false, RtspTransport::Auto, "authorization required — ",
         "wants a user name and password"},
        {RtspFailure::UnsupportedStream, RtspCause::NoVideo, false, RtspTransport::Auto, "unsupported stream — ",
         "no video track"},
        {RtspFailure::UnsupportedStream, RtspCause::Unknown, false, RtspTransport::Auto, "unsupported stream — ",
         "RTSP address and port"},
        {RtspFailure::Timeout, RtspCause::Timeout, false, RtspTransport::Udp, "timeout — ", "within 30 seconds"},
        {RtspFailure::Timeout, RtspCause::Timeout, false, RtspTransport::Udp, "timeout — ", "try TCP"},
        {RtspFailure::StreamEnded, RtspCause::Unknown, false, RtspTransport::Auto, "stream ended — ", "first picture"},
        {RtspFailure::ConnectionFailed, RtspCause::Unknown, false, RtspTransport::Auto, "connection failed — ",
         "could not be reached"},
    };
    // Every text fits the two lines the dialog has for it.
    SettingsRecord settings;
    TCamPropDlg dialog(settings);
    const auto fits = [&](const QString& text) {
        const QRect room(0, 0, dialog.TestResult->width(), 1000);
        return QFontMetrics(dialog.TestResult->font()).boundingRect(room, Qt::TextWordWrap, text).height() <=
               dialog.TestResult->height();
    };
    EXPECT_TRUE(fits(RtspTrialText(ok)));
    for (const auto& c : cases) {
        RtspTrialResult r;
        r.failure = c.failure;
        r.cause = c.cause;
        r.loginGiven = c.loginGiven;
        r.chosen = c.chosen;
        r.timeoutSeconds = 30;
        const QString text = RtspTrialText(r);
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.start))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.hint))) << text.toStdString();
        EXPECT_TRUE(fits(text)) << text.toStdString();
    }
    // Over TCP, a time-out has nothing to say of UDP.
    RtspTrialResult tcp;
    tcp.failure = RtspFailure::Timeout;
    tcp.cause = RtspCause::Timeout;
    tcp.chosen = RtspTransport::Tcp;
    EXPECT_FALSE(RtspTrialText(tcp).contains(QStringLiteral("UDP")));
}

class RtspTrialDialog : public ::testing::Test {
protected:
    void SetUp() override { InitPaths(dir_.path()); }
    void TearDown() override { platform::WaitForLookups(5000); }

    std::unique_ptr<TCamPropDlg> Dialog(const QByteArray& url, int timeout = 10) {
        settings_.FetchTimeout = timeout;
        auto dialog = std::make_unique<TCamPropDlg>(settings_);
        CameraRecord record;
        record.CamID = 7;
        record.Desc = QStringLiteral("Gate");
        record.URL = QString::fromUtf8(url);
        record.Interval = 60;
        dialog->Fill(record);
        dialog->show();
        return dialog;
    }

    // Presses Test and waits for the outcome; the text shown then.
    static QString Test(TCamPropDlg& dialog) {
        QTest::mouseClick(dialog.TestButton, Qt::LeftButton);
        EXPECT_TRUE(dialog.TestResult->text().startsWith(QStringLiteral("Testing rtsp://")))
            << dialog.TestResult->text().toStdString();
        RunEventsUntil([&] { return !dialog.StreamTester()->Running(); }, 30000);
        return dialog.TestResult->text();
    }

    SettingsRecord settings_;
    test::TempDir dir_;
};

TEST_F(RtspTrialDialog, TheTypedLoginAndTransportOpenTheStream) {
    GstRtspPeer::Options options;
    options.user = "viewer";
    options.password = "s3cret:/@";
    options.auth = QStringLiteral("digest");
    GstRtspPeer server(options);
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    auto dialog = Dialog(server.url());

    const struct {
        const char* user;
        const char* password;
        int transport; // index in the list: Auto, TCP, UDP
        const char* expected;
    } cases[] = {
        {"", "", 0, "authorization required — the camera wants a user name and password"},
        {"viewer", "wrong", 0, "authorization required — the camera refused the user name or password"},
        {"viewer", "s3cret:/@", 0, "H.264 stream, 320 × 240 pixels, over TCP"},
        {"viewer", "s3cret:/@", 2, "H.264 stream, 320 × 240 pixels, over UDP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        dialog->UserID->setText(QString::fromLatin1(c.user));
        dialog->Password->setText(QString::fromLatin1(c.password));
        dialog->Transport->setCurrentIndex(c.transport);
        const QString text = Test(*dialog);
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.expected))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("s3cret"))) << "a password never shows";
    }

    // Credentials in the address are never shown while the test runs.
    dialog->UserID->clear();
    dialog->URL->setText(
        QString::fromUtf8(server.url()).replace(QStringLiteral("rtsp://"), QStringLiteral("rtsp://viewer:s3cret@")));
    QTest::mouseClick(dialog->TestButton, Qt::LeftButton);
    EXPECT_FALSE(dialog->TestResult->text().contains(QStringLiteral("s3cret")))
        << dialog->TestResult->text().toStdString();
    dialog->reject();
}

TEST_F(RtspTrialDialog, FailuresComeWithTheirHint) {
    GstRtspPeer::Options audio;
    audio.codec = QStringLiteral("audio");
    GstRtspPeer audioOnly(audio);
    ASSERT_TRUE(audioOnly.start()) << audioOnly.error().toStdString();
    test::ScriptedServer silent({test::ScriptedServer::Hold()});
    ASSERT_TRUE(silent.start());

    const struct {
        QByteArray url;
        const char* expected;
    } cases[] = {
        {"rtsp://127.0.0.1:" + QByteArray::number(test::FreeLoopbackPort()) + "/s",
         "connection failed — nothing takes connections at this port"},
        {"rtsp://camera.invalid/s", "connection failed — the server's name does not resolve"},
        {audioOnly.url(), "unsupported stream — the camera offers no video track"},
        {"rtsp://127.0.0.1:" + QByteArray::number(silent.port()) + "/s", "timeout — no answer within 2 seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.constData());
        auto dialog = Dialog(c.url, 2);
        const QString text = Test(*dialog);
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.expected))) << text.toStdString();
    }
}

TEST_F(RtspTrialDialog, TheDialogStaysUsableAndClosingEndsTheTest) {
    test::ScriptedServer silent({test::ScriptedServer::Hold()});
    ASSERT_TRUE(silent.start());
    auto dialog = Dialog("rtsp://127.0.0.1:" + QByteArray::number(silent.port()) + "/s", 30);
    QTest::mouseClick(dialog->TestButton, Qt::LeftButton);
    ASSERT_TRUE(RunEventsUntil([&] { return silent.connections() > 0; }, 10000));
    EXPECT_TRUE(dialog->StreamTester()->Running());
    dialog->Desc->clear();
    QTest::keyClicks(dialog->Desc, QStringLiteral("Barn"));
    EXPECT_EQ(dialog->Desc->text(), QStringLiteral("Barn"));
    EXPECT_TRUE(dialog->StreamTester()->Running());

    // Cancel closes the connection long before the 30-second time-out would.
    QTest::mouseClick(dialog->CancelButton, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->StreamTester()->Running());
    EXPECT_TRUE(RunEventsUntil([&] { return silent.finishedConnections() == silent.connections(); }, 5000));
}

} // namespace
} // namespace vexa
