#pragma once

#include "platform/Clock.h"
#include "viewer/camera/PictureSaveDialog.h"
#include "viewer/camera/WindowSizing.h"
#include "viewer/dialogs/ChangeableWindow.h"
#include "viewer/feed/CameraFeed.h"
#include "viewer/imaging/DisplaySize.h"
#include "viewer/imaging/ScreenPicture.h"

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

// One open camera: a view of the camera's feed, which refreshes the picture on the main
// window's ticks. The window shows every fetch of the feed in a status row, shows the picture at
// thumbnail, original or free size with a gamma control, and saves new pictures. A top-level
// window of its own; the main window's camera-window list owns it and releases it after
// WindowClosed.
class TCameraForm : public QWidget, public ChangeableWindow {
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
    // Shows a picture in the current view: the placeholder, one handed over by the monitor, or
    // a new one of the feed. False (and what was shown stays) when it does not decode.
    bool ShowPicture(CameraPicture picture);
    bool ShowPictureFile(const QString& fileName);
    void StartTimer(int delay);

    // --- Refresh cycle ---
    void ApplyCamera(const CameraRecord& record, int delay);
    void StopFetches();
    void Tick();

    // The camera's feed (shared with the camera's other views).
    CameraFeed& Feed() const { return *feed_; }
    // The checksum of the last new picture; 0 when none came.
    std::uint32_t LastCrc() const { return feed_ ? feed_->LastCrc() : 0; }
    // The size of the picture in the view (empty before the first), and its JPEG bytes.
    PictureSize Picture() const { return viewSize_; }
    const QByteArray& PictureBytes() const { return shown_.jpeg; }
    // Whether a decoded copy of the picture is held: only from a new picture until it was
    // painted, and for a video frame, which has no bytes to decode again.
    bool HoldsDecodedPicture() const { return painted_ != nullptr || shown_.decoded != nullptr; }

    // The status row of a fetch of this window (nullptr once it was dropped).
    QLabel* StatusLabelOf(const THttpCli& fetch) const;
    QLabel* AgeLabelOf(const THttpCli& fetch) const;
    // The status row of the camera's stream (nullptr when it has none).
    QLabel* SourceStatusLabel() const;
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
    QString SaveDir, SaveName;
    std::int32_t SaveNum = 0;
    QString LastSaved;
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
    void TrustChoicesChanged();
    static void SetBoth(QAction* popupItem, QAction* menuItem, bool checked);
    int LabelHeight() const;
    int MenuBarHeight() const;
    int AgeLabelLeft() const;
    bool ShowsMenu() const;
    bool ShowsGamma() const;
    bool ShowsStatus() const;
    ShownParts Parts() const;
    FrameExtent Frame() const;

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

    // Picture (CameraFormPicture.cpp): what the view shows, as painted (made again from the
    // bytes when it was let go) and as Save As writes it.
    const ScreenPicture& Painted();
    RgbPicture Saved() const;
    void LetDecodedGo();

    // Refresh cycle (CameraFormFetches.cpp).
    void ConnectFeed();
    void StatusHeightChanged(int delta);
    void SetRowText(const THttpCli& fetch, const QString& text);
    void FeedTicked();
    void NewPicture(const CameraPicture& picture);
    void SaveNewPicture(const CameraPicture& picture);

    CameraHost& host_;
    std::shared_ptr<CameraFeed> feed_;
    // The picture on screen. Its bytes are kept; its decoded copy and the painted one only until
    // painted, since the window's own buffer holds what is on screen.
    CameraPicture shown_;
    PictureSize fullSize_;  // upright, at its own size
    PictureSize viewSize_;  // in the view; empty before the first picture
    bool rescaled_ = false; // false: shown at its own size
    int gamma_ = 100;       // the gamma applied (the track bar may be on its way elsewhere)
    std::shared_ptr<const ScreenPicture> painted_;
    QTimer* letGo_ = nullptr; // lets the decoded copies go a moment after the last paint
    static constexpr int kKeepDecodedMs = 1000;
    std::unique_ptr<StatusRows> statusRows_;
    QActionGroup* mainSizeGroup_ = nullptr;
    QActionGroup* popupSizeGroup_ = nullptr;
    bool closed_ = false;
};

} // namespace vexa
