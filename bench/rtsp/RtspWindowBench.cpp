// An RTSP camera in the viewer as a user runs it: the main window, a camera window opened from
// the list on an rtsp:// address, showing the stream at its original size. After a warm-up the
// process's CPU time (every thread: the stream's worker and the user-interface thread) is
// measured over a fixed time and divided by the frames the window painted; the resident memory
// comes with it. scripts/bench-rtsp runs it beside ffmpeg decoding the same stream.
//
//   rtsp_window_bench URL SECONDS [WINDOWS]   prints a JSON line
#include "tests/support/TestEnvironment.h"
#include "viewer/mainwindow/MainForm.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CameraList.h"
#include "viewer/storage/SettingsFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Counts the paints of camera windows' picture areas.
class PaintCount : public QApplication {
public:
    using QApplication::QApplication;
    int paints = 0;
    bool notify(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Paint && receiver->objectName() == QLatin1String("PaintBox")) {
            ++paints;
        }
        return QApplication::notify(receiver, event);
    }
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long RssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').front().toLong();
        }
    }
    return 0;
}

void Wait(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
}

void WriteData(const QString& url, int cameras) {
    vexa::SettingsRecord settings = vexa::DefaultSettings(QSize(1280, 900));
    vexa::SaveSettings(vexa::Paths().SettingsFile, settings);
    {
        QFile cabinets(vexa::Paths().CabinetFile);
        cabinets.open(QIODevice::WriteOnly);
        cabinets.write("General\r\n");
    }
    const vexa::CameraList list = vexa::CameraList::AtPaths();
    list.CreateIfMissing();
    for (int i = 0; i < cameras; ++i) {
        vexa::CameraRecord record = vexa::NewCameraRecord(settings);
        record.CamID = i + 2;
        record.CabIndex = 0;
        record.Desc = QStringLiteral("Stream %1").arg(i);
        record.URL = url;
        record.Interval = vexa::kMaxIntervalSeconds;
        record.ASave = false;
        record.VThumbnail = record.VResizable = false;
        record.VOriginal = true;
        list.Store(record);
    }
}

} // namespace

int main(int argc, char** argv) {
    vexa::test::PrepareProcessEnvironment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: rtsp_window_bench URL SECONDS [WINDOWS]\n");
        return 2;
    }
    const QString url = QString::fromLocal8Bit(argv[1]);
    const int seconds = QByteArray(argv[2]).toInt();
    const int windows = argc > 3 ? QByteArray(argv[3]).toInt() : 1;
    PaintCount app(argc, argv);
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
        Wait(300);
        const long idleRss = RssKb();
        auto* list = form.findChild<QListWidget*>(QStringLiteral("ListV"));
        for (int i = 0; list != nullptr && i < list->count(); ++i) {
            list->setCurrentItem(list->item(i));
            emit list->itemDoubleClicked(list->item(i));
            QCoreApplication::processEvents();
        }
        Wait(3000); // connected, probed, streaming
        const int paintsBefore = app.paints;
        const double cpuBefore = CpuSeconds();
        Wait(seconds * 1000);
        const double cpu = CpuSeconds() - cpuBefore;
        const int frames = app.paints - paintsBefore;
        result = QJsonObject{{"mode", "viewer"},
                             {"windows", windows},
                             {"seconds", seconds},
                             {"cpu_s", cpu},
                             {"frames", frames},
                             {"cpu_ms_per_frame", frames > 0 ? cpu * 1000.0 / frames : 0.0},
                             {"rss_kb", static_cast<double>(RssKb())},
                             {"idle_rss_kb", static_cast<double>(idleRss)}};
    }
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    vexa::DoneSockets();
    return 0;
}
