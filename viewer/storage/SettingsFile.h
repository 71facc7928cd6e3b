#pragma once

#include "viewer/storage/SettingsRecord.h"

#include <QSize>
#include <QString>

class QObject;

namespace vexa {

// The settings of a first run; the main window is centred on a screen of `screen` size.
// Paths come from Paths().
SettingsRecord DefaultSettings(const QSize& screen);

enum class SettingsOrigin {
    File,       // read from the settings file
    FirstRun,   // no settings file: defaults; show the first-run notice and prepare the camera list
    Damaged,    // the file was read and is too short: defaults, already reported to the user; no
                // first-run notice, no camera-list preparation. The next save keeps the damaged
                // file as "<file>.bak" before it replaces it.
    Unreadable, // the file is there but cannot be read (no right to read, an I/O error, no
                // regular file): defaults, already reported; nothing is saved over it in this run
};

struct LoadedSettings {
    SettingsRecord settings;
    SettingsOrigin origin = SettingsOrigin::File;
};

// Reads the settings file (its first 1672 bytes), or makes the defaults. Never writes anything.
// LastTick is the current time in every case. A damaged or unreadable file is reported once,
// through a box owned by `owner`, in words that say which of the two it was.
LoadedSettings LoadSettings(const QString& path, const QSize& screen, QObject* owner = nullptr);

// Replaces the settings file with `settings` in one step (mode 0600). A plain tray password of
// an earlier version is protected first, in `settings` too. A failure is reported in the
// standard error box, owned by `owner`, and the old file stays as it was.
bool SaveSettings(const QString& path, SettingsRecord& settings, QObject* owner = nullptr);

// SaveSettings for the settings a LoadSettings of `path` gave with `origin`: nothing is written
// over a file that could not be read, and a damaged one is kept as "<path>.bak" (one backup,
// replaced by a later one) before it is replaced; then `origin` becomes File. False when
// nothing was written.
bool SaveLoadedSettings(const QString& path, SettingsRecord& settings, SettingsOrigin& origin,
                        QObject* owner = nullptr);

// Where SaveLoadedSettings keeps a damaged settings file.
QString DamagedSettingsBackup(const QString& path);

} // namespace vexa
