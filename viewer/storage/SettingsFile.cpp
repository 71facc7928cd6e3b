#include "viewer/storage/SettingsFile.h"

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/RegularFile.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/FileErrorBox.h"
#include "viewer/storage/TrayPassword.h"

#include <QFile>
#include <QFileInfo>

namespace vexa {
namespace {

constexpr int kDefaultMainWidth = 385;
constexpr int kDefaultMainHeight = 369;

void Report(QObject* owner, const QString& text) {
    platform::ShowBox(owner, platform::AppCaption(), platform::MsgIcon::Warning, text);
}

void ReportDamaged(QObject* owner, const QString& path, qsizetype size) {
    Report(owner, QStringLiteral("The settings file \"%1\" is damaged (%2 of %3 bytes). Vexaview starts with the "
                                 "default settings; when they are next saved, the damaged file is kept as \"%4\" "
                                 "and replaced.")
                      .arg(path)
                      .arg(size)
                      .arg(SettingsRecord::kSize)
                      .arg(DamagedSettingsBackup(path)));
}

void ReportUnreadable(QObject* owner, const QString& path, const QString& reason) {
    Report(owner, QStringLiteral("The settings file \"%1\" cannot be read (%2). Vexaview starts with the default "
                                 "settings and leaves the file as it is: nothing is saved over it until the next "
                                 "start.")
                      .arg(path, reason));
}

} // namespace

SettingsRecord DefaultSettings(const QSize& screen) {
    SettingsRecord s;
    s.Alarm = false;
    s.AlarmName = Paths().AlarmDefault;
    s.Unused257.fill(1);
    s.FetchTimeout = 600;
    s.ConfirmDelete = true;
    s.MInterval = 300;
    s.StreamFps = 10;
    s.DefSaveDir = Paths().PicturesDir;
    s.MainTop = (screen.height() - kDefaultMainHeight) / 2;
    s.MainLeft = (screen.width() - kDefaultMainWidth) / 2;
    s.MainHeight = kDefaultMainHeight;
    s.MainWidth = kDefaultMainWidth;
    s.MonitorHeight = 141;
    s.TreeWidth = 171;
    s.OpeningGroup = 1;
    s.AutoSaveMaster = false;
    s.DASave = true;
    s.LastTick = platform::Now();
    s.TInterval = 60;
    s.SaveDate = false;
    s.SaveTime = false;
    s.IncludeNum = true;
    s.SaveNumReset = false;
    s.SaveFileDigits = 5;
    s.DThumbnail = false;
    s.DOriginal = true;
    s.DResizable = false;
    s.DMenu = true;
    s.DSpare = 1;
    s.DBrightness = false;
    s.DStatusLines = true;
    s.CIncludeMain = true;
    s.MinAllHide = false;
    s.MinAllNew = false;
    return s;
}

LoadedSettings LoadSettings(const QString& path, const QSize& screen, QObject* owner) {
    LoadedSettings result;
    result.settings = DefaultSettings(screen);
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        result.origin = SettingsOrigin::FirstRun;
        return result;
    }
    QFile file;
    QString reason;
    if (!platform::OpenRegularFile(file, path, QIODevice::ReadOnly, &reason)) {
        ReportUnreadable(owner, path, reason);
        result.origin = SettingsOrigin::Unreadable;
        return result;
    }
    const QByteArray bytes = file.read(SettingsRecord::kSize);
    if (file.error() != QFileDevice::NoError) {
        ReportUnreadable(owner, path, file.errorString());
        result.origin = SettingsOrigin::Unreadable;
        return result;
    }
    if (bytes.size() != static_cast<qsizetype>(SettingsRecord::kSize)) {
        ReportDamaged(owner, path, bytes.size());
        result.origin = SettingsOrigin::Damaged;
        return result;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    result.settings =
        SettingsRecord::FromBytes(std::span<const std::uint8_t, SettingsRecord::kSize>(data, SettingsRecord::kSize));
    result.settings.LastTick = platform::Now();
    result.origin = SettingsOrigin::File;
    return result;
}

bool SaveSettings(const QString& path, SettingsRecord& settings, QObject* owner) {
    settings.TrayPassword = ReprotectTrayPassword(settings.TrayPassword);
    const SettingsRecord::Bytes bytes = settings.ToBytes();
    QString reason;
    if (!platform::WriteFileAtomically(
            path, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
            platform::kPrivateFileMode, &reason)) {
        ShowCreateFileError(owner, path, reason);
        return false;
    }
    return true;
}

QString DamagedSettingsBackup(const QString& path) {
    return path + QStringLiteral(".bak");
}

bool SaveLoadedSettings(const QString& path, SettingsRecord& settings, SettingsOrigin& origin, QObject* owner) {
    if (origin == SettingsOrigin::Unreadable) {
        return false;
    }
    if (origin == SettingsOrigin::Damaged) {
        // A damaged file is far below the limit; anything else found there now is kept whole.
        const platform::FileRead damaged = platform::ReadRegularFile(path, 1 << 20);
        if (damaged.outcome == platform::ReadOutcome::Read) {
            QString reason;
            const QString backup = DamagedSettingsBackup(path);
            if (!platform::WriteFileAtomically(backup, damaged.bytes, platform::kPrivateFileMode, &reason)) {
                ShowCreateFileError(owner, backup, reason);
                return false;
            }
        } else if (damaged.outcome != platform::ReadOutcome::Missing) {
            return false;
        }
    }
    if (!SaveSettings(path, settings, owner)) {
        return false;
    }
    origin = SettingsOrigin::File;
    return true;
}

} // namespace vexa
