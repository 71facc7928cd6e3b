// Creation and destruction of the main window, and the camera-record side of CameraHost.
#include "viewer/mainwindow/MainForm.h"

#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/gui/Metrics.h"
#include "viewer/camera/CameraForm.h"
#include "viewer/controls/NListView.h"
#include "viewer/controls/NReportView.h"
#include "viewer/controls/NTreeView.h"
#include "viewer/dialogs/AboutDlg.h"
#include "viewer/dialogs/AdultForm.h"
#include "viewer/dialogs/CamPropDlg.h"
#include "viewer/dialogs/HelpWindow.h"
#include "viewer/mainwindow/FocusCommands.h"
#include "viewer/mainwindow/InPlaceEditDelegate.h"
#include "viewer/mainwindow/MainFormGrids.h"
#include "viewer/mainwindow/MainFormMonitor.h"
#include "viewer/mainwindow/MonitorLink.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/SettingsFile.h"
#include "viewer/util/OpenInBrowser.h"
#include "viewer/util/TempName.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <initializer_list>

namespace vexa {
namespace {

QSize ScreenSize() {
    const platform::ScreenSize s = platform::PrimaryScreenSize();
    return {s.width, s.height};
}

void FillDefaultHooks(TMainForm::Hooks& hooks, QWidget* form) {
    if (!hooks.showFirstRunNotice) {
        hooks.showFirstRunNotice = &ShowFirstRunNotice;
    }
    if (!hooks.editCameraProperties) {
        hooks.editCameraProperties = &EditCameraProperties;
    }
    if (!hooks.showAbout) {
        hooks.showAbout = &ShowAboutBox;
    }
    if (!hooks.showHelp) {
        hooks.showHelp = [](int context) { vexa::ShowHelp(context); };
    }
    if (!hooks.openInBrowser) {
        hooks.openInBrowser = [form](const QString& address) { OpenInBrowser(address, form); };
    }
}

} // namespace

TMainForm::TMainForm(Hooks hooks, QWidget* parent)
    : QMainWindow(parent), hooks_(std::move(hooks)), cameras_(CameraList::AtPaths()) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Vexaview"));
    SetHelpContext(this, kHelpMainWindow);
    FillDefaultHooks(hooks_, this);
    cameras_.SetOpenCameraLookup(&windows_);
    grids_ = std::make_unique<MainFormGrids>(*this);
    reopenSession_ = SessionFile::AtPaths().Read().reopen;
    BuildPanes();
    BuildToolbar();
    BuildMenus();
    BuildPopups();
    WatchFocus();
    monitorList_ = std::make_unique<MainFormMonitor>(*this, *Panel2);
    SetMonitorLink(monitorList_.get());
    InstallHelpKey(this, [this](int context) { ShowHelp(context); });
    BuildWindowGroup();
    BuildDrops();

    LoadedSettings loaded = LoadSettings(Paths().SettingsFile, ScreenSize(), this);
    settings_ = std::move(loaded.settings);
    settingsOrigin_ = loaded.origin;
    if (loaded.origin == SettingsOrigin::FirstRun) {
        hooks_.showFirstRunNotice();
        PrepareShippedCameraList(cameras_, settings_);
    }

    LoadCabinetTree();
    cameras_.ReportIfDamaged(this);
    platform::SeedRandomFromClock();
    DeleteTempFiles();

    settings_.LastTick = platform::Now();

    PlaceFromSettings();
    Tree->setFocus();
    focus_->Entered(FocusList::Tree);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    Timer1->start();
}

TMainForm::~TMainForm() {
    shuttingDown_ = true;
    // The panes outlive this part of the window: what they report while they go (an edit box
    // committing as it loses the focus, the tree emptying) must not reach it.
    for (QObject* pane : std::initializer_list<QObject*>{Tree, ListV, ListM, treeEdits_, listEdits_}) {
        pane->disconnect(this);
        pane->removeEventFilter(this);
    }
    Timer1->stop();
    if (!sessionSaved_) {
        SaveSession();
    }
    // Each close hands the window's state back to its record and takes it off the list.
    while (!windows_.Windows().empty()) {
        TCameraForm* form = windows_.Windows().front();
        form->close();
        if (windows_.Find(form->CameraId()) == form) {
            // A close that did not come back through WindowClosed must not keep the loop going.
            break;
        }
    }
    while (!grids_->Windows().Windows().empty()) {
        grids_->Windows().Windows().front()->close();
    }
    // The windows let go of are released now, while the host they call still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (monitor_) {
        monitor_->RemoveAll();
    }
    DeleteTempFiles();
    SaveSettingsFile();
    CloseHelpWindow();
}

bool TMainForm::FindCamera(int camId, CameraRecord& record) {
    return cameras_.Find(camId, record);
}

bool TMainForm::StoreCamera(const CameraRecord& record) {
    return cameras_.Store(record);
}

bool TMainForm::EditCamera(CameraRecord& record, QWidget* owner) {
    return hooks_.editCameraProperties(record, settings_, owner ? owner : this);
}

void TMainForm::ShowAbout(QWidget* owner) {
    hooks_.showAbout(owner ? owner : this);
}

void TMainForm::ShowHelp(int context) {
    hooks_.showHelp(context);
}

void TMainForm::ExitClick() {
    close();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // Before the application closes the other windows on its way out.
    SaveSession();
    sessionSaved_ = true;
    event->accept();
    QCoreApplication::quit();
}

} // namespace vexa
