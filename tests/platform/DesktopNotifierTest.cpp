// Desktop notifications against a notification service on a private session bus.
#include "platform/gui/DesktopNotifier.h"

#include "tests/support/NotificationPeers.h"
#include "tests/support/PeerProcess.h"

#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vexa {
namespace {

using platform::DesktopNotice;
using platform::DesktopNotifier;

class DesktopNotifierTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus_.start()) << bus_.error().toStdString(); }

    static DesktopNotice Notice(const QString& summary, const QImage& image = {}) {
        return DesktopNotice{summary, QStringLiteral("text of ") + summary, image};
    }

    // Lets the service's answers reach the notifier.
    static void Settle() {
        test::RunEventsUntil([] { return false; }, 300);
    }

    test::PrivateSessionBus bus_;
};

QImage Gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb(x % 256, y % 256, 40));
        }
    }
    return image;
}

TEST_F(DesktopNotifierTest, NoticesArriveWithTheirPictureAndReplaceTheirKeysLastOne) {
    test::RecordingNotificationService service;
    ASSERT_TRUE(service.start(bus_.address()));
    DesktopNotifier notifier(bus_.address(), nullptr);

    notifier.Show(7, Notice(QStringLiteral("Porch"), Gradient(640, 480)));
    ASSERT_TRUE(test::RunEventsUntil([&] { return service.received().size() == 1; }, 10000));
    const test::ReceivedNotice first = service.received()[0];
    EXPECT_EQ(first.appName, QStringLiteral("Vexaview"));
    EXPECT_EQ(first.summary, QStringLiteral("Porch"));
    EXPECT_EQ(first.body, QStringLiteral("text of Porch"));
    EXPECT_EQ(first.replacesId, 0u);
    ASSERT_GE(first.actions.size(), 2);
    EXPECT_EQ(first.actions[0], QStringLiteral("default"));
    // Scaled to the notice size, keeping the shape; rows as the hint describes them.
    EXPECT_EQ(first.imageSize, QSize(256, 192));
    EXPECT_EQ(first.channels, 3);
    EXPECT_FALSE(first.hasAlpha);
    EXPECT_EQ(first.bitsPerSample, 8);
    EXPECT_GE(first.rowStride, 256 * 3);
    EXPECT_EQ(first.imageBytes.size(), first.rowStride * 192);
    // The top-left pixel is the picture's.
    EXPECT_EQ(static_cast<unsigned char>(first.imageBytes[2]), 40);

    // Shown while the first is on screen: the same key replaces it, another key does not.
    Settle();
    notifier.Show(7, Notice(QStringLiteral("Porch again")));
    notifier.Show(8, Notice(QStringLiteral("Garden")));
    ASSERT_TRUE(test::RunEventsUntil([&] { return service.received().size() == 3; }, 10000));
    EXPECT_EQ(service.received()[1].replacesId, first.id);
    EXPECT_EQ(service.received()[2].replacesId, 0u);
    EXPECT_FALSE(service.received()[1].hintNames.contains(QStringLiteral("image-data")));
    EXPECT_FALSE(notifier.ToldUnavailable());
}

TEST_F(DesktopNotifierTest, TheBodyIsEscapedOnlyWhereTheServiceReadsMarkup) {
    const struct {
        QStringList capabilities;
        const char* expected;
    } cases[] = {
        {{QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")},
         "Tom &amp; Jerry &lt;b&gt;cam&lt;/b&gt;"},
        {{QStringLiteral("actions"), QStringLiteral("body")}, "Tom & Jerry <b>cam</b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        test::RecordingNotificationService service(c.capabilities);
        ASSERT_TRUE(service.start(bus_.address()));
        DesktopNotifier notifier(bus_.address(), nullptr);
        notifier.Show(1, DesktopNotice{QStringLiteral("Tom & Jerry"), QStringLiteral("Tom & Jerry <b>cam</b>"), {}});
        ASSERT_TRUE(test::RunEventsUntil([&] { return service.received().size() == 1; }, 10000));
        EXPECT_EQ(service.received()[0].body.toStdString(), c.expected);
        EXPECT_EQ(service.received()[0].summary, QStringLiteral("Tom & Jerry"));
    }
}

TEST_F(DesktopNotifierTest, TheDefaultActionNamesTheKeyAndOnlyTheServiceIsHeard) {
    test::RecordingNotificationService service;
    ASSERT_TRUE(service.start(bus_.address()));
    DesktopNotifier notifier(bus_.address(), nullptr);
    QSignalSpy activated(&notifier, &DesktopNotifier::activated);
    notifier.Show(41, Notice(QStringLiteral("Porch")));
    notifier.Show(42, Notice(QStringLiteral("Garden")));
    ASSERT_TRUE(test::RunEventsUntil([&] { return service.received().size() == 2; }, 10000));
    const uint garden = service.received()[1].id;

    // Another client on the bus cannot pose as the service.
    test::RecordingNotificationService::invokeAsImpostor(bus_.address(), garden);
    service.invoke(garden, QStringLiteral("other"));
    test::RunEventsUntil([&] { return !activated.isEmpty(); }, 500);
    EXPECT_TRUE(activated.isEmpty());

    notifier.Show(42, Notice(QStringLiteral("Garden")));
    ASSERT_TRUE(test::RunEventsUntil([&] { return service.received().size() == 3; }, 10000));
    const uint again = service.received()[2].id;
    service.invoke(again);
    ASSERT_TRUE(test::RunEventsUntil([&] { return !activated.isEmpty(); }, 10000));
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated[0][0].toLongLong(), 42);

    // Once closed, a new notice of the key is a new one.
    Settle();
    notifier.Show(42, Notice(QStringLiteral("Garden later")));
    ASSERT_TRUE(test::RunEventsUntil([&] { return service.received().size() == 4; }, 10000));
    EXPECT_EQ(service.received()[3].replacesId, 0u);
}

TEST_F(DesktopNotifierTest, WithoutAServiceNothingBreaksAndItIsToldOnce) {
    DesktopNotifier notifier(bus_.address(), nullptr);
    QSignalSpy unavailable(&notifier, &DesktopNotifier::unavailable);
    // Each notice asks the bus again (a service may have started), and fails again.
    for (int i = 0; i < 3; ++i) {
        notifier.Show(i, Notice(QStringLiteral("Porch")));
        ASSERT_TRUE(test::RunEventsUntil([&] { return unavailable.size() == 1; }, 10000));
        Settle();
    }
    ASSERT_EQ(unavailable.size(), 1);
    EXPECT_FALSE(unavailable[0][0].toString().isEmpty());

    // A service that starts later is used from then on, still without a second report.
    test::RecordingNotificationService service;
    ASSERT_TRUE(service.start(bus_.address()));
    notifier.Show(5, Notice(QStringLiteral("Porch")));
    ASSERT_TRUE(test::RunEventsUntil([&] { return service.received().size() == 1; }, 10000));
    EXPECT_EQ(unavailable.size(), 1);
}

TEST(DesktopNotifierNoBus, ABusThatCannotBeReachedIsToldOnce) {
    DesktopNotifier notifier(QStringLiteral("unix:path=/nonexistent/vexa-bus"), nullptr);
    QSignalSpy unavailable(&notifier, &DesktopNotifier::unavailable);
    notifier.Show(1, DesktopNotice{QStringLiteral("Porch"), {}, {}});
    notifier.Show(2, DesktopNotice{QStringLiteral("Garden"), {}, {}});
    test::RunEventsUntil([&] { return false; }, 200);
    EXPECT_EQ(unavailable.size(), 1);
    EXPECT_TRUE(notifier.ToldUnavailable());
}

} // namespace
} // namespace vexa
