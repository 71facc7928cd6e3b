#include "installer/uninstall/UninstallSteps.h"

#include "installer/FolderSlash.h"
#include "installer/InstallerNames.h"

#include "platform/DesktopEntry.h"
#include "platform/Registry.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFileInfo>

namespace installer {
namespace {

// Case is ignored for the letters A to Z only, as the registry compares its values.
bool EqualIgnoringAsciiCase(const QString& a, const QString& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        QChar x = a[i];
        QChar y = b[i];
        if (x >= QLatin1Char('A') && x <= QLatin1Char('Z')) {
            x = QChar(x.unicode() + 32);
        }
        if (y >= QLatin1Char('A') && y <= QLatin1Char('Z')) {
            y = QChar(y.unicode() + 32);
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

} // namespace

QString ReadShortcutTarget(const QString& path) {
    return platform::ReadDesktopEntryProgram(path);
}

bool NamesUninstaller(const QString& command, const QString& installFolder) {
    QString value = command;
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))) {
        value = value.mid(1, value.size() - 2);
    }
    return EqualIgnoringAsciiCase(value, installFolder + QStringLiteral("uninstall.exe"));
}

QStringList RemoveLaunchersIn(const QString& folder, const QStringList& programs, bool toTrash) {
    const QString dir = WithSlash(folder);
    QStringList removed;
    const QStringList names =
        QDir(dir).entryList({QStringLiteral("*") + kShortcutExtension}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QString path = dir + name;
        // The file system tells paths apart by case, so a launcher of another folder whose
        // name differs only in case is not ours.
        if (programs.contains(ReadShortcutTarget(path)) && platform::RemoveFileEntry(path, toTrash)) {
            removed << path;
        }
    }
    return removed;
}

UninstallOutcome PerformUninstall(const QString& installFolder, bool toTrash, UninstallObserver* observer) {
    UninstallOutcome outcome;
    const QStringList& files = RemoveFiles();
    // Each piece of work moves the bar when it is done, so the last one fills it.
    int pos = 0;
    const auto done = [&](int steps) {
        pos += steps;
        if (observer) {
            observer->progressed(pos);
        }
    };
    if (observer) {
        observer->started(static_cast<int>(files.size()) + 4, QStringLiteral("Removing files"));
    }
    for (const QString& name : files) {
        const QString path = installFolder + name;
        if (QFileInfo(path).isSymLink() || QFileInfo::exists(path)) {
            if (platform::RemoveFileEntry(path, toTrash)) {
                outcome.removedFiles << path;
            }
        }
        done(1);
    }
    platform::RemoveEmptyFolder(installFolder + QStringLiteral("pictures"));
    platform::RemoveEmptyFolder(installFolder + QStringLiteral("data"));
    outcome.folderRemoved = platform::RemoveEmptyFolder(installFolder);

    // The viewer's launchers and the menu's uninstall entry.
    const QStringList ours{installFolder + kViewerProgram, installFolder + kUninstallProgram};
    const QString programs =
        platform::RegReadString(platform::RegRoot::CurrentUser, kShellFoldersKey, QStringLiteral("Programs"))
            .value_or(QString());
    const QString desktop =
        platform::RegReadString(platform::RegRoot::CurrentUser, kShellFoldersKey, QStringLiteral("Desktop"))
            .value_or(QString());
    if (!programs.isEmpty()) {
        outcome.removedLaunchers << RemoveLaunchersIn(programs, ours, toTrash);
        done(1);
        if (!desktop.isEmpty()) {
            outcome.removedLaunchers << RemoveLaunchersIn(desktop, ours, toTrash);
        }
        done(1);
    } else {
        done(2);
    }

    if (platform::RegKeyExists(platform::RegRoot::LocalMachine, kUninstallKey)) {
        const QStringList keys = platform::RegSubkeyNames(platform::RegRoot::LocalMachine, kUninstallKey);
        for (const QString& key : keys) {
            const QString command = platform::RegReadString(platform::RegRoot::LocalMachine, kUninstallKey + key,
                                                            QStringLiteral("UninstallString"))
                                        .value_or(QString());
            if (NamesUninstaller(command, installFolder) &&
                platform::RegDeleteKey(platform::RegRoot::LocalMachine, kUninstallKey + key)) {
                outcome.removedKeys << key;
            }
        }
    }
    done(1);
    // The working copy removes its own file when the program ends.
    done(1);
    return outcome;
}

} // namespace installer
