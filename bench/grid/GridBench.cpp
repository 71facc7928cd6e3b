// The grid window in the viewer as a user runs it (main window, Open Grid on a cabinet of 36
// cameras, 1-second refresh) against nginx on 127.0.0.1, which serves 36 different 640x480
// pictures of which a helper process replaces the same 18 every second:
//
// - CPU of the viewer per new picture, beside vexa-picture decoding and rescaling one of those
//   pictures to the size a cell shows it at (the same decode and resampler), in the same run;
// - decodes per new picture, with one grid and with a second grid showing the changing cameras
//   again, and none for the unchanged half;
// - a hidden grid beside the idle viewer (CPU and requests);
// - resident memory of the idle viewer and with the 36 cells.
//
//   grid_bench [seconds]        runs it and prints the figures (default 30 s of measuring)
//   grid_bench changer DIR      the helper: replaces cam0..cam17 in DIR every second
#include "bench/common/BenchEvents.h"
#include "bench/common/ProcessFigures.h"

#include "tests/support/NginxPeer.h"
#include "tests/support/TestEnvironment.h"
#include "viewer/feed/CameraFeed.h"
#include "viewer/grid/GridCell.h"
#include "viewer/grid/GridForm.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/mainwindow/MainForm.h"
#include "viewer/mainwindow/MainFormGrids.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CameraList.h"
#include "viewer/storage/SettingsFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>
#include <sys/resource.h>
#include <thread>

namespace {

constexpr int kCameras = 36;
constexpr int kChanging = 18;
constexpr int kVariants = 6;

// A 640x480 picture of gradients and texture, different in every block for each camera and
// variant, so decoding it is the work a real camera picture is.
QByteArray Picture(int camera, int variant) {
    vexa::RgbPicture picture(640, 480);
    for (int y = 0; y < 480; ++y) {
        std::uint8_t* row = picture.row(y);
        for (int x = 0; x < 640; ++x) {
            const double texture = 24.0 * std::sin(x * 0.17 + camera + variant * 0.7) * std::cos(y * 0.11 - variant);
            row[3 * x] = static_cast<std::uint8_t>(std::clamp(40 + x / 5 + camera * 3 + texture, 0.0, 255.0));
            row[3 * x + 1] = static_cast<std::uint8_t>(std::clamp(70 + y / 3 - texture, 0.0, 255.0));
            row[3 * x + 2] = static_cast<std::uint8_t>(((x ^ (y + variant * 13)) + camera * 29) & 0xff);
        }
    }
    return vexa::EncodeJpeg(picture, 80);
}

void Put(const QString& file, const QByteArray& bytes) {
    // Whole files only: nginx must never serve one half written.
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(bytes);
        out.commit();
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ReadOther);
    }
}

int RunChanger(const QString& dir) {
    std::vector<std::vector<QByteArray>> variants(kChanging);
    for (int c = 0; c < kChanging; ++c) {
        for (int v = 0; v < kVariants; ++v) {
            variants[c].push_back(Picture(c, v + 1));
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    auto next = std::chrono::steady_clock::now();
    for (long round = 0;; ++round) {
        for (int c = 0; c < kChanging; ++c) {
            Put(QStringLiteral("%1/cam%2.jpg").arg(dir).arg(c), variants[c][round % kVariants]);
        }
        next += std::chrono::seconds(1);
        std::this_thread::sleep_until(next);
    }
}

struct Requests {
    int full = 0;
    int same = 0;
};

// nginx's log lines "<seconds.millis> <status> <path>" from `since` (epoch seconds).
Requests RequestsSince(const vexa::test::NginxPeer& peer, double since, double until) {
    Requests counted;
    QFile log(peer.requestLog());
    if (!log.open(QIODevice::ReadOnly)) {
        return counted;
    }
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 3) {
            continue;
        }
        const double at = parts[0].toDouble();
        if (at < since || at >= until) {
            continue;
        }
        counted.full += parts[1] == "200" ? 1 : 0;
        counted.same += parts[1] == "304" ? 1 : 0;
    }
    return counted;
}

double Now() {
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

void RunFor(double seconds) {
    vexa::bench::RunEventsFor(static_cast<int>(seconds * 1000));
}

struct Phase {
    double cpu = 0;
    std::uint64_t decodes = 0;
    long pictures = 0;
    Requests requests;
    double seconds = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[1]) == "changer") {
        return RunChanger(QString::fromLocal8Bit(argv[2]));
    }
    const double measure = argc >= 2 ? std::max(5.0, QByteArray(argv[1]).toDouble()) : 30.0;
    vexa::bench::UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    vexa::test::TempDir folder;
    vexa::InitPaths(folder.path());

    vexa::test::NginxPeer nginx;
    nginx.logRequests();
    const QString www = nginx.root();
    QDir().mkpath(www);
    for (int c = 0; c < kCameras; ++c) {
        Put(QStringLiteral("%1/cam%2.jpg").arg(www).arg(c), Picture(c, 0));
    }
    if (!nginx.start()) {
        std::fprintf(stderr, "grid_bench: nginx: %s\n", qPrintable(nginx.error()));
        return 1;
    }
    QProcess changer;
    changer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("changer"), www});
    if (!changer.waitForReadyRead(60000)) {
        std::fprintf(stderr, "grid_bench: the changer did not start\n");
        return 1;
    }

    // The data folder: one cabinet of 36 cameras at a 1-second refresh, nothing saved.
    vexa::SettingsRecord settings = vexa::DefaultSettings(QSize(1280, 900));
    settings.AutoSaveMaster = true;
    vexa::SaveSettings(vexa::Paths().SettingsFile, settings);
    QFile cabinets(vexa::Paths().CabinetFile);
    cabinets.open(QIODevice::WriteOnly);
    cabinets.write("Yard\r\n");
    cabinets.close();
    const vexa::CameraList list = vexa::CameraList::AtPaths();
    list.CreateIfMissing();
    for (int c = 0; c < kCameras; ++c) {
        vexa::CameraRecord record;
        record.CamID = c + 2;
        record.Desc = QStringLiteral("Camera %1").arg(c, 2, 10, QLatin1Char('0'));
        record.URL = QString::fromUtf8(nginx.url(QStringLiteral("/cam%1.jpg").arg(c)));
        record.Interval = 1;
        record.CabIndex = 0;
        record.WinWidth = 328;
        record.WinHeight = 316;
        record.VResizable = true;
        list.Store(record);
    }

    vexa::InitSockets();
    vexa::TMainForm::Hooks hooks;
    hooks.showFirstRunNotice = [] {};
    auto form = std::make_unique<vexa::TMainForm>(std::move(hooks));
    form->show();
    RunFor(3);

    const auto phase = [&](double seconds, long* pictures) {
        Phase p;
        const long picturesBefore = pictures ? *pictures : 0;
        const std::uint64_t decodesBefore = vexa::JpegDecodeCount();
        const double cpuBefore = vexa::bench::CpuSeconds(RUSAGE_SELF);
        const double start = Now();
        RunFor(seconds);
        p.seconds = Now() - start;
        p.cpu = vexa::bench::CpuSeconds(RUSAGE_SELF) - cpuBefore;
        p.decodes = vexa::JpegDecodeCount() - decodesBefore;
        p.pictures = pictures ? *pictures - picturesBefore : 0;
        p.requests = RequestsSince(nginx, start, start + p.seconds);
        return p;
    };

    const Phase idle = phase(10, nullptr);
    const long rssIdle = vexa::bench::ResidentKib();

    form->OpenGridClick();
    vexa::TGridForm* grid = form->Grids().Windows().Windows().at(0);
    grid->setGeometry(0, 0, 1280, 900);
    long pictures = 0;
    std::set<const vexa::ScreenPicture*> decodedSeen;
    for (int i = 0; i < grid->CellCount(); ++i) {
        QObject::connect(&grid->Cell(i)->Feed(), &vexa::CameraFeed::pictureArrived, &app,
                         [&](const vexa::CameraPicture& picture) {
                             ++pictures;
                             decodedSeen.insert(picture.decoded.get());
                         });
    }
    RunFor(5); // the first pictures in full, every cell sized
    const Phase one = phase(measure, &pictures);
    const long rssGrid = vexa::bench::ResidentKib();
    const QSize cellPicture = grid->Cell(0)->PictureSize();

    // A second grid of the changing cameras: every new picture is still decoded once.
    std::vector<vexa::GridCamera> changing;
    for (int c = 0; c < kChanging; ++c) {
        changing.push_back({c + 2, QStringLiteral("Camera %1").arg(c, 2, 10, QLatin1Char('0'))});
    }
    vexa::TGridForm* second = form->Grids().Open(-1, QString(), changing, QRect(0, 0, 900, 700));
    RunFor(3);
    const Phase two = phase(measure / 2, &pictures);
    bool sameDecoded = true;
    for (int i = 0; i < second->CellCount(); ++i) {
        sameDecoded = sameDecoded && second->Cell(i)->Shown().decoded == grid->Cell(i)->Shown().decoded;
    }
    second->close();

    grid->hide();
    RunFor(3);
    const Phase hidden = phase(10, &pictures);

    // The peer: one changed picture decoded and rescaled to a cell's size, in a process of its own.
    const QString sample = folder.file(QStringLiteral("sample.jpg"));
    QFile::copy(QStringLiteral("%1/cam0.jpg").arg(www), sample);
    const auto tool = [&](int repeat) {
        const double before = vexa::bench::CpuSeconds(RUSAGE_CHILDREN);
        QProcess::execute(QStringLiteral(VEXA_PICTURE_TOOL),
                          {sample, QStringLiteral("--scale"),
                           QStringLiteral("%1x%2").arg(cellPicture.width()).arg(cellPicture.height()),
                           QStringLiteral("--repeat"), QString::number(repeat),
                           folder.file(QStringLiteral("out.ppm"))});
        return vexa::bench::CpuSeconds(RUSAGE_CHILDREN) - before;
    };
    constexpr int kRepeat = 400;
    const double toolOnce = tool(1);
    const double toolMany = tool(kRepeat);
    const double perPictureTool = (toolMany - toolOnce) / (kRepeat - 1);

    changer.kill();
    changer.waitForFinished();
    form.reset();
    vexa::DoneSockets();

    const double idleRate = idle.cpu / idle.seconds;
    const double gridCpu = one.cpu;
    const double perPicture = gridCpu / std::max<long>(one.pictures, 1);
    const double perPictureAboveIdle = (gridCpu - idleRate * one.seconds) / std::max<long>(one.pictures, 1);
    std::printf("grid_bench: 36 cells at 1 s, 18 of 36 pictures (640x480) replaced every second, cells draw "
                "%dx%d; %.1f s measured\n",
                cellPicture.width(), cellPicture.height(), one.seconds);
    std::printf("  idle viewer (no grid):        %.2f %% CPU, RSS %ld KiB\n", 100 * idleRate, rssIdle);
    std::printf("  one grid:  %ld new pictures, %d full answers, %d answers 304, %llu decodes\n", one.pictures,
                one.requests.full, one.requests.same, static_cast<unsigned long long>(one.decodes));
    std::printf("             CPU %.3f s = %.3f ms per new picture (%.3f ms beyond the idle viewer)\n", gridCpu,
                1000 * perPicture, 1000 * perPictureAboveIdle);
    std::printf("  vexa-picture decode + rescale to %dx%d: %.3f ms per picture (%d rounds)\n", cellPicture.width(),
                cellPicture.height(), 1000 * perPictureTool, kRepeat);
    std::printf("  ratio viewer / vexa-picture: %.2f (beyond idle: %.2f)\n", perPicture / perPictureTool,
                perPictureAboveIdle / perPictureTool);
    std::printf("  two grids (the 18 changing cameras twice): %ld new pictures, %llu decodes, one decode shared: %s\n",
                two.pictures, static_cast<unsigned long long>(two.decodes), sameDecoded ? "yes" : "no");
    std::printf("  hidden grid: %.2f %% CPU (idle %.2f %%), %d requests, %llu decodes in %.1f s\n",
                100 * hidden.cpu / hidden.seconds, 100 * idleRate, hidden.requests.full + hidden.requests.same,
                static_cast<unsigned long long>(hidden.decodes), hidden.seconds);
    std::printf("  RSS with 36 cells: %ld KiB (%ld KiB beyond idle, %.0f KiB per cell)\n", rssGrid, rssGrid - rssIdle,
                static_cast<double>(rssGrid - rssIdle) / kCameras);
    return 0;
}
