#pragma once

#include "platform/Clock.h"
#include "viewer/camera/PictureSaveDialog.h"
#include "viewer/camera/WindowSizing.h"
#include "viewer/dialogs/ChangeableWindow.h"
#include "viewer/imaging/RgbPicture.h"
#include "viewer/net/FetchOwner.h"
#include "viewer/storage/CameraExtras.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMenuBar;
class QTimer;

namespace vexa {

class CameraHost;
class PictureBox;
class StatusRows;
class TCaptionBtn;
class TInsetButton;
class TNTrackBar;
struct CameraRecord;

// One open camera: refreshes its picture on the main window's ticks, shows every fetch in a
// status row, shows the picture at thumbnail, original or free size with a gamma control, and
// saves new pictures. A top-level window of its own; the main window's camera-window list
// owns it and releases it after WindowClosed.
//
// The window's If-Modified-Since value and server address cache are the fetch owner's
// LastKnownModified and AddressCache.
class TCameraForm : public QWidget, public FetchOwner, public ChangeableWindow {
    Q_OBJECT
public:
    explicit TCameraForm(CameraHost& host);
    ~TCameraForm() override;

    // --- Creation, called by the main window in this order ---
    // Copies the camera into the new window, before its layout exists: fields, picture number,
    // view and Auto Save checks, caption, and a fresh PictureFile. The main window places the
    // window itself.
    void TakeCamera(const CameraRecord& record, bool saveNumReset);
    void InitLayout();
    bool ShowPictureFile(const QString& fileName);
    void StartTimer(int delay);

    // --- Refresh cycle ---
    void ApplyCamera(const CameraRecord& record, int delay);
    void StopFetches();
    void Tick();
    void FetchNow();

    // The status row of a fetch of this window (nullptr once it was dropped).
    QLabel* StatusLabelOf(const THttpCli& fetch) const;
    QLabel* AgeLabelOf(const THttpCli& fetch) const;
    // Height of the status panel, also while it is hidden.
    int StatusPanelHeight() const;

    // --- Picture ---
    void FitPicture();
    void FitWindow();
    void ApplyGamma();

    // --- What the Options dialog's "Change All" does to an open window ---
    std::int32_t CameraId() const override { return CamID; }
    void ShowParts(bool menu, bool brightness, bool statusLines) override;
    void ShowAtSize(WindowSize size) override;
    void SetAutoSave(bool autoSave) override;
    void SetSaveFolder(const QString& folder) override;
    void Restart(CameraRecord record, int delay) override;

    // --- State handed back to the record when the window closes ---
    void StoreStateInto(CameraRecord& record) const;

    // Outer bounds (client plus the virtual frame), as the camera record stores them.
    int WinLeft() const { return x(); }
    int WinTop() const { return y(); }
    int WinWidth() const;
    int WinHeight() const;
    void SetWinBounds(int left, int top, int width, int height);

    // --- Handlers ---
    void PSaveAsClick();
    void Save1Click();
    void PRefreshNowClick();
    void PAutoSaveClick();
    void MHomepageClick();
    void PPropertiesClick();
    void PTimeLapseClick();
    void PExitClick();
    void PThumbnailSizeClick();
    void POriginalSizeClick();
    void PResizableClick();
    void MMenuClick();
    void PBrightnessControlClick();
    void PStatusLinesClick();
    void ShrinkToTray1Click();
    void CaptionBtn1Click();
    void CaptionBtn2Click();
    void MAboutClick();
    void MContentsClick();
    void ScrollBar1Change();
    void Timer1Timer();
    void InsetButton2Click();
    void InsetButton3Click();
    // Secure cameras: trust the certificate the last fetch refused; follow moved pictures.
    void PTrustCertificateClick();
    void PFollowRedirectsClick();

    // --- Fields ---
    std::int32_t CamID = 0;
    QString URL, UserID, Password;
    QString SaveDir, SaveName;
    std::uint16_t Interval = 60;
    std::int32_t SaveNum = 0;
    std::int32_t Elapsed = 0;
    platform::DateTime RefreshStart = 0;
    bool Running = true;
    platform::DateTime AgeOffset = kAgeNotMeasured;
    std::uint32_t LastCrc = 0;
    QString PictureFile;
    QString LastSaved;
    CameraExtras Extras;             // the pinned certificate and the redirect switch
    QByteArray UntrustedFingerprint; // the certificate the last fetch refused, until trusted
    bool UntrustedChanged = false;   // it replaced the pinned one
    RgbPicture Picture;
    RgbPicture Adjusted;
    bool Loading = false;
    bool Busy = false;
    bool ClosedByMenu = false;
    int MenuHeight = 0;
    int FrameWidth = 0;
    int FrameHeight = 0;

    // --- Controls (each control's object name is its member's name) ---
    QWidget* Panel1 = nullptr;
    PictureBox* PaintBox = nullptr;
    QWidget* Panel2 = nullptr;
    QLabel* TimerStatus = nullptr;
    QLabel* ImageStatus = nullptr;
    TInsetButton* BrightnessLockBtn = nullptr;
    TInsetButton* InsetButton2 = nullptr;
    TNTrackBar* BNTrackBar = nullptr;
    TInsetButton* InsetButton3 = nullptr;
    QLabel* Label1 = nullptr;
    TCaptionBtn* CaptionBtn1 = nullptr;
    TCaptionBtn* CaptionBtn2 = nullptr;
    PictureSaveDialog SaveDialog;
    QTimer* Timer1 = nullptr;

    QMenuBar* MainMenu = nullptr;
    QMenu* MCamera = nullptr;
    QMenu* MView = nullptr;
    QMenu* MHelp = nullptr;
    QAction *ShrinkToTray1 = nullptr, *MSaveAs = nullptr, *MRefreshNow = nullptr, *MAutoSave = nullptr,
            *MHomepage = nullptr, *MProperties = nullptr, *MTimeLapse = nullptr, *MTrustCertificate = nullptr,
            *MFollowRedirects = nullptr, *Close1 = nullptr;
    QAction *MThumbnailSize = nullptr, *MOriginalSize = nullptr, *MResizable = nullptr, *MMenu = nullptr,
            *MBrightnessControl = nullptr, *MStatusLines = nullptr;
    QAction *MContents = nullptr, *MAbout = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QAction *PSaveAs = nullptr, *PRefreshNow = nullptr, *PAutoSave = nullptr, *Website1 = nullptr,
            *PProperties = nullptr, *PTimeLapse = nullptr, *PTrustCertificate = nullptr, *PFollowRedirects = nullptr,
            *PExit = nullptr;
    QAction *PThumbnailSize = nullptr, *POriginalSize = nullptr, *PResizable = nullptr, *PMenu = nullptr,
            *PBrightnessControl = nullptr, *PStatusLines = nullptr;

protected:
    void FetchStateChanged(THttpCli& fetch) override;
    void FetchProgress(THttpCli& fetch) override;
    void FetchFinished(THttpCli& fetch) override;
    void FetchAborting(THttpCli& fetch) override;
    void FetchTimedOut(THttpCli& fetch) override;

    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Creation and metrics (CameraForm.cpp).
    void ReadMetrics();
    void CopyCamera(const CameraRecord& record);
    // Secure cameras (CameraFormTrust.cpp).
    void LoadExtras(int camId);
    void NoteRefusedCertificate(const THttpCli& fetch);
    static void SetBoth(QAction* popupItem, QAction* menuItem, bool checked);
    int LabelHeight() const;
    int MenuBarHeight() const;
    int AgeLabelLeft() const;
    bool ShowsMenu() const;
    bool ShowsGamma() const;
    bool ShowsStatus() const;
    ShownParts Parts() const;
    FrameExtent Frame() const;
    const RgbPicture& Shown() const;

    // Controls and menus (CameraFormControls.cpp).
    void BuildControls();
    void BuildMenus();
    void ConnectItem(QAction* item, void (TCameraForm::*handler)());

    // Views and layout (CameraFormViews.cpp).
    void LayoutChildren();
    void FormResize();
    void ApplySizePolicy();
    void ChangeHeightBy(int delta);
    void CheckSizeView(QAction* menuItem);
    void ToggleViewPart(QAction* popupItem, QAction* menuItem, int height, const std::function<void(bool)>& setShown);

    // Picture and gamma (CameraFormPicture.cpp).
    void PaintBoxOnPaint(QPainter& painter, const QRect& clip);
    void PlaceGammaControls(int trackBarWidth);

    // Refresh cycle (CameraFormFetches.cpp).
    void StatusHeightChanged(int delta);
    void SetRowText(THttpCli& fetch, const QString& text);
    // The next fetch starts `secondsLeft` ticks from the last one.
    void RestartCountdown(int secondsLeft);
    void ScheduleRetry();
    void SaveNewPicture(const THttpCli& fetch);

    CameraHost& host_;
    std::unique_ptr<StatusRows> statusRows_;
    QActionGroup* mainSizeGroup_ = nullptr;
    QActionGroup* popupSizeGroup_ = nullptr;
    bool closed_ = false;
};

} // namespace vexa
