// A time-lapse of 1,000 saved 640×480 pictures, side by side in the same run with
// `ffmpeg -framerate 25 -pattern_type glob -i '*.jpg' -c:v libx264` on the same pictures:
// wall time and frames per second of each, and the ratio.
//
//   bench_timelapse [pictures] [rounds]
#include "tests/viewer/imaging/TestPictures.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/video/TimeLapse.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vexa;

namespace {

// A camera's view drifting over a scene: each picture is the scene seen from a little further on.
QStringList MakePictures(const QString& folder, int count) {
    const RgbPicture scene = test::TexturedPicture(760, 560, 7);
    QStringList names;
    RgbPicture frame(640, 480);
    for (int i = 0; i < count; ++i) {
        const int dx = i % 120;
        const int dy = (i / 3) % 80;
        for (int y = 0; y < frame.height; ++y) {
            std::copy_n(scene.row(y + dy) + 3 * dx, 3 * frame.width, frame.row(y));
        }
        names << QDir(folder).filePath(QStringLiteral("Porch%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        SaveJpegFile(frame, names.back());
    }
    return names;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QTemporaryDir dir;
    std::printf("making %d pictures of 640x480 ...\n", count);
    const QStringList pictures = MakePictures(dir.path(), count);

    std::vector<double> ours, theirs;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const TimeLapseOutcome outcome = MakeTimeLapse({pictures, dir.filePath(QStringLiteral("ours.mp4")), 25});
        ours.push_back(timer.nsecsElapsed() / 1e9);
        if (!outcome.ok() || outcome.frames != count) {
            std::fprintf(stderr, "time-lapse failed: %s\n", qPrintable(outcome.error));
            return 1;
        }

        QProcess ffmpeg;
        ffmpeg.setWorkingDirectory(dir.path());
        ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        timer.restart();
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                      QStringLiteral("-y"), QStringLiteral("-framerate"), QStringLiteral("25"),
                      QStringLiteral("-pattern_type"), QStringLiteral("glob"), QStringLiteral("-i"),
                      QStringLiteral("*.jpg"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                      QStringLiteral("theirs.mp4")});
        if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
            std::fprintf(stderr, "ffmpeg failed\n");
            return 1;
        }
        theirs.push_back(timer.nsecsElapsed() / 1e9);
        std::printf("round %d: ours %.2f s, ffmpeg %.2f s\n", round + 1, ours.back(), theirs.back());
    }
    const double a = Median(ours);
    const double b = Median(theirs);
    std::printf("\n%-28s %10s %10s\n", "", "seconds", "frames/s");
    std::printf("%-28s %10.2f %10.1f\n", "Vexaview time-lapse", a, count / a);
    std::printf("%-28s %10.2f %10.1f\n", "ffmpeg -c:v libx264", b, count / b);
    std::printf("ratio (ffmpeg time / ours): %.2f\n", b / a);
    std::printf("sizes: ours %lld bytes, ffmpeg %lld bytes\n",
                static_cast<long long>(QFile(dir.filePath(QStringLiteral("ours.mp4"))).size()),
                static_cast<long long>(QFile(dir.filePath(QStringLiteral("theirs.mp4"))).size()));
    return 0;
}
