#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QFile;

namespace platform {

// Data files are only ever regular files. Anything else in their place (a folder, a FIFO, a
// device, a link to one) is refused without blocking: the open does not wait for a FIFO's
// writer, and nothing is read from an endless device.

enum class ReadOutcome {
    Read,       // the whole file is in `bytes`
    Missing,    // no file of that name
    NotRegular, // a folder, FIFO, device or socket stands there
    TooLarge,   // larger than the limit; nothing was read
    Failed,     // no right to read it, or an I/O error
};

struct FileRead {
    ReadOutcome outcome = ReadOutcome::Failed;
    QByteArray bytes;
    QString reason; // the system's reason, for every outcome but Read
};

// Reads the whole file when it is a regular file of at most `maxBytes`.
FileRead ReadRegularFile(const QString& path, qint64 maxBytes);

// Opens `file` on `path` with `mode` (ReadOnly or ReadWrite, never creating) only when it is a
// regular file. False with the reason in `error` otherwise.
bool OpenRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* error = nullptr);

} // namespace platform
