// Shows one dialog of the viewer with sample values, for looking at it on a desktop:
//   dialogs_demo camprop|dirpick|options
// The result is printed when the dialog closes.
#include "platform/gui/WidgetMessageBox.h"
#include "viewer/dialogs/CamPropDlg.h"
#include "viewer/dialogs/DirPickDlg.h"
#include "viewer/dialogs/OptionsDlg.h"
#include "viewer/dialogs/OptionsHost.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CameraRecord.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace {

class DemoHost : public vexa::OptionsHost {
public:
    explicit DemoHost(const QString& dir)
        : list_(dir + QStringLiteral("/zcamsl.dat"), dir + QStringLiteral("/zcamtl.dat")) {}
    vexa::CameraList Cameras() const override { return list_; }
    std::vector<vexa::ChangeableWindow*> OpenCameraWindows() const override { return {}; }
    bool RestartMonitorEntry(const vexa::CameraRecord&, int) override { return false; }

private:
    vexa::CameraList list_;
};

vexa::SettingsRecord Settings(const QString& dir) {
    vexa::SettingsRecord s;
    s.ConfirmDelete = true;
    s.CIncludeMain = true;
    s.MInterval = 300;
    s.AlarmName = dir + QStringLiteral("/vwHorn.wav");
    s.OpeningGroup = 1;
    s.SaveFileDigits = 5;
    s.IncludeNum = true;
    s.DOriginal = true;
    s.DMenu = true;
    s.DStatusLines = true;
    s.TInterval = 60;
    s.DefSaveDir = dir + QStringLiteral("/Pictures/");
    s.DASave = true;
    return s;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::InstallWidgetMessageBox();
    QTemporaryDir dir;
    vexa::InitPaths(dir.path());
    QDir().mkpath(dir.filePath(QStringLiteral("Pictures/Harbour")));
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("camprop");
    vexa::SettingsRecord settings = Settings(dir.path());
    if (which == QLatin1String("dirpick")) {
        QString folder = dir.filePath(QStringLiteral("Pictures"));
        const bool ok = vexa::PickFolder(folder, nullptr);
        std::printf("%s %s\n", ok ? "OK" : "Cancel", qPrintable(folder));
    } else if (which == QLatin1String("options")) {
        DemoHost host(dir.path());
        const bool ok = vexa::EditOptions(settings, host, nullptr);
        std::printf("%s TInterval=%d MInterval=%d DefSaveDir=%s\n", ok ? "OK" : "Cancel", settings.TInterval,
                    settings.MInterval, qPrintable(settings.DefSaveDir));
    } else {
        vexa::CameraRecord record = vexa::NewCameraRecord(settings);
        record.Desc = QStringLiteral("Harbour");
        record.URL = QStringLiteral("http://127.0.0.1/harbour.jpg");
        record.SaveDir = dir.filePath(QStringLiteral("Pictures/Harbour/"));
        record.SaveName = QStringLiteral("harbour");
        record.Interval = 125;
        const bool ok = vexa::EditCameraProperties(record, settings, nullptr);
        std::printf("%s Desc=%s Interval=%d SaveDir=%s\n", ok ? "OK" : "Cancel", qPrintable(record.Desc),
                    record.Interval, qPrintable(record.SaveDir));
    }
    return 0;
}
