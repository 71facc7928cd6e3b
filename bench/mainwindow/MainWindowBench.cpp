// A camera list of 10,000 cameras in 200 cabinets: selecting a cabinet (the camera list refill)
// and making and showing the main window, beside the same over a catalogue of one camera in the
// same cabinets, so that the ratio is what the 10,000 cameras cost.
//
//   main_window_bench [benchmark flags]        runs the benchmarks (offscreen); the argument of
//                                              each is the number of cameras
//   main_window_bench --write-data DIR [N]     writes the data files of N cameras (10,000) into
//                                              DIR (for a start on a desktop)
#include "tests/support/TestEnvironment.h"
#include "tests/viewer/mainwindow/MainWindowControls.h"
#include "viewer/controls/NListView.h"
#include "viewer/controls/NTreeView.h"
#include "viewer/mainwindow/MainForm.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CameraRecord.h"
#include "viewer/storage/SettingsFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

using vexa::test::Control;
using vexa::test::ListVOf;
using vexa::test::TreeOf;

using namespace vexa;

namespace {

constexpr int kCabinets = 200;
constexpr int kCameras = 10000;

// 200 cabinets, ten top-level ones with 19 children each; cameras spread over all of them.
void WriteData(const QString& dir, int cameraCount) {
    QByteArray tree;
    for (int top = 0; top < 10; ++top) {
        tree += "Region " + QByteArray::number(top) + "\r\n";
        for (int child = 0; child < kCabinets / 10 - 1; ++child) {
            tree += "\tPlace " + QByteArray::number(top) + "." + QByteArray::number(child) + "\r\n";
        }
    }
    QFile cabinets(dir + QStringLiteral("/zcamkl.dat"));
    cabinets.open(QIODevice::WriteOnly);
    cabinets.write(tree);

    SettingsRecord settings = DefaultSettings(QSize(1280, 900));
    QByteArray list;
    list.reserve(cameraCount * static_cast<int>(CameraRecord::kSize));
    for (int i = 0; i < cameraCount; ++i) {
        CameraRecord r = NewCameraRecord(settings);
        r.CamID = i;
        r.CabIndex = (i * 7) % kCabinets;
        r.Desc = QStringLiteral("Camera %1 of cabinet %2").arg(i).arg(r.CabIndex);
        r.URL = QStringLiteral("http://127.0.0.1:9/cams/%1.jpg").arg(i);
        r.Web = QStringLiteral("http://127.0.0.1:9/cams/%1.html").arg(i);
        r.SaveName = QStringLiteral("cam%1").arg(i);
        r.SaveDir = dir + QStringLiteral("/pictures/");
        const CameraRecord::Bytes bytes = r.ToBytes();
        list.append(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
    QFile cameras(dir + QStringLiteral("/zcamsl.dat"));
    cameras.open(QIODevice::WriteOnly);
    cameras.write(list);
    InitPaths(dir);
    SaveSettings(dir + QStringLiteral("/zcamdl.dat"), settings);
}

// The folder with the data of that many cameras, made once per run and made the current one.
const QString& DataDir(int cameraCount) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> dirs;
    auto& dir = dirs[cameraCount];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        WriteData(dir->path(), cameraCount);
    }
    InitPaths(dir->path());
    return Paths().ExeDir;
}

TMainForm::Hooks QuietHooks() {
    TMainForm::Hooks hooks;
    hooks.showFirstRunNotice = [] {};
    return hooks;
}

void BM_SelectCabinet(benchmark::State& state) {
    DataDir(static_cast<int>(state.range(0)));
    TMainForm form(QuietHooks());
    Control<QTimer>(form, "Timer1")->stop();
    QTreeWidgetItem* first = TreeOf(form)->topLevelItem(3);
    QTreeWidgetItem* second = TreeOf(form)->topLevelItem(7)->child(5);
    bool flip = false;
    for (auto _ : state) {
        TreeOf(form)->setCurrentItem(flip ? first : second);
        flip = !flip;
    }
    state.counters["cameras shown"] = ListVOf(form)->count();
}
BENCHMARK(BM_SelectCabinet)->Arg(1)->Arg(kCameras)->Unit(benchmark::kMillisecond);

// From the start of the window's creation until it is on the screen with its panes filled.
void BM_MainWindowShown(benchmark::State& state) {
    DataDir(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto form = std::make_unique<TMainForm>(QuietHooks());
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) {
            state.SkipWithError("the window was not shown");
            break;
        }
        QCoreApplication::processEvents();
        const auto shown = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
        form.reset();
    }
}
BENCHMARK(BM_MainWindowShown)->Arg(1)->Arg(kCameras)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--write-data") == 0) {
        QCoreApplication app(argc, argv);
        QDir().mkpath(QString::fromLocal8Bit(argv[2]));
        WriteData(QString::fromLocal8Bit(argv[2]), argc == 4 ? std::atoi(argv[3]) : kCameras);
        return 0;
    }
    test::PrepareProcessEnvironment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
