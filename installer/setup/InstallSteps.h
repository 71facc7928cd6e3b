#pragma once

#include "installer/kit/ProblemKind.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace installer {

// The steps of an installation, without windows: the setup window drives them and shows
// their progress and problems.

inline constexpr const char* kProbeFile = "Q2U6E7N3M6A8R9K.he5";
inline constexpr quint64 kRequiredFreeBytes = 1500000;

// Whether anything (a file, a folder, a dangling link) has that name.
bool EntryExists(const QString& path);

// Creates, empty, the probe file in the folder and removes it again.
bool CanWriteInFolder(const QString& folder);

// The folder text made absolute against `currentFolder`, "." and ".." removed, a leading
// "~/" read as the home folder, ending with "/".
QString NormaliseFolder(const QString& text, const QString& currentFolder);

// Creates the folder level by level from the root. Folders that exist are passed; the last
// level must let us write into it. Returns false at the first level that fails.
bool MakeFolderLevels(const QString& folder);

// Copies a file to `target` (a link there is not followed), keeping the source's permission
// bits. A target that cannot be written completely is removed again.
bool CopyOneFile(const QString& source, const QString& target, QString* error = nullptr);

struct InstallRequest {
    QString folderText;
    QString shortcutText;
    bool startMenu = true;
    bool desktop = true;
};

struct InstallEnvironment {
    QString sourceFolder;  // the folder setup runs from, ending with "/"
    QString currentFolder; // relative folder names are read against it
    // Free bytes for the file system of a folder; nullopt when it cannot be read.
    std::function<std::optional<quint64>(const QString&)> freeSpace;
};

// What the window shows while the steps run.
class InstallObserver {
public:
    virtual ~InstallObserver() = default;
    virtual void copyStarted(int max, const QString& step) = 0;
    virtual void progressed(int pos) = 0;
    virtual void stepChanged(const QString& step) = 0;
};

struct InstallOutcome {
    bool installed = false;
    bool copyFailed = false; // the problem came while the progress window was up
    ProblemKind problem = ProblemKind::CannotCreateFolder;
    QString detail;
    QString folder;            // the normalised folder
    QString viewerPath;        // shown by the finished window
    QStringList launchers;     // the viewer's desktop entries written
    QString uninstallLauncher; // the menu's entry that starts the uninstaller, when written
    QString uninstallKey;      // name of the uninstall entry's key
    QString fatalError;        // the uninstall entry could not be written
};

InstallOutcome PerformInstall(const InstallRequest& request, const InstallEnvironment& environment,
                              InstallObserver* observer);

// The launcher file name for a shortcut name ("/" cannot be part of a file name).
QString LauncherFileName(const QString& name);

} // namespace installer
