#include "viewer/storage/SettingsFile.h"

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/FileErrorBox.h"
#include "viewer/storage/TrayPassword.h"

#include <QFile>
#include <QFileInfo>

namespace vexa {
namespace {

constexpr int kDefaultMainWidth = 385;
constexpr int kDefaultMainHeight = 369;

void ReportDamaged(QObject* owner, const QString& path, const QString& reason) {
    platform::ShowBox(owner, platform::AppCaption(), platform::MsgIcon::Warning,
                      QStringLiteral("The settings file \"%1\" cannot be read (%2). Vexaview starts with the default "
                                     "settings; the file is replaced when the settings are next saved.")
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
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        result.settings = DefaultSettings(screen);
        result.origin = SettingsOrigin::FirstRun;
        return result;
    }
    QFile file(path);
    QString problem;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        const QByteArray bytes = file.read(SettingsRecord::kSize);
        if (bytes.size() == static_cast<qsizetype>(SettingsRecord::kSize)) {
            const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
            result.settings = SettingsRecord::FromBytes(
                std::span<const std::uint8_t, SettingsRecord::kSize>(data, SettingsRecord::kSize));
            result.settings.LastTick = platform::Now();
            result.origin = SettingsOrigin::File;
            return result;
        }
        problem = bytes.isEmpty() && file.error() != QFileDevice::NoError
                      ? file.errorString()
                      : QStringLiteral("%1 of %2 bytes").arg(bytes.size()).arg(SettingsRecord::kSize);
    }
    ReportDamaged(owner, path, problem);
    result.settings = DefaultSettings(screen);
    result.origin = SettingsOrigin::Damaged;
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

} // namespace vexa
