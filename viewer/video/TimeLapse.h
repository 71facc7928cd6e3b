#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace vexa {

// The saved pictures of a camera: the ".jpg" files in its picture folder whose names begin with
// its base name and whose last-write day (local time) lies in from..to, in the order of their
// names.
QStringList SavedPicturesBetween(const QString& folder, const QString& baseName, const QDate& from, const QDate& to);

// The video's name in the picture folder: the camera's name, then the day or "from to" days,
// with the characters a file name cannot hold replaced.
QString DefaultTimeLapseName(const QString& folder, const QString& cameraName, const QDate& from, const QDate& to);

struct TimeLapseRequest {
    QStringList pictures; // in the order they are to be shown
    QString output;       // the MP4 file; replaced only when the video is complete
    int fps = 25;
};

struct TimeLapseOutcome {
    int frames = 0;  // pictures in the video
    int skipped = 0; // pictures that did not decode
    bool cancelled = false;
    QString error; // empty when the video was written (or the run was cancelled)
    bool ok() const { return error.isEmpty() && !cancelled; }
};

// Makes the video: every picture that decodes is scaled to the size of the first one (made even)
// and encoded; the others are skipped and counted. The video is written beside `output` under a
// temporary name and renamed over it at the end, so a cancelled or failed run leaves no file.
// `progress(done, total)` is called after each picture; `cancel` is read between pictures.
// Runs on the calling thread; safe on a worker thread (nothing here touches widgets).
TimeLapseOutcome MakeTimeLapse(const TimeLapseRequest& request, const std::function<void(int, int)>& progress = {},
                               const std::atomic<bool>* cancel = nullptr);

} // namespace vexa
