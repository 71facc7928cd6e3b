#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

void SetError(QString* error, int code) {
    if (error) {
        *error = QString::fromLocal8Bit(std::strerror(code));
    }
}

bool SyncFolderOf(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The mode asked for, less what the user's umask withholds; the owner keeps reading and writing.
mode_t WithUmask(unsigned mode) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>((mode & ~static_cast<unsigned>(mask)) | (mode & 0600u));
}

bool WriteAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t done = ::write(fd, data, static_cast<size_t>(size));
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += done;
        size -= done;
    }
    return true;
}

} // namespace

bool StageFile(const QString& path, const QByteArray& data, unsigned mode, QString& tempName, QString* error) {
    QByteArray temp = QFile::encodeName(QFileInfo(path).absoluteFilePath()) + ".~XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        SetError(error, errno);
        return false;
    }
    bool ok = ::fchmod(fd, WithUmask(mode)) == 0 && WriteAll(fd, data.constData(), data.size()) && ::fsync(fd) == 0;
    int code = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlink(temp.constData());
        SetError(error, code);
        return false;
    }
    tempName = QFile::decodeName(temp);
    return true;
}

bool WriteFileAtomically(const QString& path, const QByteArray& data, unsigned mode, QString* error) {
    QString temp;
    if (!StageFile(path, data, mode, temp, error)) {
        return false;
    }
    if (!ReplaceFile(temp, path, error)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

int RemoveStaleTemporaryFiles(const QString& path) {
    const QFileInfo target(path);
    const QString prefix = target.fileName() + QStringLiteral(".~");
    const QDateTime settled = QDateTime::currentDateTime().addSecs(-60);
    int removed = 0;
    const QFileInfoList found =
        QDir(target.absolutePath()).entryInfoList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& info : found) {
        const QString tail = info.fileName().mid(prefix.size());
        const bool ours = std::all_of(tail.begin(), tail.end(), [](QChar c) {
            return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                   (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        });
        if (ours && !info.isSymLink() && info.lastModified() < settled && QFile::remove(info.absoluteFilePath())) {
            ++removed;
        }
    }
    return removed;
}

bool CreateFileWithMode(QFile& file, const QString& path, unsigned mode, QString* error) {
    const QByteArray name = QFile::encodeName(path);
    if (::unlink(name.constData()) != 0 && errno != ENOENT) {
        SetError(error, errno);
        return false;
    }
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        SetError(error, errno);
        return false;
    }
    // open(2) honours the umask; the mode asked for is the mode wanted.
    ::fchmod(fd, static_cast<mode_t>(mode));
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(name.constData());
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}

bool SyncToDisk(QFileDevice& file, QString* error) {
    if (!file.flush()) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    if (::fsync(file.handle()) != 0) {
        SetError(error, errno);
        return false;
    }
    return true;
}

bool ReplaceFile(const QString& from, const QString& to, QString* error) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        SetError(error, errno);
        return false;
    }
    SyncFolderOf(to);
    return true;
}

} // namespace platform
