#pragma once

#include <QString>
#include <QStringList>

namespace installer {

// Names that setup writes and uninstall looks for; both programs must agree on them.

inline const QString kProductName = QStringLiteral("Vexaview 2.2");
inline const QString kUninstallKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");
inline const QString kShellFoldersKey =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
inline const QString kShortcutExtension = QStringLiteral(".desktop");
inline const QString kViewerProgram = QStringLiteral("Vexaview.exe");
inline const QString kUninstallProgram = QStringLiteral("UnInstall.exe");
// The application icon the launchers show; installed beside the viewer.
inline const QString kIconFile = QStringLiteral("vexaview.png");
inline const QString kShortcutComment = QStringLiteral("Webcam viewer");
inline const QString kShortcutCategories = QStringLiteral("AudioVideo;Video;");
// The applications menu's entry that starts the uninstaller sits beside the viewer's launcher:
// this word and the launcher's name.
inline const QString kUninstallEntryPrefix = QStringLiteral("Uninstall ");
inline const QString kUninstallEntryComment = QStringLiteral("Remove the webcam viewer");

// The files setup installs, in order: the viewer first, the uninstaller last.
inline const QStringList& InstallFiles() {
    static const QStringList files{
        QStringLiteral("Vexaview.exe"), QStringLiteral("ReadMe.txt"),   QStringLiteral("License.txt"),
        QStringLiteral("Vexaview.hlp"), QStringLiteral("vwAhooga.wav"), QStringLiteral("vwBuzzer.wav"),
        QStringLiteral("vwGong.wav"),   QStringLiteral("vwHorn.wav"),   QStringLiteral("vwMoo.wav"),
        QStringLiteral("zcamal.dat"),   QStringLiteral("zcamkl.dat"),   QStringLiteral("zcampl.dat"),
        QStringLiteral("zcamsl.dat"),   QStringLiteral("zutil.exe"),    QStringLiteral("UnInstall.exe"),
    };
    return files;
}

// What setup copies: the list above and the icon.
inline QStringList CopiedFiles() {
    return InstallFiles() + QStringList{kIconFile};
}

// The files uninstall deletes from the install folder, in order.
inline const QStringList& RemoveFiles() {
    static const QStringList files{
        QStringLiteral("Vexaview.exe"),
        QStringLiteral("ReadMe.txt"),
        QStringLiteral("License.txt"),
        QStringLiteral("Vexaview.hlp"),
        QStringLiteral("vwAhooga.wav"),
        QStringLiteral("vwBuzzer.wav"),
        QStringLiteral("vwGong.wav"),
        QStringLiteral("vwHorn.wav"),
        QStringLiteral("vwMoo.wav"),
        QStringLiteral("Vexaview.FTS"),
        QStringLiteral("Vexaview.GID"),
        QStringLiteral("zcamal.dat"),
        QStringLiteral("zcamkl.dat"),
        QStringLiteral("zcamdl.dat"),
        QStringLiteral("zcampl.dat"),
        QStringLiteral("zcamsl.dat"),
        QStringLiteral("zutil.exe"),
        QStringLiteral("UnInstall.exe"),
        kIconFile,
    };
    return files;
}

} // namespace installer
