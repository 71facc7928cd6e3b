#include "installer/setup/InstallSteps.h"

#include "installer/FolderSlash.h"
#include "installer/InstallerNames.h"

#include "platform/DesktopEntry.h"
#include "platform/FreeSpace.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace installer {
namespace {

QString ErrnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

void Report(const QString& text) {
    std::fprintf(stderr, "setup: %s\n", qPrintable(text));
}

} // namespace

bool EntryExists(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool CanWriteInFolder(const QString& folder) {
    const QByteArray probe = QFile::encodeName(folder + QString::fromLatin1(kProbeFile));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

QString NormaliseFolder(const QString& text, const QString& currentFolder) {
    QString folder = text;
    if (folder == QStringLiteral("~") || folder.startsWith(QStringLiteral("~/"))) {
        folder = QDir::homePath() + folder.mid(1);
    }
    if (!QDir::isAbsolutePath(folder)) {
        folder = currentFolder + QLatin1Char('/') + folder;
    }
    return WithSlash(QDir::cleanPath(folder));
}

bool MakeFolderLevels(const QString& folder) {
    for (qsizetype i = 0; i < folder.size(); ++i) {
        if (folder[i] != QLatin1Char('/')) {
            continue;
        }
        const QString level = folder.left(i + 1);
        const bool last = i + 1 == folder.size();
        struct stat info {};
        const QByteArray name = QFile::encodeName(level);
        const bool isFolder = ::stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode);
        // Folders above the target are usually the system's or the user's and need not be
        // writable; only the target must take our files.
        if (isFolder && (!last || CanWriteInFolder(level))) {
            continue;
        }
        if (::mkdir(name.constData(), 0755) != 0) {
            return false;
        }
    }
    return true;
}

bool CopyOneFile(const QString& source, const QString& target, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    Fd in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (in.get() < 0 || ::fstat(in.get(), &info) != 0) {
        return fail(ErrnoText());
    }
    if (!S_ISREG(info.st_mode)) {
        return fail(QStringLiteral("not a file"));
    }
    const QByteArray targetName = QFile::encodeName(target);
    Fd out(::open(targetName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                  (info.st_mode & 0777) | 0600));
    if (out.get() < 0) {
        return fail(ErrnoText());
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 || (got > 0 && !WriteAll(out.get(), buffer, static_cast<size_t>(got)))) {
            const QString why = ErrnoText();
            ::unlink(targetName.constData());
            return fail(why);
        }
        if (got == 0) {
            break;
        }
    }
    ::fchmod(out.get(), (info.st_mode & 0777) | 0600);
    if (::close(out.release()) != 0) {
        const QString why = ErrnoText();
        ::unlink(targetName.constData());
        return fail(why);
    }
    return true;
}

QString LauncherFileName(const QString& name) {
    QString file = name;
    file.replace(QLatin1Char('/'), QLatin1Char('-'));
    return file + kShortcutExtension;
}

InstallOutcome PerformInstall(const InstallRequest& request, const InstallEnvironment& environment,
                              InstallObserver* observer) {
    InstallOutcome outcome;
    const auto problem = [&](ProblemKind kind, const QString& detail) {
        outcome.problem = kind;
        outcome.detail = detail;
        return outcome;
    };
    const QString folder = NormaliseFolder(request.folderText, environment.currentFolder);
    outcome.folder = folder;

    if (!MakeFolderLevels(folder)) {
        return problem(ProblemKind::CannotCreateFolder, folder);
    }
    const auto free = environment.freeSpace ? environment.freeSpace(folder) : platform::FreeBytesAt(folder);
    if (!free || *free < kRequiredFreeBytes) {
        return problem(ProblemKind::NotEnoughSpace, platform::MountPointOf(folder));
    }
    for (const QString& name : CopiedFiles()) {
        if (EntryExists(folder + name)) {
            return problem(ProblemKind::ExistingCopy, folder);
        }
    }
    const QString source = environment.sourceFolder;
    for (const QString& name : CopiedFiles()) {
        if (!QFileInfo(source + name).isFile()) {
            return problem(ProblemKind::CannotFindFile, source + name);
        }
    }

    const QStringList files = CopiedFiles();
    if (observer) {
        observer->copyStarted(static_cast<int>(files.size()), QStringLiteral("Copying files"));
    }
    for (qsizetype k = 0; k < files.size(); ++k) {
        QString error;
        if (!CopyOneFile(source + files[k], folder + files[k], &error)) {
            Report(QStringLiteral("cannot copy %1 to %2: %3").arg(source + files[k], folder, error));
            outcome.copyFailed = true;
            return problem(ProblemKind::CannotCopyFile, source + files[k]);
        }
        if (observer) {
            observer->progressed(static_cast<int>(k + 1));
        }
    }

    const QString viewer = folder + InstallFiles().first();
    if (request.startMenu || request.desktop) {
        if (observer) {
            observer->stepChanged(QStringLiteral("Creating shortcuts"));
        }
        QString programs =
            platform::RegReadString(platform::RegRoot::CurrentUser, kShellFoldersKey, QStringLiteral("Programs"))
                .value_or(QString());
        QString desktop =
            platform::RegReadString(platform::RegRoot::CurrentUser, kShellFoldersKey, QStringLiteral("Desktop"))
                .value_or(QString());
        if (!programs.isEmpty()) {
            programs = WithSlash(programs);
            if (!desktop.isEmpty()) {
                desktop = WithSlash(desktop);
            }
            const QString text = request.shortcutText.isEmpty() ? kProductName : request.shortcutText;
            QString name = text;
            int n = 2;
            const auto takenInMenu = [&](const QString& candidate) {
                return EntryExists(programs + LauncherFileName(candidate)) ||
                       (request.startMenu &&
                        EntryExists(programs + LauncherFileName(kUninstallEntryPrefix + candidate)));
            };
            while (takenInMenu(name)) {
                name = text + QStringLiteral(" %1").arg(n++);
            }
            while (!desktop.isEmpty() && EntryExists(desktop + LauncherFileName(name))) {
                name = text + QStringLiteral(" %1").arg(n++);
            }
            const platform::DesktopEntry entry{name, kShortcutComment, viewer, folder + kIconFile, kShortcutCategories};
            const auto write = [&](const QString& where, const platform::DesktopEntry& written) {
                QString error;
                QDir().mkpath(where);
                const QString path = where + LauncherFileName(written.name);
                if (platform::WriteDesktopEntry(path, written, &error)) {
                    return path;
                }
                Report(QStringLiteral("cannot write the launcher in %1: %2").arg(where, error));
                return QString();
            };
            if (request.startMenu) {
                if (const QString path = write(programs, entry); !path.isEmpty()) {
                    outcome.launchers << path;
                }
                const platform::DesktopEntry uninstaller{kUninstallEntryPrefix + name, kUninstallEntryComment,
                                                         folder + kUninstallProgram, folder + kIconFile,
                                                         kShortcutCategories};
                outcome.uninstallLauncher = write(programs, uninstaller);
            }
            // Without a desktop folder there is nowhere to put the desktop launcher.
            if (request.desktop && !desktop.isEmpty()) {
                if (const QString path = write(desktop, entry); !path.isEmpty()) {
                    outcome.launchers << path;
                }
            }
        }
    }

    QString keyName = kProductName;
    for (int n = 2; platform::RegKeyExists(platform::RegRoot::LocalMachine, kUninstallKey + keyName); ++n) {
        keyName = kProductName + QStringLiteral(" %1").arg(n);
    }
    QString error;
    const QString key = kUninstallKey + keyName;
    if (!platform::RegWriteString(platform::RegRoot::LocalMachine, key, QStringLiteral("DisplayName"), kProductName,
                                  &error) ||
        !platform::RegWriteString(platform::RegRoot::LocalMachine, key, QStringLiteral("UninstallString"),
                                  QLatin1Char('"') + folder + InstallFiles().last() + QLatin1Char('"'), &error)) {
        outcome.fatalError = QStringLiteral("Cannot write the uninstall entry %1: %2").arg(keyName, error);
        return outcome;
    }
    outcome.uninstallKey = keyName;
    outcome.viewerPath = viewer;
    outcome.installed = true;
    return outcome;
}

} // namespace installer
