// The refresh rules on the feed itself, without a window: a real nginx on 127.0.0.1 serves the
// pictures, the test gives the ticks, and each rule is checked once per kind of view.
#include "viewer/feed/CameraFeed.h"

#include "platform/Clock.h"
#include "tests/support/NginxPeer.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TestEnvironment.h"
#include "tests/viewer/imaging/TestPictures.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/net/HttpCli.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/SettingsRecord.h"
#include "viewer/util/DateTime.h"

#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <vector>
#include <zlib.h>

namespace vexa {
namespace {

constexpr int kWait = 15000;

QByteArray Jpeg(int width, int height) {
    RgbPicture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 90;
        }
    }
    return EncodeJpeg(picture, 85);
}

std::uint32_t Crc(const QByteArray& bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size())));
}

struct Body {
    const char* name;
    QByteArray bytes;
};

// A good picture and the damage near its end that only a decode of all its data finds.
std::vector<Body> GoodAndDamaged(const QByteArray& good) {
    const QByteArray end("\xFF\xD9", 2);
    QByteArray flipped = good;
    flipped[good.size() - 40] = static_cast<char>(flipped[good.size() - 40] ^ 0x55);
    return {
        {"good", good},
        {"cut in the last rows and closed", good.left(good.size() - 60) + end},
        {"bits changed in the last rows", flipped},
        {"headers only", good.left(test::ScanDataOffset(good)) + end},
    };
}

struct Kind {
    const char* name;
    FeedPolicy policy;
};
const Kind kKinds[] = {{"window", FeedPolicy::Window()}, {"monitor", FeedPolicy::Monitor()}};

class CameraFeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitPaths(dir_.path());
        QDir().mkpath(Paths().DataDir);
        clock_ = platform::SystemNow();
        platform::SetClockForTest([this] { return clock_; });
        settings_.LastTick = clock_;
        settings_.MInterval = 600;
        InitSockets();
        ASSERT_TRUE(peer_.start()) << peer_.error().toStdString();
    }

    void TearDown() override {
        feed_.reset();
        DoneSockets();
        platform::SetClockForTest({});
    }

    CameraFeed& Start(const FeedPolicy& policy, const QString& path) {
        texts_.clear();
        pictures_.clear();
        tempFiles_ = 0;
        feed_ = std::make_unique<CameraFeed>(settings_, policy);
        FeedCamera camera;
        camera.camId = 7;
        camera.url = QString::fromUtf8(peer_.url(QLatin1Char('/') + path));
        camera.interval = 60;
        feed_->TakeCamera(camera);
        QObject::connect(feed_.get(), &CameraFeed::fetchText,
                         [this](const THttpCli*, const QString& text) { texts_ << text; });
        QObject::connect(feed_.get(), &CameraFeed::fetchNoticed,
                         [this](const THttpCli& fetch) { tempFiles_ += fetch.TempFile.isEmpty() ? 0 : 1; });
        QObject::connect(feed_.get(), &CameraFeed::pictureArrived,
                         [this](const CameraPicture& picture) { pictures_.push_back(picture); });
        feed_->Start(0);
        return *feed_;
    }

    void Tick() {
        clock_ += 1.0 / kSecondsPerDay;
        settings_.LastTick = clock_;
        feed_->Tick();
    }

    bool WaitForDone() const {
        return test::RunEventsUntil([this] { return !feed_->Fetches().empty() && feed_->Fetches().back()->Done; },
                                    kWait);
    }

    QStringList DataFiles() const {
        return QDir(Paths().DataDir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    test::TempDir dir_;
    platform::DateTime clock_ = 0;
    SettingsRecord settings_;
    test::NginxPeer peer_;
    std::unique_ptr<CameraFeed> feed_;
    QStringList texts_;
    std::vector<CameraPicture> pictures_;
    int tempFiles_ = 0;
};

// A young picture comes as a value (bytes, checksum, age; decoded for a window), and the check
// after it gets "same age" from the server. Neither check makes a file.
TEST_F(CameraFeedTest, ANewPictureComesAsAValueAndANotModifiedCheckMakesNoFile) {
    const QByteArray served = Jpeg(320, 240);
    peer_.putFile(QStringLiteral("cam.jpg"), served, QDateTime::currentDateTime().addSecs(-30));
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        CameraFeed& feed = Start(kind.policy, QStringLiteral("cam.jpg"));
        ASSERT_TRUE(WaitForDone());
        ASSERT_EQ(pictures_.size(), 1u);
        const CameraPicture& picture = pictures_.front();
        EXPECT_EQ(picture.jpeg, served);
        EXPECT_EQ(picture.crc, Crc(served));
        EXPECT_EQ(feed.LastCrc(), Crc(served));
        EXPECT_NEAR((clock_ + picture.ageOffset) * kSecondsPerDay, 30, 5);
        EXPECT_EQ(picture.decoded != nullptr, kind.policy.decodesToJudge);
        if (picture.decoded) {
            EXPECT_EQ(picture.decoded->width, 320);
        }
        EXPECT_EQ(texts_.contains(QStringLiteral("finished")), kind.policy.reportsFinished);

        feed.RefreshNow();
        Tick();
        ASSERT_TRUE(WaitForDone());
        EXPECT_EQ(texts_.last(), "same age");
        EXPECT_EQ(pictures_.size(), 1u);
        EXPECT_EQ(tempFiles_, 0);
        EXPECT_TRUE(DataFiles().isEmpty()) << DataFiles().join(QLatin1Char(' ')).toStdString();
    }
}

// A monitor entry passes over a picture older than the settings allow; a window shows it.
TEST_F(CameraFeedTest, AnOldPictureIsImageOldOnlyWhereTheAgeIsWatched) {
    peer_.putFile(QStringLiteral("cam.jpg"), Jpeg(64, 48), QDateTime::currentDateTime().addSecs(-3600));
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Start(kind.policy, QStringLiteral("cam.jpg"));
        ASSERT_TRUE(WaitForDone());
        EXPECT_EQ(texts_.last(), kind.policy.watchesAge ? "image old" : "finished");
        EXPECT_EQ(pictures_.size(), kind.policy.watchesAge ? 0u : 1u);
    }
}

// A body that is no picture is "bad image" for both views; the next check comes five seconds
// later and asks for the picture in full.
TEST_F(CameraFeedTest, ABodyThatIsNoPictureIsRetriedFiveSecondsLaterInFull) {
    peer_.putFile(QStringLiteral("cam.jpg"), QByteArray("<html>camera offline</html>"),
                  QDateTime::currentDateTime().addSecs(-30));
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        CameraFeed& feed = Start(kind.policy, QStringLiteral("cam.jpg"));
        ASSERT_TRUE(WaitForDone());
        EXPECT_EQ(texts_.last(), "bad image");
        EXPECT_TRUE(pictures_.empty());
        EXPECT_EQ(feed.LastCrc(), 0u);
        EXPECT_EQ(feed.Elapsed(), 60 - 5);
        EXPECT_EQ(feed.LastKnownModified, 0.0);
        const auto newest = [&feed] { return feed.Fetches().empty() ? nullptr : feed.Fetches().back().get(); };
        const THttpCli* failed = newest();
        for (int i = 0; i < 4; ++i) {
            Tick();
        }
        EXPECT_EQ(newest(), failed);
        Tick();
        ASSERT_NE(newest(), nullptr);
        EXPECT_NE(newest(), failed) << "retried on the fifth tick";
    }
}

// A window's feed decodes each new picture once, at the decoder's smallest scaling that covers
// the largest size its views show, and the views paint from that decode. Whatever the size, a
// damaged or cut body is "bad image" exactly as with a full decode.
TEST_F(CameraFeedTest, EachPictureIsDecodedOnceAtTheSizeItsViewsShowAndJudgedAlike) {
    const QByteArray good = EncodeJpeg(test::TexturedPicture(320, 240, 4), 85);
    const std::vector<Body> bodies = GoodAndDamaged(good);
    struct Views {
        const char* name;
        std::vector<QSize> boxes; // one view each
        QSize decoded;            // of the good body
        bool full;
    } const views[] = {
        {"no size named", {QSize()}, {320, 240}, true},
        {"a thumbnail", {QSize(60, 40)}, {80, 60}, false},
        {"a thumbnail and a larger view", {QSize(60, 40), QSize(100, 75)}, {160, 120}, false},
        {"a thumbnail and a view at the picture's size", {QSize(60, 40), QSize()}, {320, 240}, true},
        {"a view larger than half", {QSize(200, 150)}, {320, 240}, true},
    };
    const DecodeResult full = DecodeJpeg(good);
    ASSERT_TRUE(full.ok());
    for (const Views& v : views) {
        for (const Body& body : bodies) {
            SCOPED_TRACE(std::string(v.name) + ", " + body.name);
            peer_.putFile(QStringLiteral("cam.jpg"), body.bytes, QDateTime::currentDateTime().addSecs(-30));
            CameraFeed& feed = Start(FeedPolicy::Window(), QStringLiteral("cam.jpg"));
            std::vector<int> viewIds(v.boxes.size());
            for (std::size_t i = 0; i < v.boxes.size(); ++i) {
                feed.Join(&viewIds[i], 0);
                feed.SetDecodeBox(&viewIds[i], v.boxes[i]);
            }
            ASSERT_TRUE(WaitForDone());
            const bool bad = body.bytes != good;
            EXPECT_EQ(DecodeJpeg(body.bytes).ok(), !bad) << "the full decode's verdict";
            if (bad) {
                EXPECT_EQ(texts_.last(), "bad image");
                EXPECT_TRUE(pictures_.empty());
                EXPECT_EQ(feed.LastCrc(), 0u);
                EXPECT_EQ(feed.Elapsed(), 60 - kRetrySeconds);
                continue;
            }
            EXPECT_EQ(texts_.last(), "finished");
            ASSERT_EQ(pictures_.size(), 1u);
            const CameraPicture& picture = pictures_.front();
            EXPECT_EQ(picture.fullSize, (PictureSize{320, 240}));
            EXPECT_EQ(picture.Size(), (PictureSize{320, 240}));
            const std::shared_ptr<const ScreenPicture>& held = v.full ? picture.decoded : picture.reduced;
            ASSERT_TRUE(held);
            EXPECT_FALSE(v.full ? picture.reduced : picture.decoded) << "one decode only";
            EXPECT_EQ(QSize(held->width, held->height), v.decoded);
            if (v.full) {
                EXPECT_TRUE(ToRgbPicture(*held).samePixels(full.picture));
            }
            EXPECT_FALSE(feed.Picture().HoldsDecoded()) << "the feed keeps the bytes only";
        }
    }
}

// A view that shows a new picture as it is decoded: it decodes into a buffer of its own, as a
// window decodes into its screen buffer.
class ShowingView : public DecodeTarget {
public:
    bool takes = true;
    Outcome taken = Outcome::Shown; // what it answers once it decoded; NotTaken decodes nothing
    int asked = 0;
    std::vector<std::uint8_t> screen;
    PictureSize shownSize;

    bool TakesDecode(PictureSize) const override { return takes; }
    Outcome DecodeAndShow(const QByteArray& jpeg, PictureSize size, QString& error) override {
        ++asked;
        if (taken == Outcome::NotTaken) {
            return Outcome::NotTaken;
        }
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(size.width) * size.height * 4);
        error = DecodeJpegForScreenInto(jpeg, size, rows.data(), static_cast<qsizetype>(size.width) * 4);
        if (!error.isEmpty()) {
            return Outcome::Failed;
        }
        screen = std::move(rows);
        shownSize = size;
        return Outcome::Shown;
    }
};

// The judging decode of a picture that comes whole (a stream's part, a source's picture) goes
// straight into a view that takes it, only while it is the one view and shows pictures at their
// own size; the same bodies are new pictures or "bad image" as with the feed's own decode, each
// decoded once, and a picture shown so comes without decoded pixels.
TEST_F(CameraFeedTest, TheJudgingDecodeGoesIntoTheOneViewThatShowsItAsItIs) {
    const QByteArray good = EncodeJpeg(test::TexturedPicture(320, 240, 4), 85);
    std::vector<Body> bodies = GoodAndDamaged(good);
    bodies.push_back({"a page", QByteArray("<html>sign in</html>")});
    struct Case {
        const char* name;
        bool takes;
        DecodeTarget::Outcome taken;
        QSize box;       // the view's decode box
        bool secondView; // another view joined
        bool asked;      // the view is asked to show a picture that has a header
    } const cases[] = {
        {"the one view, at full size", true, DecodeTarget::Outcome::Shown, QSize(), false, true},
        {"the view does not take it now", false, DecodeTarget::Outcome::Shown, QSize(), false, false},
        {"the view decodes nothing after all", true, DecodeTarget::Outcome::NotTaken, QSize(), false, true},
        {"the view shows it small", true, DecodeTarget::Outcome::Shown, QSize(60, 40), false, false},
        {"another view shows the feed", true, DecodeTarget::Outcome::Shown, QSize(), true, false},
    };
    const ScreenDecodeResult full = DecodeJpegForScreen(good);
    ASSERT_TRUE(full.ok());
    for (const Case& c : cases) {
        for (const Body& body : bodies) {
            SCOPED_TRACE(std::string(c.name) + ", " + body.name);
            // Nothing to fetch: the picture is offered.
            CameraFeed& feed = Start(FeedPolicy::Window(), QStringLiteral("none.jpg"));
            ASSERT_TRUE(WaitForDone());
            ShowingView view;
            view.takes = c.takes;
            view.taken = c.taken;
            int other = 0;
            feed.Join(&view, 0);
            feed.SetDecodeBox(&view, c.box);
            feed.SetDecodeTarget(&view, &view);
            if (c.secondView) {
                feed.Join(&other, 0);
            }
            const std::uint64_t decodes = JpegDecodeCount();
            CameraPicture offered;
            offered.jpeg = body.bytes;
            offered.crc = Crc(body.bytes);
            feed.OfferPicture(offered);
            const bool bad = body.bytes != good;
            const bool hasHeader = ReadJpegShape(body.bytes).has_value();
            EXPECT_EQ(view.asked, c.asked && hasHeader ? 1 : 0);
            EXPECT_EQ(JpegDecodeCount() - decodes, 1u) << "decoded once";
            if (bad) {
                EXPECT_EQ(texts_.last(), "bad image");
                EXPECT_TRUE(pictures_.empty());
                EXPECT_EQ(feed.LastCrc(), 0u);
                EXPECT_EQ(feed.Elapsed(), 60 - kRetrySeconds);
                EXPECT_TRUE(view.screen.empty());
                continue;
            }
            ASSERT_EQ(pictures_.size(), 1u);
            const CameraPicture& picture = pictures_.front();
            EXPECT_EQ(picture.fullSize, (PictureSize{320, 240}));
            EXPECT_EQ(picture.jpeg, good);
            const bool shown = c.asked && c.taken == DecodeTarget::Outcome::Shown;
            EXPECT_EQ(picture.shownBy, shown ? &view : nullptr);
            EXPECT_EQ(picture.HoldsDecoded(), !shown) << "decoded pixels come only when not shown";
            if (shown) {
                ASSERT_EQ(view.shownSize, (PictureSize{320, 240}));
                EXPECT_TRUE(std::equal(view.screen.begin(), view.screen.end(), full.picture.row(0)));
            }
            EXPECT_EQ(feed.Picture().shownBy, nullptr) << "the feed's own copy names no view";
            feed.Leave(&other);
            feed.Leave(&view);
        }
    }
}

// A fetched picture is decoded while its bytes arrive, at the size the views show it: its
// judging decode is that one, never the view's own, and the same bodies are new pictures or
// "bad image" with one decode each. A picture that comes again is judged the same without one.
TEST_F(CameraFeedTest, AFetchedPictureIsDecodedAsItArrives) {
    const QByteArray good = EncodeJpeg(test::TexturedPicture(640, 480, 6), 85);
    const ScreenDecodeResult full = DecodeJpegForScreen(good);
    ASSERT_TRUE(full.ok());
    for (const QSize box : {QSize(), QSize(100, 75)}) {
        for (const Body& body : GoodAndDamaged(good)) {
            SCOPED_TRACE(std::to_string(box.width()) + ", " + body.name);
            // A first picture, before the view tells the size it shows pictures at.
            peer_.putFile(QStringLiteral("cam.jpg"), Jpeg(64, 48), QDateTime::currentDateTime().addSecs(-30));
            CameraFeed& feed = Start(FeedPolicy::Window(), QStringLiteral("cam.jpg"));
            ShowingView view;
            feed.Join(&view, 0);
            feed.SetDecodeBox(&view, box);
            feed.SetDecodeTarget(&view, &view);
            ASSERT_TRUE(WaitForDone());
            pictures_.clear();
            peer_.putFile(QStringLiteral("cam.jpg"), body.bytes, QDateTime::currentDateTime().addSecs(-20));
            const std::uint64_t decodes = JpegDecodeCount();
            feed.RefreshNow();
            Tick();
            ASSERT_TRUE(WaitForDone());
            EXPECT_EQ(view.asked, 0);
            EXPECT_EQ(JpegDecodeCount() - decodes, 1u) << "decoded once";
            if (body.bytes != good) {
                EXPECT_EQ(texts_.last(), "bad image");
                EXPECT_TRUE(pictures_.empty());
                feed.Leave(&view);
                continue;
            }
            EXPECT_EQ(texts_.last(), "finished");
            ASSERT_EQ(pictures_.size(), 1u);
            const CameraPicture& picture = pictures_.front();
            EXPECT_EQ(picture.fullSize, (PictureSize{640, 480}));
            if (box.isEmpty()) {
                ASSERT_TRUE(picture.decoded);
                EXPECT_TRUE(picture.decoded->samePixels(full.picture));
            } else {
                ASSERT_TRUE(picture.reduced);
                EXPECT_EQ(picture.reduced->width, 160);
            }

            // The same bytes again (a server that ignores If-Modified-Since).
            feed.LastKnownModified = 0;
            const std::uint64_t again = JpegDecodeCount();
            feed.RefreshNow();
            Tick();
            ASSERT_TRUE(WaitForDone());
            EXPECT_EQ(texts_.last(), "same image");
            EXPECT_EQ(JpegDecodeCount(), again);
            feed.Leave(&view);
        }
    }
}

// A view that left is asked no more, even if it named itself before.
TEST_F(CameraFeedTest, AViewThatLeftIsNotAskedToShowPictures) {
    const QByteArray good = EncodeJpeg(test::TexturedPicture(320, 240, 5), 85);
    peer_.putFile(QStringLiteral("cam.jpg"), good, QDateTime::currentDateTime().addSecs(-30));
    CameraFeed& feed = Start(FeedPolicy::Window(), QStringLiteral("cam.jpg"));
    ShowingView gone;
    int stays = 0;
    feed.Join(&gone, 0);
    feed.SetDecodeTarget(&gone, &gone);
    feed.Join(&stays, 0);
    feed.Leave(&gone);
    ASSERT_TRUE(WaitForDone());
    EXPECT_EQ(gone.asked, 0);
    ASSERT_EQ(pictures_.size(), 1u);
    EXPECT_TRUE(pictures_.front().decoded);
}

} // namespace
} // namespace vexa
