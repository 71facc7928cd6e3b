// An RTSP camera in the viewer as a user runs it: the main window, a camera window opened from
// the list on an rtsp:// address, showing the stream at its original size. After a warm-up the
// process's CPU time (every thread: the stream's worker and the user-interface thread) is
// measured over a fixed time and divided by the frames the window painted; the resident memory
// comes with it. scripts/bench-rtsp runs it beside ffmpeg decoding the same stream.
//
//   rtsp_window_bench URL SECONDS [WINDOWS]   prints a JSON line
#include "bench/common/BenchCatalogue.h"
#include "bench/common/BenchEvents.h"
#include "bench/common/ProcessFigures.h"

#include "tests/support/TestEnvironment.h"
#include "viewer/mainwindow/MainForm.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CameraList.h"
#include "viewer/storage/SettingsFile.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

void WriteData(const QString& url, int cameras) {
    vexa::SettingsRecord settings = vexa::DefaultSettings(QSize(1280, 900));
    vexa::bench::WriteOneCabinet(settings, QStringLiteral("General"), cameras, [&](vexa::CameraRecord& record, int i) {
        record.Desc = QStringLiteral("Stream %1").arg(i);
        record.URL = url;
        record.Interval = vexa::kMaxIntervalSeconds;
        record.ASave = false;
        record.VThumbnail = record.VResizable = false;
        record.VOriginal = true;
    });
}

} // namespace

int main(int argc, char** argv) {
    vexa::test::PrepareProcessEnvironment();
    vexa::bench::UseOffscreenUnlessSet();
    if (argc < 3) {
        std::fprintf(stderr, "usage: rtsp_window_bench URL SECONDS [WINDOWS]\n");
        return 2;
    }
    const QString url = QString::fromLocal8Bit(argv[1]);
    const int seconds = QByteArray(argv[2]).toInt();
    const int windows = argc > 3 ? QByteArray(argv[3]).toInt() : 1;
    vexa::bench::PaintCountingApp app(argc, argv);
    QTemporaryDir folder;
    vexa::InitPaths(folder.path());
    WriteData(url, windows);
    vexa::InitSockets();
    QJsonObject result;
    {
        vexa::TMainForm::Hooks hooks;
        hooks.showFirstRunNotice = [] {};
        vexa::TMainForm form(hooks);
        form.show();
        vexa::bench::RunEventsFor(300);
        const long idleRss = vexa::bench::ResidentKib();
        auto* list = form.findChild<QListWidget*>(QStringLiteral("ListV"));
        for (int i = 0; list != nullptr && i < list->count(); ++i) {
            list->setCurrentItem(list->item(i));
            emit list->itemDoubleClicked(list->item(i));
            QCoreApplication::processEvents();
        }
        vexa::bench::RunEventsFor(3000); // connected, probed, streaming
        const int paintsBefore = app.paints;
        const double cpuBefore = vexa::bench::CpuSeconds();
        vexa::bench::RunEventsFor(seconds * 1000);
        const double cpu = vexa::bench::CpuSeconds() - cpuBefore;
        const int frames = app.paints - paintsBefore;
        result = QJsonObject{{"mode", "viewer"},
                             {"windows", windows},
                             {"seconds", seconds},
                             {"cpu_s", cpu},
                             {"frames", frames},
                             {"cpu_ms_per_frame", frames > 0 ? cpu * 1000.0 / frames : 0.0},
                             {"rss_kb", static_cast<double>(vexa::bench::ResidentKib())},
                             {"idle_rss_kb", static_cast<double>(idleRss)}};
    }
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    vexa::DoneSockets();
    return 0;
}
