#include "viewer/video/TimeLapse.h"

#include "viewer/imaging/JpegCodec.h"
#include "viewer/imaging/ScalePicture.h"
#include "viewer/video/Mp4Writer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace vexa {

QStringList SavedPicturesBetween(const QString& folder, const QString& baseName, const QDate& from, const QDate& to) {
    QStringList names;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Readable, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (!name.startsWith(baseName) || !name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)) {
            continue;
        }
        const QDate day = entry.lastModified().date();
        if (day < from || day > to) {
            continue;
        }
        names << name;
    }
    std::sort(names.begin(), names.end());
    QStringList paths;
    for (const QString& name : names) {
        paths << dir.filePath(name);
    }
    return paths;
}

QString DefaultTimeLapseName(const QString& folder, const QString& cameraName, const QDate& from, const QDate& to) {
    QString name = cameraName.trimmed();
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 ||
            QStringLiteral(":*?\"<>|").contains(c)) {
            c = QLatin1Char('_');
        }
    }
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) {
        name.prepend(QStringLiteral("time-lapse"));
    }
    const QString day = from.toString(Qt::ISODate);
    name += QLatin1Char(' ') + (from == to ? day : day + QStringLiteral(" to ") + to.toString(Qt::ISODate));
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    return path + name + QStringLiteral(".mp4");
}

TimeLapseOutcome MakeTimeLapse(const TimeLapseRequest& request, const std::function<void(int, int)>& progress,
                               const std::atomic<bool>* cancel) {
    TimeLapseOutcome outcome;
    const int total = static_cast<int>(request.pictures.size());
    const QFileInfo target(request.output);
    // A name of our own in the same folder, so the finished video is renamed, never copied.
    QTemporaryFile part(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!part.open()) {
        outcome.error = QStringLiteral("Cannot write in %1: %2")
                            .arg(QDir::toNativeSeparators(target.absolutePath()), part.errorString());
        return outcome;
    }
    part.close();

    auto writer = std::make_unique<Mp4Writer>();
    int width = 0;
    int height = 0;
    for (int i = 0; i < total; ++i) {
        if (cancel && cancel->load()) {
            outcome.cancelled = true;
            return outcome; // the temporary file goes with `part`
        }
        DecodeResult decoded = DecodeJpegFile(request.pictures[i]);
        if (!decoded.ok()) {
            ++outcome.skipped;
        } else {
            if (width == 0) {
                width = EvenExtent(decoded.picture.width);
                height = EvenExtent(decoded.picture.height);
                const QString opened = writer->Open(part.fileName(), width, height, request.fps);
                if (!opened.isEmpty()) {
                    outcome.error = opened;
                    return outcome;
                }
            }
            const bool sameSize = decoded.picture.width == width && decoded.picture.height == height;
            const RgbPicture frame =
                sameSize ? std::move(decoded.picture) : ScaledPicture(decoded.picture, width, height);
            const QString wrote = writer->Write(frame);
            if (!wrote.isEmpty()) {
                outcome.error = wrote;
                return outcome;
            }
            ++outcome.frames;
        }
        if (progress) {
            progress(i + 1, total);
        }
    }
    if (outcome.frames == 0) {
        outcome.error = total == 0 ? QStringLiteral("There are no pictures to make a video of.")
                                   : QStringLiteral("None of the pictures could be read.");
        return outcome;
    }
    const QString finished = writer->Finish();
    writer.reset();
    if (!finished.isEmpty()) {
        outcome.error = finished;
        return outcome;
    }
    // Replaces an older video in one step: it is there until the new one is.
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(request.output).constData()) !=
        0) {
        outcome.error = QStringLiteral("Cannot create %1.").arg(QDir::toNativeSeparators(request.output));
        return outcome;
    }
    part.setAutoRemove(false);
    return outcome;
}

} // namespace vexa
