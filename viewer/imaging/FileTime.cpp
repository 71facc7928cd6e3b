#include "viewer/imaging/FileTime.h"
#include "viewer/util/DateTime.h"

#include <QDateTime>
#include <QFile>
#include <array>

namespace vexa {

bool CopyFileKeepTime(const QString& source, const QString& destination, CopyMode mode) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        return false;
    }
    QFile out(destination);
    QIODevice::OpenMode openMode = QIODevice::WriteOnly | QIODevice::Truncate;
    if (mode == CopyMode::NewOnly) {
        openMode |= QIODevice::NewOnly;
    }
    if (!out.open(openMode)) {
        return false;
    }
    std::array<char, 8192> block;
    bool complete = true;
    for (;;) {
        const qint64 got = in.read(block.data(), static_cast<qint64>(block.size()));
        if (got == 0) {
            break;
        }
        if (got < 0 || out.write(block.data(), got) != got) {
            complete = false;
            break;
        }
    }
    // Buffered bytes would otherwise land after the time is set and move it again.
    complete = out.flush() && complete;
    if (!complete) {
        // A partial copy would pass for a saved picture.
        out.remove();
        return false;
    }
    out.setFileTime(in.fileTime(QFileDevice::FileModificationTime), QFileDevice::FileModificationTime);
    return true;
}

bool WriteNewFile(const QByteArray& bytes, const QString& destination) {
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return false;
    }
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        // A partial file would pass for a saved picture.
        out.remove();
        return false;
    }
    return true;
}

bool StampFileTime(const QString& fileName, platform::DateTime t) {
    if (!(t > 0)) {
        return false;
    }
    // The clock's second as a picture's name has it, then, unlike the name, down to the even
    // second: that is all a DOS file time holds, and the stamp must read back unchanged there.
    CivilTime c = DecodeDateTime(WholeSecond(t));
    c.second -= c.second % 2;
    if (c.year < 1980 || c.year > 2107) {
        return false;
    }
    const QDateTime local(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute, c.second), Qt::LocalTime);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        return false;
    }
    return file.setFileTime(local, QFileDevice::FileModificationTime);
}

} // namespace vexa
