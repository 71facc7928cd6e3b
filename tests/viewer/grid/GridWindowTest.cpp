// The grid window as a user drives it, over cameras that nginx serves on 127.0.0.1; the test
// gives the heartbeat's ticks.
#include "platform/Clock.h"
#include "tests/support/NginxPeer.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/RtspPeers.h"
#include "tests/support/TestEnvironment.h"
#include "tests/viewer/imaging/TestPictures.h"
#include "viewer/feed/CameraFeed.h"
#include "viewer/feed/FeedRegistry.h"
#include "viewer/grid/GridCell.h"
#include "viewer/grid/GridForm.h"
#include "viewer/grid/GridHost.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/imaging/QImageConvert.h"
#include "viewer/imaging/ScalePicture.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CameraRecord.h"
#include "viewer/storage/SettingsFile.h"
#include "viewer/util/DateTime.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace vexa {
namespace {

RgbPicture Flat(int width, int height, std::uint8_t level) {
    RgbPicture picture(width, height);
    for (int y = 0; y < height; ++y) {
        std::fill_n(picture.row(y), 3 * width, level);
    }
    return picture;
}

class FakeGridHost : public GridHost {
public:
    SettingsRecord settings = DefaultSettings(QSize(1280, 900));
    FeedRegistry feeds{settings};
    std::map<int, CameraRecord> cameras;
    std::vector<std::pair<std::int32_t, CameraPicture>> opened;
    std::vector<std::int32_t> edited, websites;
    std::vector<int> help;
    int closed = 0;

    const SettingsRecord& Settings() const override { return settings; }
    FeedRegistry& Feeds() override { return feeds; }
    bool FindCamera(int camId, CameraRecord& record) override {
        const auto it = cameras.find(camId);
        if (it == cameras.end()) {
            return false;
        }
        record = it->second;
        return true;
    }
    void OpenCameraFromGrid(std::int32_t camId, const CameraPicture& picture) override {
        opened.emplace_back(camId, picture);
    }
    void EditCameraFromGrid(std::int32_t camId, QWidget*) override { edited.push_back(camId); }
    void OpenWebsite(std::int32_t camId) override { websites.push_back(camId); }
    void ShowHelp(int context) override { help.push_back(context); }
    void GridClosed(TGridForm&) override { ++closed; }
};

class GridWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitPaths(folder_.path());
        clock_ = platform::SystemNow();
        platform::SetClockForTest([this] { return clock_; });
        host_.settings.LastTick = clock_;
        InitSockets();
        peer_.logRequests();
        ASSERT_TRUE(peer_.start()) << peer_.error().toStdString();
    }
    void TearDown() override {
        grids_.clear();
        DoneSockets();
        platform::SetClockForTest(nullptr);
    }

    // A camera whose picture (width x height) nginx serves as /cam<id>.jpg.
    void Serve(int id, int width, int height, int interval = 60) {
        const QString file = QStringLiteral("/cam%1.jpg").arg(id);
        peer_.putFile(file, EncodeJpeg(Flat(width, height, static_cast<std::uint8_t>(40 + id))),
                      QDateTime::currentDateTime().addSecs(-30));
        AddCamera(id, QString::fromUtf8(peer_.url(file)), interval);
    }
    void AddCamera(int id, const QString& url, int interval = 60) {
        CameraRecord record;
        record.CamID = id;
        record.Desc = QStringLiteral("Camera %1").arg(id);
        record.URL = url;
        record.Interval = interval;
        host_.cameras[id] = record;
    }

    TGridForm& Open(const std::vector<std::int32_t>& ids, const QString& key = QStringLiteral("g")) {
        std::vector<GridCamera> cameras;
        for (const std::int32_t id : ids) {
            cameras.push_back({id, host_.cameras[id].Desc});
        }
        grids_.push_back(std::make_unique<TGridForm>(host_, key, QStringLiteral("Yard"), cameras));
        TGridForm& grid = *grids_.back();
        grid.resize(800, 600);
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
        return grid;
    }

    void Tick(TGridForm& grid, int seconds = 1) {
        for (int i = 0; i < seconds; ++i) {
            clock_ += 1.0 / kSecondsPerDay;
            host_.settings.LastTick = clock_;
            grid.Tick();
        }
    }

    // Requests for the camera's picture that reached nginx.
    int Requests(int id) const {
        QFile log(peer_.requestLog());
        if (!log.open(QIODevice::ReadOnly)) {
            return 0;
        }
        const QByteArray tail = QStringLiteral(" /cam%1.jpg").arg(id).toUtf8();
        int count = 0;
        for (const QByteArray& line : log.readAll().split('\n')) {
            count += line.endsWith(tail) ? 1 : 0;
        }
        return count;
    }

    static bool HasPicture(const GridCell* cell) { return !cell->Shown().empty(); }

    test::TempDir folder_;
    test::ScriptedMessages messages_;
    FakeGridHost host_;
    test::NginxPeer peer_;
    platform::DateTime clock_ = 0;
    std::vector<std::unique_ptr<TGridForm>> grids_;
};

TEST_F(GridWindowTest, EachCellShowsItsCamerasPictureScaledToFitWithNameAndAge) {
    Serve(1, 320, 240);
    Serve(2, 400, 100);
    TGridForm& grid = Open({1, 2});
    EXPECT_EQ(grid.windowTitle(), QStringLiteral("Yard - Vexaview Grid"));
    ASSERT_EQ(grid.CellCount(), 2);
    GridCell* first = grid.Cell(0);
    GridCell* second = grid.Cell(1);
    ASSERT_TRUE(test::RunEventsUntil([&] { return HasPicture(first) && HasPicture(second); }, 15000));
    EXPECT_EQ(first->Shown().decoded->width, 320);
    EXPECT_EQ(second->Shown().decoded->height, 100);
    EXPECT_EQ(first->Name(), QStringLiteral("Camera 1"));
    Tick(grid);
    EXPECT_FALSE(first->Failed());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^0:00:3\\d$")).match(first->StatusLine()).hasMatch())
        << first->StatusLine().toStdString() << ": the age of a picture modified 30 seconds ago";

    // The picture as drawn: scaled into the cell with its aspect kept, nothing beyond the cell.
    const QImage shot = second->grab().toImage();
    const QRect cell = second->rect();
    int darkRows = 0;
    for (int y = 0; y < cell.height(); ++y) {
        const QColor mid = shot.pixelColor(cell.width() / 2, y);
        darkRows += mid.red() == 42 || std::abs(mid.red() - 42) <= 2 ? 1 : 0;
    }
    const int pictureWidth = cell.width() - 6;
    EXPECT_NEAR(darkRows, pictureWidth / 4, 3) << "400x100 keeps its 4:1 shape";
}

// RTSP cameras of both servers side by side: each cell streams, and its frames come converted
// at the size the cell draws them, so the cell has nothing left to scale.
TEST_F(GridWindowTest, RtspCamerasStreamIntoCellsAtTheCellsSize) {
    test::AnyRtspPeer gstreamer(QStringLiteral("gstreamer"));
    ASSERT_TRUE(gstreamer.start()) << gstreamer.error().toStdString();
    test::AnyRtspPeer vlc(QStringLiteral("vlc"));
    ASSERT_TRUE(vlc.start()) << vlc.error().toStdString();
    AddCamera(1, QString::fromUtf8(gstreamer.url()));
    AddCamera(2, QString::fromUtf8(vlc.url()));
    TGridForm& grid = Open({1, 2});
    grid.resize(400, 300);
    for (int i = 0; i < grid.CellCount(); ++i) {
        SCOPED_TRACE(i);
        GridCell* cell = grid.Cell(i);
        int frames = 0;
        QObject::connect(&cell->Feed(), &CameraFeed::pictureArrived, cell, [&frames] { ++frames; });
        ASSERT_TRUE(test::RunEventsUntil([&] { return frames >= 3; }, 15000)) << cell->StatusLine().toStdString();
        const auto& frame = *cell->Shown().decoded;
        EXPECT_LT(frame.width, 320) << "smaller than the stream: converted for the cell";
        EXPECT_EQ(QSize(frame.width, frame.height), cell->PictureSize());
        EXPECT_FALSE(cell->Failed());
        QObject::disconnect(&cell->Feed(), &CameraFeed::pictureArrived, cell, nullptr);
    }
}

TEST_F(GridWindowTest, ACameraThatFailsShowsItsStatusTextOverTheDimmedPicture) {
    Serve(1, 320, 240);
    AddCamera(2, QString::fromUtf8(peer_.url(QStringLiteral("/missing.jpg"))));
    AddCamera(3, QStringLiteral("http://camera.invalid/picture.jpg"));
    TGridForm& grid = Open({1, 2, 3});
    ASSERT_TRUE(test::RunEventsUntil(
        [&] { return grid.Cell(1)->Failed() && grid.Cell(2)->Failed() && HasPicture(grid.Cell(0)); }, 15000));
    EXPECT_EQ(grid.Cell(1)->StatusLine(), QStringLiteral("bad URL path"));
    EXPECT_EQ(grid.Cell(2)->StatusLine(), QStringLiteral("bad URL server"));
    EXPECT_FALSE(grid.Cell(0)->Failed());

    // The picture stays, dimmed, when a camera that answered stops answering.
    const QColor before = grid.Cell(0)->grab().toImage().pixelColor(grid.Cell(0)->width() / 2, 40);
    peer_.putFile(QStringLiteral("/cam1.jpg"), QByteArray(), QDateTime::currentDateTime());
    QFile::remove(peer_.root() + QStringLiteral("/cam1.jpg"));
    grid.Cell(0)->Feed().RefreshNow();
    Tick(grid);
    ASSERT_TRUE(test::RunEventsUntil([&] { return grid.Cell(0)->Failed(); }, 15000));
    EXPECT_EQ(grid.Cell(0)->StatusLine(), QStringLiteral("bad URL path"));
    EXPECT_TRUE(HasPicture(grid.Cell(0)));
    const QColor after = grid.Cell(0)->grab().toImage().pixelColor(grid.Cell(0)->width() / 2, 40);
    EXPECT_LT(after.red(), before.red());
}

TEST_F(GridWindowTest, KeysMoveBetweenCellsOpenTheCameraAndLeaveFullScreen) {
    for (int id = 1; id <= 4; ++id) {
        Serve(id, 160, 120);
    }
    TGridForm& grid = Open({1, 2, 3, 4});
    grid.findChild<QAction*>(QStringLiteral("GColumns2"))->trigger();
    ASSERT_EQ(grid.ColumnsShown(), 2);
    ASSERT_TRUE(test::RunEventsUntil([&] { return HasPicture(grid.Cell(3)); }, 15000));
    QWidget* area = grid.findChild<QWidget*>(QStringLiteral("GridArea"));
    ASSERT_NE(area, nullptr);
    grid.activateWindow();
    area->setFocus();
    const struct {
        Qt::Key key;
        int cell;
    } moves[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 1}, {Qt::Key_Down, 3},
                 {Qt::Key_Left, 2},  {Qt::Key_Up, 0},    {Qt::Key_Down, 2}};
    for (const auto& move : moves) {
        QTest::keyClick(area, move.key);
        EXPECT_EQ(grid.CurrentCell(), move.cell) << QTest::toString(QKeySequence(move.key).toString());
    }
    QTest::keyClick(area, Qt::Key_Return);
    ASSERT_EQ(host_.opened.size(), 1u);
    EXPECT_EQ(host_.opened[0].first, 3);
    EXPECT_EQ(host_.opened[0].second.jpeg, grid.Cell(2)->Shown().jpeg) << "the picture on screen is handed over";
    EXPECT_NE(host_.opened[0].second.decoded, nullptr);

    QTest::mouseDClick(grid.Cell(1), Qt::LeftButton);
    ASSERT_EQ(host_.opened.size(), 2u);
    EXPECT_EQ(host_.opened[1].first, 2);
    EXPECT_EQ(grid.CurrentCell(), 1);

    QTest::keyClick(&grid, Qt::Key_F11);
    EXPECT_TRUE(grid.isFullScreen());
    QTest::keyClick(area, Qt::Key_Escape);
    EXPECT_FALSE(grid.isFullScreen());
    EXPECT_EQ(grid.findChild<QAction*>(QStringLiteral("GFullScreen"))->isChecked(), false);

    QTest::keyClick(area, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(host_.closed, 1);
    EXPECT_FALSE(grid.isVisible());
    EXPECT_FALSE(grid.Cell(0)->Feed().Running()) << "a closed grid fetches nothing";
}

TEST_F(GridWindowTest, TheCellMenuActsOnTheCellClicked) {
    Serve(1, 160, 120);
    Serve(2, 160, 120);
    TGridForm& grid = Open({1, 2});
    QMenu* menu = grid.findChild<QMenu*>(QStringLiteral("GPopup"));
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    for (QAction* action : menu->actions()) {
        captions << action->text();
    }
    EXPECT_EQ(captions, (QStringList{"&Open", "&Refresh Now", "&Properties...", "&Website"}));
    grid.SetCurrentCell(0);
    QTest::mousePress(grid.Cell(1), Qt::LeftButton);
    EXPECT_EQ(grid.CurrentCell(), 1);
    menu->findChild<QAction*>(QStringLiteral("GPProperties"))->trigger();
    menu->findChild<QAction*>(QStringLiteral("GPWebsite"))->trigger();
    EXPECT_EQ(host_.edited, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(host_.websites, (std::vector<std::int32_t>{2}));

    // Refresh Now: the next tick fetches, long before the minute is up.
    ASSERT_TRUE(test::RunEventsUntil([&] { return HasPicture(grid.Cell(1)); }, 15000));
    const int before = Requests(2);
    Tick(grid, 3);
    EXPECT_EQ(Requests(2), before);
    menu->findChild<QAction*>(QStringLiteral("GPRefreshNow"))->trigger();
    Tick(grid);
    EXPECT_TRUE(test::RunEventsUntil([&] { return Requests(2) == before + 1; }, 15000));
}

TEST_F(GridWindowTest, TheViewMenuChoosesTheColumnsOrLeavesThemToTheWindow) {
    for (int id = 1; id <= 6; ++id) {
        AddCamera(id, QStringLiteral("http://camera.invalid/%1.jpg").arg(id));
    }
    TGridForm& grid = Open({1, 2, 3, 4, 5, 6});
    grid.resize(900, 400);
    QTest::qWait(0);
    const int automatic = grid.ColumnsShown();
    EXPECT_EQ(automatic, 3) << "six 4:3 pictures in a wide window";
    for (int columns = 1; columns <= 8; ++columns) {
        grid.findChild<QAction*>(QStringLiteral("GColumns%1").arg(columns))->trigger();
        EXPECT_EQ(grid.ColumnsShown(), columns);
        EXPECT_EQ(grid.ChosenColumns(), columns);
    }
    EXPECT_EQ(grid.Cell(5)->y(), grid.Cell(0)->y()) << "eight columns hold six cameras in one row";
    EXPECT_LT(grid.Cell(5)->geometry().right(), grid.width() - grid.width() / 8);
    grid.findChild<QAction*>(QStringLiteral("GColumns0"))->trigger();
    EXPECT_EQ(grid.ChosenColumns(), 0);
    EXPECT_EQ(grid.ColumnsShown(), automatic);
    EXPECT_TRUE(grid.findChild<QAction*>(QStringLiteral("GColumns0"))->isChecked());
}

TEST_F(GridWindowTest, AGridOfNoCamerasSaysSo) {
    TGridForm& grid = Open({});
    EXPECT_EQ(grid.CellCount(), 0);
    auto* note = grid.findChild<QLabel*>(QStringLiteral("GridEmpty"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), QStringLiteral("There are no cameras in this cabinet."));
    QWidget* area = grid.findChild<QWidget*>(QStringLiteral("GridArea"));
    QTest::keyClick(area, Qt::Key_Return);
    QTest::keyClick(area, Qt::Key_Right);
    EXPECT_TRUE(host_.opened.empty());
}

// A cell shows a large picture small: the feed judges each new picture with one decode at the
// decoder's scaling the cell needs, and the cell paints from it the very pixels it painted when
// it decoded the bytes again for itself (24-bit, rescaled, converted).
TEST_F(GridWindowTest, ACellDecodesEachNewPictureOnceAtItsSizeAndPaintsAsBefore) {
    const QString file = QStringLiteral("/cam1.jpg");
    const QDateTime modified = QDateTime::currentDateTime().addSecs(-30);
    peer_.putFile(file, EncodeJpeg(test::TexturedPicture(1280, 960, 1), 85), modified);
    AddCamera(1, QString::fromUtf8(peer_.url(file)), 5);
    TGridForm& grid = Open({1});
    grid.resize(360, 300);
    GridCell* cell = grid.Cell(0);
    ASSERT_TRUE(test::RunEventsUntil([&] { return HasPicture(cell); }, 15000));
    const QSize size = cell->PictureSize();
    ASSERT_LE(2 * size.width(), 1280) << "small enough for the decoder's scaling";

    const QByteArray next = EncodeJpeg(test::TexturedPicture(1280, 960, 2), 85);
    peer_.putFile(file, next, modified.addSecs(10));
    const std::uint64_t decodes = JpegDecodeCount();
    for (int i = 0; i < 5; ++i) {
        Tick(grid);
    }
    ASSERT_TRUE(test::RunEventsUntil([&] { return cell->Shown().jpeg == next; }, 15000));
    const QImage shot = cell->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(JpegDecodeCount() - decodes, 1u) << "judged, then painted from the same decode";
    ASSERT_NE(cell->Shown().reduced, nullptr);
    EXPECT_EQ(cell->Shown().decoded, nullptr) << "no full-size picture for a small cell";

    const RgbPicture source = DecodeJpegAtLeast(next, size.width(), size.height()).picture;
    const QImage expected = ViewAsQImage(ToScreenPicture(ScaledPicture(source, size.width(), size.height())))
                                .convertToFormat(QImage::Format_RGB32);
    const int boxHeight = cell->height() - 6 - GridCell::TextHeight(cell->font());
    const QPoint at(3 + (cell->width() - 6 - size.width()) / 2, 3 + (boxHeight - size.height()) / 2);
    EXPECT_EQ(shot.copy(QRect(at, size)), expected);
}

TEST_F(GridWindowTest, TwoViewsOfACameraFetchItOncePerIntervalAndDecodeEachPictureOnce) {
    Serve(1, 320, 240, 5);
    TGridForm& first = Open({1}, QStringLiteral("a"));
    TGridForm& second = Open({1}, QStringLiteral("b"));
    ASSERT_EQ(&first.Cell(0)->Feed(), &second.Cell(0)->Feed());
    ASSERT_TRUE(test::RunEventsUntil([&] { return HasPicture(second.Cell(0)); }, 15000));
    EXPECT_EQ(Requests(1), 1);
    EXPECT_EQ(first.Cell(0)->Shown().decoded, second.Cell(0)->Shown().decoded) << "one decode for both";
    for (int i = 1; i <= 15; ++i) {
        // One heartbeat reaches both grids.
        Tick(first);
        second.Tick();
        QTest::qWait(20);
    }
    EXPECT_TRUE(test::RunEventsUntil([&] { return Requests(1) == 4; }, 15000));
    QTest::qWait(200);
    EXPECT_EQ(Requests(1), 4) << "at 0, 5, 10 and 15 seconds";
}

TEST_F(GridWindowTest, AHiddenOrMinimisedGridFetchesNothingWhileAnotherViewGoesOn) {
    Serve(1, 160, 120, 5);
    Serve(2, 160, 120, 5);
    TGridForm& grid = Open({1, 2});
    ASSERT_TRUE(test::RunEventsUntil([&] { return HasPicture(grid.Cell(1)); }, 15000));
    CameraFeed& shared = grid.Cell(0)->Feed();
    CameraFeed& own = grid.Cell(1)->Feed();
    // Camera 1 is also shown by another view (its window).
    const int otherView = 0;
    shared.Join(&otherView, 0);

    grid.hide();
    EXPECT_FALSE(grid.Running());
    EXPECT_FALSE(own.Running());
    EXPECT_TRUE(shared.Running());
    const int ownBefore = Requests(2);
    const int sharedBefore = Requests(1);
    for (int i = 0; i < 12; ++i) {
        Tick(grid);
        shared.Tick();
        QTest::qWait(10);
    }
    QTest::qWait(200);
    EXPECT_EQ(Requests(2), ownBefore) << "nothing fetched while hidden";
    EXPECT_GE(Requests(1), sharedBefore + 2) << "the other view kept its camera running";

    grid.show();
    EXPECT_TRUE(grid.Running());
    EXPECT_TRUE(own.Running());
    EXPECT_TRUE(test::RunEventsUntil([&] { return Requests(2) == ownBefore + 1; }, 15000)) << "resumed at once";

    grid.showMinimized();
    EXPECT_TRUE(test::RunEventsUntil([&] { return !grid.Running(); }, 5000));
    EXPECT_FALSE(own.Running());
    grid.showNormal();
    EXPECT_TRUE(test::RunEventsUntil([&] { return grid.Running(); }, 5000));
    shared.Leave(&otherView);
    EXPECT_TRUE(shared.Running()) << "the grid still shows it";
}

} // namespace
} // namespace vexa
