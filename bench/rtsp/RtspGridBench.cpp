// RTSP cameras in a grid window as a user runs it: the main window, Open Grid on a cabinet of
// one camera per rtsp:// address, the grid sized so that each cell draws its picture at the
// asked size. After a warm-up the process's CPU time (every thread: the streams' workers and
// the user-interface thread) is measured over a fixed time and divided by the frames the cells
// received; with it the resident memory, and the counts that show where frames went: decoded,
// converted (only frames a cell took), and whether each came at the cell's size (so the cell
// had nothing left to scale). scripts/bench-rtsp runs it beside ffmpeg decoding the same
// streams.
//
//   rtsp_grid_bench SECONDS WIDTHxHEIGHT URL...   prints a JSON line
#include "bench/common/BenchCatalogue.h"
#include "bench/common/BenchEvents.h"
#include "bench/common/ProcessFigures.h"

#include "tests/support/TestEnvironment.h"
#include "viewer/feed/CameraFeed.h"
#include "viewer/grid/GridCell.h"
#include "viewer/grid/GridForm.h"
#include "viewer/grid/GridWindowList.h"
#include "viewer/mainwindow/MainForm.h"
#include "viewer/mainwindow/MainFormGrids.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/rtsp/RtspSource.h"
#include "viewer/storage/CameraList.h"
#include "viewer/storage/SettingsFile.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    vexa::test::PrepareProcessEnvironment();
    vexa::bench::UseOffscreenUnlessSet();
    if (argc < 4) {
        std::fprintf(stderr, "usage: rtsp_grid_bench SECONDS WIDTHxHEIGHT URL...\n");
        return 2;
    }
    const int seconds = QByteArray(argv[1]).toInt();
    const QList<QByteArray> size = QByteArray(argv[2]).split('x');
    const QSize cellPicture(size.value(0).toInt(), size.value(1).toInt());
    QStringList urls;
    for (int i = 3; i < argc; ++i) {
        urls << QString::fromLocal8Bit(argv[i]);
    }
    QApplication app(argc, argv);
    QTemporaryDir folder;
    vexa::InitPaths(folder.path());
    vexa::SettingsRecord settings = vexa::DefaultSettings(QSize(1280, 900));
    vexa::bench::WriteOneCabinet(settings, QStringLiteral("General"), static_cast<int>(urls.size()),
                                 [&](vexa::CameraRecord& record, int i) {
                                     record.Desc = QStringLiteral("Stream %1").arg(i);
                                     record.URL = urls.at(i);
                                     record.Interval = vexa::kMaxIntervalSeconds;
                                     record.ASave = false;
                                 });
    vexa::InitSockets();
    QJsonObject result;
    {
        vexa::TMainForm::Hooks hooks;
        hooks.showFirstRunNotice = [] {};
        vexa::TMainForm form(hooks);
        form.show();
        vexa::bench::RunEventsFor(300);
        const long idleRss = vexa::bench::ResidentKib();
        form.OpenGridClick();
        vexa::TGridForm* grid = form.Grids().Windows().Windows().at(0);
        std::uint64_t frames = 0;
        std::uint64_t atCellSize = 0;
        for (int i = 0; i < grid->CellCount(); ++i) {
            vexa::GridCell* cell = grid->Cell(i);
            QObject::connect(&cell->Feed(), &vexa::CameraFeed::pictureArrived, &app,
                             [&frames, &atCellSize, cell](const vexa::CameraPicture& picture) {
                                 ++frames;
                                 if (picture.frame && picture.frame->width() == cell->PictureSize().width() &&
                                     picture.frame->height() == cell->PictureSize().height()) {
                                     ++atCellSize;
                                 }
                             });
        }
        // Sized until the cells draw their pictures at the asked size (the menu and the
        // cells' text lines take their share of the window).
        QSize window(2 * cellPicture.width() + 40, 2 * cellPicture.height() + 120);
        for (int attempt = 0; attempt < 6; ++attempt) {
            grid->setGeometry(0, 0, window.width(), window.height());
            vexa::bench::RunEventsFor(1500);
            const QSize drawn = grid->Cell(0)->PictureSize();
            if (drawn == cellPicture || drawn.isEmpty()) {
                if (!drawn.isEmpty()) {
                    break;
                }
                continue;
            }
            const int columns = grid->Cell(1) != nullptr && grid->Cell(1)->y() == grid->Cell(0)->y() ? 2 : 1;
            const int rows = (grid->CellCount() + columns - 1) / columns;
            window += QSize(columns * (cellPicture.width() - drawn.width()),
                            rows * std::max(0, cellPicture.height() - drawn.height()));
        }
        vexa::bench::RunEventsFor(2000); // every stream running at the final size
        const QSize drawn = grid->Cell(0)->PictureSize();
        const std::uint64_t framesBefore = frames;
        const std::uint64_t atSizeBefore = atCellSize;
        const std::uint64_t decodedBefore = vexa::RtspFramesDecoded();
        const std::uint64_t convertedBefore = vexa::RtspFramesConverted();
        const double cpuBefore = vexa::bench::CpuSeconds();
        vexa::bench::RunEventsFor(seconds * 1000);
        const double cpu = vexa::bench::CpuSeconds() - cpuBefore;
        const auto shown = static_cast<double>(frames - framesBefore);
        result = QJsonObject{{"mode", "grid"},
                             {"cells", grid->CellCount()},
                             {"cell_picture", QStringLiteral("%1x%2").arg(drawn.width()).arg(drawn.height())},
                             {"seconds", seconds},
                             {"cpu_s", cpu},
                             {"frames", shown},
                             {"frames_at_cell_size", static_cast<double>(atCellSize - atSizeBefore)},
                             {"decoded", static_cast<double>(vexa::RtspFramesDecoded() - decodedBefore)},
                             {"converted", static_cast<double>(vexa::RtspFramesConverted() - convertedBefore)},
                             {"cpu_ms_per_frame", shown > 0 ? cpu * 1000.0 / shown : 0.0},
                             {"rss_kb", static_cast<double>(vexa::bench::ResidentKib())},
                             {"idle_rss_kb", static_cast<double>(idleRss)}};
    }
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    vexa::DoneSockets();
    return 0;
}
