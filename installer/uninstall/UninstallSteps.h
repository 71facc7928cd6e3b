#pragma once

#include <QString>
#include <QStringList>

namespace installer {

// The removal of an installation, without windows.

class UninstallObserver {
public:
    virtual ~UninstallObserver() = default;
    virtual void started(int max, const QString& step) = 0;
    virtual void progressed(int pos) = 0;
};

struct UninstallOutcome {
    bool folderRemoved = false;
    QStringList removedFiles;
    QStringList removedLaunchers;
    QStringList removedKeys;
};

// Removes the listed files from `installFolder` (ending with "/"), then the "pictures" and
// "data" folders and the install folder if they are empty, the launchers in the menu and
// desktop folders that start this folder's viewer or uninstaller, and this folder's uninstall
// entries.
// Only entries of the list are touched; links are removed as links, never followed.
UninstallOutcome PerformUninstall(const QString& installFolder, bool toTrash, UninstallObserver* observer);

// Removes the launchers in `folder` (not its subfolders) that start one of `programs`.
QStringList RemoveLaunchersIn(const QString& folder, const QStringList& programs, bool toTrash);

// The program the launcher starts, or empty.
QString ReadShortcutTarget(const QString& path);

// Whether an uninstall command (quoted or not) names the uninstaller of `installFolder`.
bool NamesUninstaller(const QString& command, const QString& installFolder);

} // namespace installer
