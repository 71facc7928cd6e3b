#pragma once

#include "platform/Sockets.h"
#include "viewer/camera/CameraHost.h"
#include "viewer/camera/CameraWindowList.h"
#include "viewer/feed/FeedRegistry.h"
#include "viewer/mainwindow/CommandTable.h"
#include "viewer/storage/CameraList.h"
#include "viewer/storage/SettingsFile.h"

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QListWidgetItem;
class QMenu;
class QSplitter;
class QTimer;
class QToolButton;
class QTreeWidgetItem;
class QWidget;

namespace vexa {

class CabinetDrop;
class FocusCommands;
class InPlaceEditDelegate;
class MainFormMonitor;
class MonitorLink;
class MonitorPanel;
class TNListView;
class TNReportView;
class TCaptionBtn;
class TNTreeView;
class WindowGroup;
struct CameraRecord;

// The visible main window: it owns the working copy of the settings, the cabinet tree, the
// camera-window list and the one-second heartbeat that drives every fetch owner. The commands
// live in files of their own by concern (tree, camera list, camera and cabinet commands, menus,
// heartbeat, window group).
class TMainForm : public QMainWindow, public CameraHost {
    Q_OBJECT

public:
    // Modal windows and the outside world, replaceable so that tests can answer them.
    struct Hooks {
        // Shown modally on a first run, before the window appears.
        std::function<void()> showFirstRunNotice;
        // The Camera Properties dialog; true when confirmed.
        std::function<bool(CameraRecord&, const SettingsRecord&, QWidget*)> editCameraProperties;
        std::function<void(QWidget* owner)> showAbout;
        std::function<void(int context)> showHelp;
        std::function<void(const QString& address)> openInBrowser;
    };

    explicit TMainForm(Hooks hooks = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    SettingsRecord& Settings() { return settings_; }
    const SettingsRecord& Settings() const override { return settings_; }
    FeedRegistry& Feeds() override { return feeds_; }
    bool InTray() const;
    // A second start while the windows hide without a tray icon: see WindowGroup.
    bool RestoreHiddenWithoutTray();

    // The camera list file, answering with the live counters of open windows.
    const CameraList& Cameras() const { return cameras_; }
    const CameraWindowList& CameraWindows() const { return windows_; }

    // The monitor list registers itself here (nullptr: none). Not owned.
    void SetMonitorLink(MonitorLink* link) { monitor_ = link; }
    MonitorLink* Monitor() const { return monitor_; }

    // Writes the working copy, with the window's bounds and pane sizes, to the settings file.
    void SaveSettingsFile();

    // --- Heartbeat (MainFormHeartbeat.cpp) ---
    // One tick: stamps LastTick, then every open camera window in opening order, then every
    // monitor entry. Public so tests drive it without waiting for real seconds.
    void Timer1Timer();

    // --- Camera windows (MainFormCameraWindows.cpp) ---
    // Opens the camera's window, or brings its open one back. serverAddress: an address the
    // caller resolved (no lookup needed); picture: shown first instead of the start picture
    // (when not empty).
    void OpenCameraWindow(int camId, int delay, const platform::SockAddrIn* serverAddress, const CameraPicture& picture,
                          bool foreground);
    // A click on a desktop notice of the camera: leaves the tray (asking its password when set)
    // and brings the camera's window to the front, opening it when it is closed.
    void ShowCameraAsked(int camId);
    // CameraHost: stores the window's state into its record, hands its LastCrc to the monitor,
    // and releases it.
    void WindowClosed(TCameraForm& form) override;
    // The camera list item and the monitor entry of the camera take its new name.
    void UpdateCaptions(const CameraRecord& record);

    // --- CameraHost ---
    bool FindCamera(int camId, CameraRecord& record) override;
    bool StoreCamera(const CameraRecord& record) override;
    bool EditCamera(CameraRecord& record, QWidget* owner) override;
    void CameraRenamed(const CameraRecord& record) override { UpdateCaptions(record); }
    void ShowAbout(QWidget* owner) override;
    void ShowHelp(int context) override;
    // The window group (MainFormWindowGroup.cpp).
    void ShrinkToTray() override;
    void RestoreTopAll(TCameraForm& caller) override;
    void MinimizeAll() override;
    bool AllMinimized() const override;
    void LeaveAllMinimized() override;

    // --- Focus (MainFormMenus.cpp) ---
    // The list that had the keyboard focus last (the tree at first).
    FocusList FocusedList() const;

    // "E&xit": closes every window and ends the program; the settings are saved on the way out.
    void ExitClick();

    // The window group and the drops on the tree and the camera list (MainFormWindowGroup.cpp,
    // MainFormDrop.cpp).
    WindowGroup& Group() const { return *group_; }
    CabinetDrop& Drops() const { return *drop_; }

    // The camera of Properties and Website: the focused item of the focused list, or -1.
    std::int32_t CurrentCamera() const;

    // Refills the camera list from the file for the selected cabinet.
    void RefillCameraList();

    // The pre-order position of the selected cabinet, -1 when none is selected.
    int SelectedCabinet() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The monitor list's side of the window shares the window's commands and lists.
    friend class MainFormMonitor;

    // --- Commands (MainFormCameraCommands.cpp, MainFormCabinetCommands.cpp) ---
    void NewCameraClick();
    void PropertiesClick();
    void DeleteClick();
    void RenameClick();
    void NewCabinetClick();
    void OpenClick();
    void WebsiteClick();
    void TimeLapseClick();
    void MonitorClick();
    void ContentsClick();
    void QuickStartClick();
    void AboutClick();
    void OptionsClick();
    void ImportClick();
    void ShrinkToTrayClick();
    void CaptionBtn1Click(); // "Restore/top all"
    void CaptionBtn2Click(); // "Minimize all"

    // --- In-place edits accepted (MainFormTree.cpp, MainFormCameraList.cpp) ---
    void TreeEdited(QTreeWidgetItem* item);
    void ListVEdited(QListWidgetItem* item);

    // Controls; each one's object name is its member's name, which tests and help go by.
    QWidget* Panel1 = nullptr;
    TNTreeView* Tree = nullptr;
    QSplitter* Splitter3 = nullptr;
    TNListView* ListV = nullptr;
    QSplitter* Splitter1 = nullptr;
    MonitorPanel* Panel2 = nullptr;
    TNReportView* ListM = nullptr;
    QTimer* Timer1 = nullptr;
    TCaptionBtn* CaptionBtn1 = nullptr;
    TCaptionBtn* CaptionBtn2 = nullptr;

    QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *SpeedButton4 = nullptr,
                *SpeedButton6 = nullptr, *SpeedButton7 = nullptr, *SpeedButton8 = nullptr, *SpeedButton9 = nullptr,
                *SpeedButton10 = nullptr, *SpeedButton11 = nullptr;

    // Main menu.
    QAction *ShrinkToTray1 = nullptr, *NewCabinet1 = nullptr, *NewCamera1 = nullptr, *MDelete = nullptr,
            *Rename1 = nullptr, *Options1 = nullptr, *Import1 = nullptr, *Exit1 = nullptr;
    QAction *MMonitor = nullptr, *Open2 = nullptr, *MWebsite = nullptr, *Properties = nullptr;
    QAction *Contents1 = nullptr, *QuickStart1 = nullptr, *About1 = nullptr;
    // Pop-up menus of the tree and of the camera list.
    QMenu* TPopup = nullptr;
    QMenu* VPopup = nullptr;

    // Panes and sizes (MainFormPanes.cpp).
    void BuildPanes();
    void PlaceFromSettings();
    void SizeMonitorColumns();
    void FormResize();

    // Menus and toolbar (MainFormMenus.cpp).
    void BuildToolbar();
    void BuildMenus();
    void BuildPopups();
    void WatchFocus();
    void OpenFromCameraList();
    void SortCameraListSoon();

    void BuildWindowGroup();
    void BuildDrops();

    // Tree (MainFormTree.cpp).
    void LoadCabinetTree();
    bool SaveCabinets();

    // A rewrite of the camera list in which every dropped camera loses its monitor entry and
    // its window first, and its side-file extras once the list is written.
    bool RewriteCameras(const RewriteRule& rule);
    void ForgetExtras(const std::vector<std::int32_t>& camIds);
    void CloseCameraWindow(std::int32_t camId);
    void OpenCameras(const std::vector<std::int32_t>& camIds);
    void DeleteCameras();
    void DeleteCabinet();

    Hooks hooks_;
    SettingsRecord settings_;
    SettingsOrigin settingsOrigin_ = SettingsOrigin::File;
    FeedRegistry feeds_{settings_}; // outlives the windows that hold its feeds
    CameraList cameras_;
    CameraWindowList windows_;
    MonitorLink* monitor_ = nullptr;
    std::unique_ptr<MainFormMonitor> monitorList_; // the monitor list's side of the window
    InPlaceEditDelegate* treeEdits_ = nullptr;
    InPlaceEditDelegate* listEdits_ = nullptr;
    FocusCommands* focus_ = nullptr; // the commands that follow the focus
    WindowGroup* group_ = nullptr;
    CabinetDrop* drop_ = nullptr;
    bool shuttingDown_ = false;
    bool resizing_ = false;
};

} // namespace vexa
