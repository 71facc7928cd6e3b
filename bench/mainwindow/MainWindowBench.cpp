// A camera list of 10,000 cameras in 200 cabinets: selecting a cabinet (the camera list refill)
// and making and showing the main window, beside one plain read() of the same list file.
//
//   main_window_bench [benchmark flags]   runs the benchmarks (offscreen)
//   main_window_bench --write-data DIR    writes the data files into DIR (for a start on a desktop)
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
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using vexa::test::Control;
using vexa::test::ListVOf;
using vexa::test::TreeOf;

using namespace vexa;

namespace {

constexpr int kCabinets = 200;
constexpr int kCameras = 10000;

// 200 cabinets, ten top-level ones with 19 children each; cameras spread over all of them.
void WriteData(const QString& dir) {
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
    list.reserve(kCameras * static_cast<int>(CameraRecord::kSize));
    for (int i = 0; i < kCameras; ++i) {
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

// The folder with the data, made once per run.
const QString& DataDir() {
    static QTemporaryDir dir;
    static bool written = false;
    if (!written) {
        WriteData(dir.path());
        InitPaths(dir.path());
        written = true;
    }
    return Paths().ExeDir;
}

TMainForm::Hooks QuietHooks() {
    TMainForm::Hooks hooks;
    hooks.showFirstRunNotice = [] {};
    return hooks;
}

void BM_ReadListFile(benchmark::State& state) {
    const QByteArray path = QFile::encodeName(DataDir() + QStringLiteral("/zcamsl.dat"));
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY);
        std::size_t total = 0;
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n <= 0) {
                break;
            }
            total += static_cast<std::size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadListFile)->Unit(benchmark::kMillisecond);

void BM_SelectCabinet(benchmark::State& state) {
    DataDir();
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
BENCHMARK(BM_SelectCabinet)->Unit(benchmark::kMillisecond);

// From the start of the window's creation until it is on the screen with its panes filled.
void BM_MainWindowShown(benchmark::State& state) {
    DataDir();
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
BENCHMARK(BM_MainWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-data") == 0) {
        QCoreApplication app(argc, argv);
        QDir().mkpath(QString::fromLocal8Bit(argv[2]));
        WriteData(QString::fromLocal8Bit(argv[2]));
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
