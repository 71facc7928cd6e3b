// The two halves of the time-lapse benchmark that scripts/bench-video times with hyperfine beside
// `ffmpeg -framerate 25 -pattern_type glob -i '*.jpg' -c:v libx264` on the same pictures:
//
//   bench_timelapse pictures <folder> <count>   writes <count> saved 640x480 pictures of a camera
//   bench_timelapse make <folder> <output>      the time-lapse of all of today's pictures of that
//                                               camera, as Make Time-lapse chooses and makes them
#include "tests/viewer/imaging/TestPictures.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/video/TimeLapse.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace vexa;

namespace {

const QString kCamera = QStringLiteral("Porch");

// A camera's view drifting over a scene: each picture is the scene seen from a little further on,
// saved as the viewer names its auto-saved pictures (camera name, then a running number).
int WritePictures(const QString& folder, int count) {
    const RgbPicture scene = test::TexturedPicture(760, 560, 7);
    RgbPicture frame(640, 480);
    for (int i = 0; i < count; ++i) {
        const int dx = i % 120;
        const int dy = (i / 3) % 80;
        for (int y = 0; y < frame.height; ++y) {
            std::copy_n(scene.row(y + dy) + 3 * dx, 3 * frame.width, frame.row(y));
        }
        const QString name = QDir(folder).filePath(kCamera + QStringLiteral("%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        const QString failed = SaveJpegFile(frame, name);
        if (!failed.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(failed));
            return 1;
        }
    }
    return 0;
}

int Make(const QString& folder, const QString& output) {
    const QDate today = QDate::currentDate();
    const QStringList pictures = SavedPicturesBetween(folder, kCamera, today, today);
    const TimeLapseOutcome outcome = MakeTimeLapse({pictures, output, 25});
    if (!outcome.ok()) {
        std::fprintf(stderr, "time-lapse failed: %s\n", qPrintable(outcome.error));
        return 1;
    }
    std::printf("%d frames, %d skipped\n", outcome.frames, outcome.skipped);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (argc == 4 && mode == "pictures") {
        return WritePictures(QString::fromLocal8Bit(argv[2]), std::max(1, std::atoi(argv[3])));
    }
    if (argc == 4 && mode == "make") {
        return Make(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    std::fprintf(stderr, "usage: bench_timelapse pictures <folder> <count> | make <folder> <output>\n");
    return 2;
}
