#include "platform/Browser.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {
namespace {

// xdg-settings is a shell script that asks the desktop; a hung desktop must not hang the viewer.
constexpr int kSettingsTimeoutMs = 5000;

QString DefaultBrowserEntryId() {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-settings"));
    if (tool.isEmpty()) {
        return {};
    }
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(tool, {QStringLiteral("get"), QStringLiteral("default-web-browser")});
    if (!process.waitForFinished(kSettingsTimeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return {};
    }
    const QString id = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    if (!id.endsWith(QLatin1String(".desktop")) || id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('\n'))) {
        return {};
    }
    return id;
}

QStringList DataFolders() {
    QStringList folders;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty()) {
        home = QDir::homePath() + QStringLiteral("/.local/share");
    }
    folders << home;
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty()) {
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    }
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        folders << dir;
    }
    return folders;
}

// A desktop-file id is the path below "applications/" with "/" written as "-".
QString FindDesktopEntry(const QString& id) {
    for (const QString& folder : DataFolders()) {
        const QString applications = folder + QStringLiteral("/applications");
        const QString direct = applications + QLatin1Char('/') + id;
        if (QFileInfo(direct).isFile()) {
            return direct;
        }
        QDirIterator it(applications, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString relative = QDir(applications).relativeFilePath(path);
            relative.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (relative == id) {
                return path;
            }
        }
    }
    return {};
}

// The raw value of Exec= in the [Desktop Entry] group, with the string escapes resolved.
QString ReadExecValue(const QString& entryPath) {
    QFile file(entryPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || line.left(eq).trimmed() != QLatin1String("Exec")) {
            continue;
        }
        const QString raw = line.mid(eq + 1).trimmed();
        QString value;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] == QLatin1Char('\\') && i + 1 < raw.size()) {
                const QChar next = raw[++i];
                switch (next.unicode()) {
                case 's':
                    value += QLatin1Char(' ');
                    break;
                case 'n':
                    value += QLatin1Char('\n');
                    break;
                case 't':
                    value += QLatin1Char('\t');
                    break;
                case 'r':
                    value += QLatin1Char('\r');
                    break;
                case '\\':
                    value += QLatin1Char('\\');
                    break;
                default: // the quoting escapes (\" \` \$) are for the Exec rules below
                    value += QLatin1Char('\\');
                    value += next;
                    break;
                }
            } else {
                value += raw[i];
            }
        }
        return value;
    }
    return {};
}

QString ResolveProgram(const QString& program) {
    if (program.isEmpty()) {
        return {};
    }
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isAbsolute() && info.isFile() && info.isExecutable() ? program : QString();
    }
    return QStandardPaths::findExecutable(program);
}

} // namespace

QStringList DesktopExecArguments(const QString& execValue) {
    QStringList arguments;
    qsizetype i = 0;
    for (;;) {
        while (i < execValue.size() && execValue[i] == QLatin1Char(' ')) {
            ++i;
        }
        if (i >= execValue.size()) {
            return arguments;
        }
        QString argument;
        if (execValue[i] == QLatin1Char('"')) {
            bool closed = false;
            for (++i; i < execValue.size(); ++i) {
                const QChar c = execValue[i];
                if (c == QLatin1Char('"')) {
                    closed = true;
                    ++i;
                    break;
                }
                if (c == QLatin1Char('\\') && i + 1 < execValue.size()) {
                    const QChar next = execValue[i + 1];
                    if (next == QLatin1Char('"') || next == QLatin1Char('`') || next == QLatin1Char('$') ||
                        next == QLatin1Char('\\')) {
                        argument += next;
                        ++i;
                        continue;
                    }
                }
                argument += c;
            }
            if (!closed) {
                return {};
            }
        } else {
            for (; i < execValue.size() && execValue[i] != QLatin1Char(' '); ++i) {
                const QChar c = execValue[i];
                if (c == QLatin1Char('\\') && i + 1 < execValue.size()) {
                    argument += execValue[++i];
                } else {
                    argument += c;
                }
            }
        }
        arguments << argument;
    }
}

QString DesktopExecProgram(const QString& execValue) {
    const QStringList arguments = DesktopExecArguments(execValue);
    return arguments.isEmpty() ? QString() : arguments.front();
}

QString DesktopExecBrowser(const QString& execValue) {
    const QStringList arguments = DesktopExecArguments(execValue);
    qsizetype at = 0;
    // "env NAME=value ... program %u" (how snap packages start their browsers): the program after
    // the assignments is the browser. Given the address alone, env would run it as a command.
    if (at < arguments.size() && QFileInfo(arguments[at]).fileName() == QLatin1String("env")) {
        ++at;
        while (at < arguments.size() && arguments[at].contains(QLatin1Char('=')) &&
               !arguments[at].startsWith(QLatin1Char('-'))) {
            ++at;
        }
    }
    if (at >= arguments.size() || arguments[at].startsWith(QLatin1Char('-'))) {
        return {};
    }
    // Launchers need the rest of their line: a shell would run the address as a script, env or
    // flatpak as a command.
    static const QStringList kLaunchers = {QStringLiteral("env"),  QStringLiteral("sh"),     QStringLiteral("bash"),
                                           QStringLiteral("dash"), QStringLiteral("zsh"),    QStringLiteral("ksh"),
                                           QStringLiteral("csh"),  QStringLiteral("tcsh"),   QStringLiteral("fish"),
                                           QStringLiteral("snap"), QStringLiteral("flatpak")};
    if (kLaunchers.contains(QFileInfo(arguments[at]).fileName())) {
        return {};
    }
    return arguments[at];
}

QString FindDefaultBrowser() {
    const QString id = DefaultBrowserEntryId();
    if (!id.isEmpty()) {
        const QString entry = FindDesktopEntry(id);
        if (!entry.isEmpty()) {
            const QString program = ResolveProgram(DesktopExecBrowser(ReadExecValue(entry)));
            if (!program.isEmpty()) {
                return program;
            }
        }
    }
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

bool StartDetachedProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

void StartWatchedProgram(const QString& program, const QStringList& arguments, std::function<void()> failed) {
    std::vector<QByteArray> texts{QFile::encodeName(program)};
    for (const QString& argument : arguments) {
        texts.push_back(argument.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        failed();
        return;
    }
    std::thread([pid, failed = std::move(failed)] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) {
                return; // reaped elsewhere: nothing is known of its end
            }
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            return;
        }
        if (QCoreApplication* app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(app, failed, Qt::QueuedConnection);
        }
    }).detach();
}

} // namespace platform
