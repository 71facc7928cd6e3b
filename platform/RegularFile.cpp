#include "platform/RegularFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString Reason(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

QString KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return QStringLiteral("a folder, not a file");
    }
    if (S_ISFIFO(mode)) {
        return QStringLiteral("a pipe, not a file");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return QStringLiteral("a device, not a file");
    }
    return QStringLiteral("not a regular file");
}

// The descriptor of a regular file, opened without blocking and then switched back to blocking
// reads; -1 with `outcome` and `error` set otherwise.
int OpenRegular(const QString& path, bool write, ReadOutcome& outcome, QString& error, struct stat& info) {
    const int flags = (write ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        const int code = errno;
        outcome = code == ENOENT                    ? ReadOutcome::Missing
                  : code == EISDIR || code == ENXIO ? ReadOutcome::NotRegular
                                                    : ReadOutcome::Failed;
        error = code == EISDIR ? QStringLiteral("a folder, not a file") : Reason(code);
        return -1;
    }
    if (::fstat(fd, &info) != 0) {
        outcome = ReadOutcome::Failed;
        error = Reason(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        outcome = ReadOutcome::NotRegular;
        error = KindOf(info.st_mode);
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

FileRead ReadRegularFile(const QString& path, qint64 maxBytes) {
    FileRead result;
    struct stat info {};
    const int fd = OpenRegular(path, false, result.outcome, result.reason, info);
    if (fd < 0) {
        return result;
    }
    if (info.st_size > maxBytes) {
        ::close(fd);
        result.outcome = ReadOutcome::TooLarge;
        result.reason =
            QStringLiteral("%1 bytes, more than the %2 such a file can hold").arg(info.st_size).arg(maxBytes);
        return result;
    }
    // One byte more than the limit shows a file that grew since fstat.
    QByteArray bytes(static_cast<qsizetype>(info.st_size) + 1, Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > maxBytes) {
                ::close(fd);
                result.outcome = ReadOutcome::TooLarge;
                result.reason = QStringLiteral("more than the %1 bytes such a file can hold").arg(maxBytes);
                return result;
            }
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, static_cast<qsizetype>(maxBytes) + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.outcome = ReadOutcome::Failed;
            result.reason = Reason(errno);
            ::close(fd);
            return result;
        }
        if (n == 0) {
            break;
        }
        done += n;
    }
    ::close(fd);
    bytes.truncate(done);
    result.bytes = std::move(bytes);
    result.outcome = ReadOutcome::Read;
    return result;
}

bool OpenRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* error) {
    ReadOutcome outcome = ReadOutcome::Failed;
    QString reason;
    struct stat info {};
    const int fd = OpenRegular(path, mode.testFlag(QIODevice::WriteOnly), outcome, reason, info);
    if (fd < 0) {
        if (error) {
            *error = reason;
        }
        return false;
    }
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}

} // namespace platform
