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
    File,     // read from the settings file
    FirstRun, // no settings file: defaults; show the first-run notice and prepare the camera list
    Damaged,  // the file exists but could not be read whole: defaults, already reported to the
              // user; no first-run notice, no camera-list preparation, and the damaged file stays
              // until the next Save
};

struct LoadedSettings {
    SettingsRecord settings;
    SettingsOrigin origin = SettingsOrigin::File;
};

// Reads the settings file (its first 1672 bytes), or makes the defaults. Never writes anything.
// LastTick is the current time in every case. A damaged file is reported once, through a box
// owned by `owner`.
LoadedSettings LoadSettings(const QString& path, const QSize& screen, QObject* owner = nullptr);

// Replaces the settings file with `settings` in one step (mode 0600). A plain tray password of
// an earlier version is protected first, in `settings` too. A failure is reported in the
// standard error box, owned by `owner`, and the old file stays as it was.
bool SaveSettings(const QString& path, SettingsRecord& settings, QObject* owner = nullptr);

} // namespace vexa
