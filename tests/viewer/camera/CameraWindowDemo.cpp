// Opens two camera windows on a local nginx and keeps them refreshing for a while, for looking
// at them on a desktop:  camera_window_demo [seconds]
#include "platform/Clock.h"
#include "tests/support/NginxPeer.h"
#include "tests/viewer/camera/FakeCameraHost.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/paths/AppPaths.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <cstdio>

namespace {

// Draws a sky over striped ground, parted by a wave. At height 240 the edge lies around row 144
// and swings by up to 8 rows; each phase shifts the wave by 7 pixels, so neighbouring phases give
// different pictures.
QByteArray Scene(int width, int height, int phase) {
    vexa::RgbPicture picture(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.row(y);
        for (int x = 0; x < width; ++x) {
            const bool sky = y < height * 3 / 5 + static_cast<int>(8 * std::sin((x + phase * 7) / 23.0));
            row[3 * x] = static_cast<std::uint8_t>(sky ? 90 + y / 3 : 20 + (x % 40));
            row[3 * x + 1] = static_cast<std::uint8_t>(sky ? 140 + y / 4 : 70 + y / 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(sky ? 220 : 120);
        }
    }
    return vexa::EncodeJpeg(picture, 90);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 8;
    QTemporaryDir dir;
    vexa::InitPaths(dir.path());
    {
        // The block closes the file, so the picture is completely written before a window reads
        // it.
        QFile start(vexa::Paths().StartPictureFile);
        if (start.open(QIODevice::WriteOnly)) {
            start.write(Scene(160, 120, 0));
        }
    }
    vexa::test::NginxPeer peer;
    peer.limitRate(QStringLiteral("/slow/"), 1024);
    const QDateTime modified = QDateTime::currentDateTime().addSecs(-95);
    peer.putFile(QStringLiteral("harbour.jpg"), Scene(320, 240, 1), modified);
    // The zero bytes follow the end of the JPEG and only lengthen the transfer: at 1024 bytes a
    // second, 30000 of them take about 29 seconds, longer than the default run of 8.
    peer.putFile(QStringLiteral("slow/pier.jpg"), Scene(320, 240, 2) + QByteArray(30000, '\0'), modified);
    if (!peer.start()) {
        std::fprintf(stderr, "nginx: %s\n", qPrintable(peer.error()));
        return 1;
    }
    vexa::InitSockets();
    vexa::test::FakeCameraHost host;
    host.settings.DefSaveDir = dir.filePath(QStringLiteral("pictures/"));

    // Opens one window and hands its ownership to the caller. The record goes into the host under
    // its id as well, where WindowClosed() finds it again. With thumbnail set, the original size,
    // the menu and the brightness panel are all off.
    auto open = [&](int camId, const QString& desc, const QString& path, bool thumbnail, int left) {
        vexa::CameraRecord record;
        record.CamID = camId;
        record.Desc = desc;
        // The URL needs the leading slash that putFile() goes without.
        record.URL = QString::fromUtf8(peer.url(QLatin1Char('/') + path));
        record.SaveDir = dir.filePath(QStringLiteral("pictures/"));
        record.SaveName = desc;
        // Counted in ticks, which come once a second here, so a fetch is due about every four
        // seconds.
        record.Interval = 4;
        record.ASave = true;
        record.VThumbnail = thumbnail;
        record.VOriginal = !thumbnail;
        record.VMenu = !thumbnail;
        record.VBrightness = !thumbnail;
        record.VStatusLines = true;
        host.records[camId] = record;
        auto form = std::make_unique<vexa::TCameraForm>(host);
        form->TakeCamera(record, false);
        form->SetWinBounds(left, 60, 328, 316);
        form->InitLayout();
        form->ShowPictureFile(vexa::Paths().StartPictureFile);
        form->show();
        form->StartTimer(0);
        return form;
    };
    auto harbour = open(1, QStringLiteral("Harbour"), QStringLiteral("harbour.jpg"), false, 60);
    // It is enough that the variable exists; its value is not looked at.
    if (qEnvironmentVariableIsSet("VEXA_DEMO_DEBUG")) {
        const QMenuBar* bar = harbour->findChild<QMenuBar*>(QStringLiteral("MainMenu"));
        std::fprintf(stderr, "bar %d,%d %dx%d visible %d actions %d\n", bar->x(), bar->y(), bar->width(), bar->height(),
                     bar->isVisible(), int(bar->actions().size()));
    }
    auto pier = open(2, QStringLiteral("Pier"), QStringLiteral("slow/pier.jpg"), true, 520);

    // The harbour's waves move, so that each of its fetches brings a new picture.
    int phase = 1;
    QTimer tick;
    // The new picture and the host's time are in place before either window ticks, so both work
    // from the same moment. The file starts with phase 1, so the first tick writes phase 2.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        peer.putFile(QStringLiteral("harbour.jpg"), Scene(320, 240, ++phase), QDateTime::currentDateTime());
        host.settings.LastTick = platform::Now();
        harbour->Tick();
        pier->Tick();
    });
    tick.start(1000);
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    const int result = app.exec();
    // The windows go before DoneSockets(); left to the end of main they would outlive it. The host
    // and the peer, declared earlier, are still alive at this point.
    harbour.reset();
    pier.reset();
    vexa::DoneSockets();
    return result;
}
