// One camera window showing a stream, in the viewer as a user runs it (main window, camera list,
// the window opened from the list), at a given cap of frames a second:
//
//   stream_bench URL CAP SECONDS
//
// waits for the first picture, then counts for SECONDS the process's CPU time (user and system,
// all threads) and the pictures the window painted, and prints one JSON line with the CPU per
// shown frame and the resident memory. scripts/bench-stream runs it beside ffmpeg decoding the
// same stream.
#include "bench/common/BenchCatalogue.h"
#include "bench/common/BenchEvents.h"
#include "bench/common/ProcessFigures.h"

#include "viewer/mainwindow/MainForm.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CameraList.h"
#include "viewer/storage/SettingsFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Runs the event loop, sleeping while there is nothing to do (a loop of processEvents would
// spin and be counted), until `done` or the time is up; `done` is asked every 10 ms.
bool WaitFor(const std::function<bool()>& done, int ms) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    check.start(10);
    loop.exec();
    return done();
}

void WriteData(const QString& url, int cap) {
    vexa::SettingsRecord settings = vexa::DefaultSettings(QSize(1280, 900));
    settings.StreamFps = static_cast<std::uint8_t>(cap);
    vexa::bench::WriteOneCabinet(settings, QStringLiteral("General"), 1, [&](vexa::CameraRecord& record, int) {
        record.Desc = QStringLiteral("Stream");
        record.URL = url;
        record.Interval = 60;
        record.ASave = false;
        record.VThumbnail = record.VResizable = false;
        record.VOriginal = true;
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: stream_bench URL CAP SECONDS\n");
        return 2;
    }
    vexa::bench::UseOffscreenUnlessSet();
    const QString url = QString::fromLocal8Bit(argv[1]);
    const int cap = QByteArray(argv[2]).toInt();
    const int seconds = QByteArray(argv[3]).toInt();
    vexa::bench::PaintCountingApp app(argc, argv);
    QTemporaryDir folder;
    vexa::InitPaths(folder.path());
    WriteData(url, cap);
    vexa::InitSockets();
    QJsonObject result;
    {
        vexa::TMainForm::Hooks hooks;
        hooks.showFirstRunNotice = [] {};
        vexa::TMainForm form(hooks);
        form.show();
        auto* list = form.findChild<QListWidget*>(QStringLiteral("ListV"));
        if (list == nullptr || list->count() != 1) {
            qFatal("no camera list");
        }
        list->setCurrentItem(list->item(0));
        emit list->itemDoubleClicked(list->item(0));
        if (!WaitFor([&] { return app.paints > 0; }, 20000)) {
            qFatal("no picture was shown");
        }
        // Settled: the window has its size and the stream its pace.
        vexa::bench::RunEventsFor(2000);
        const int paintsBefore = app.paints;
        const double cpuBefore = vexa::bench::CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        vexa::bench::RunEventsFor(seconds * 1000);
        const double cpu = vexa::bench::CpuSeconds() - cpuBefore;
        const int shown = app.paints - paintsBefore;
        result = QJsonObject{{"cap", cap},
                             {"seconds", static_cast<double>(wall.elapsed()) / 1000.0},
                             {"shown", shown},
                             {"cpu_s", cpu},
                             {"cpu_ms_per_shown", shown > 0 ? cpu * 1000.0 / shown : 0.0},
                             {"rss_kb", static_cast<double>(vexa::bench::ResidentKib())}};
    }
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    vexa::DoneSockets();
    return 0;
}
