#pragma once

#include "viewer/camera/WindowSizing.h"
#include "viewer/dialogs/ChangeableWindow.h"
#include "viewer/feed/CameraFeed.h"
#include "viewer/feed/DecodeTarget.h"
#include "viewer/imaging/DisplaySize.h"
#include "viewer/imaging/ScreenPicture.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QTimer;

namespace vexa {

class CameraHost;
class CameraMenus;
class GammaControls;
class PictureBox;
class PictureSaves;
class StatusRows;
class ViewLayout;
enum class CameraCommand;
struct CameraRecord;

// One open camera: a view of the camera's feed, which refreshes the picture on the main
// window's ticks. The window shows every fetch of the feed in a status row, shows the picture at
// thumbnail, original or free size with a gamma control, and saves new pictures. A top-level
// window of its own; the main window's camera-window list owns it and releases it after
// WindowClosed.
//
// Its controls are private; each keeps its designer name as its object name, so that tests and
// the help find them. The concerns live in objects of their own: the menus with their paired
// checks (CameraMenus), the gamma panel (GammaControls), the parts in place and the window's
// bounds (ViewLayout), and where pictures are saved (PictureSaves).
class TCameraForm : public QWidget, public ChangeableWindow, public DecodeTarget {
    Q_OBJECT
public:
    explicit TCameraForm(CameraHost& host);
    ~TCameraForm() override;

    // --- Creation, called by the main window in this order ---
    // Copies the camera into the new window, before its layout exists: its feed, caption,
    // picture folder and number, view and Auto Save checks. The main window places the window
    // itself.
    void TakeCamera(const CameraRecord& record, bool saveNumReset);
    void InitLayout();
    // Shows a picture in the current view: the placeholder, one handed over by the monitor, or
    // a new one of the feed. False (and what was shown stays) when it does not decode.
    bool ShowPicture(CameraPicture picture);
    bool ShowPictureFile(const QString& fileName);
    void StartTimer(int delay);

    // --- Refresh cycle, driven by the main window ---
    // The camera's record changed (Properties, the camera list): every view of it starts over.
    void ApplyCamera(const CameraRecord& record, int delay);
    void StopFetches();
    void Tick();

    // The camera's feed (shared with the camera's other views).
    CameraFeed& Feed() const { return *feed_; }
    // The checksum of the last new picture (handed to the monitor on close); 0 when none came.
    std::uint32_t LastCrc() const { return feed_ ? feed_->LastCrc() : 0; }
    // The size of the picture in the view (empty before the first), and its JPEG bytes.
    PictureSize Picture() const { return viewSize_; }
    const QByteArray& PictureBytes() const { return shown_.jpeg; }
    // Whether a decoded copy of the picture is held: only from a new picture until a moment
    // after it was painted, and for a video frame, which has no bytes to decode again.
    bool HoldsDecodedPicture() const { return painted_ != nullptr || shown_.HoldsDecoded(); }

    // The status row of a fetch of this window (nullptr once it was dropped), its age label,
    // and the row of the camera's stream (nullptr when it has none).
    QLabel* StatusLabelOf(const THttpCli& fetch) const;
    QLabel* AgeLabelOf(const THttpCli& fetch) const;
    QLabel* SourceStatusLabel() const;

    // --- What the Options dialog's "Change All" does to an open window ---
    std::int32_t CameraId() const override { return CamID; }
    void ShowParts(bool menu, bool brightness, bool statusLines) override;
    void ShowAtSize(WindowSize size) override;
    void SetAutoSave(bool autoSave) override;
    void SetSaveFolder(const QString& folder) override;
    void Restart(CameraRecord record, int delay) override;

    // --- State handed back to the record when the window closes (the camera-window list
    // also reads the picture number and Auto Save from here while the window is open) ---
    void StoreStateInto(CameraRecord& record) const;

    // Outer bounds (client plus the virtual frame), as the camera record stores them; the
    // main window places the window and stores them in its session.
    int WinLeft() const { return x(); }
    int WinTop() const { return y(); }
    int WinWidth() const;
    int WinHeight() const;
    void SetWinBounds(int left, int top, int width, int height);

    // --- A new picture shown as it is decoded (the feed asks; CameraFormPicture.cpp) ---
    bool TakesDecode(PictureSize size) const override;
    Outcome DecodeAndShow(const QByteArray& jpeg, PictureSize size, QString& error) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Creation (CameraForm.cpp).
    void CopyCamera(const CameraRecord& record);
    int LabelHeight() const;
    int AgeLabelLeft() const;
    bool ShowsGamma() const;
    bool ShowsStatus() const;
    ShownParts Parts() const;
    FrameExtent Frame() const;
    int StatusPanelHeight() const;

    // Controls and the menus' commands (CameraFormControls.cpp).
    void BuildControls();
    void Run(CameraCommand command);

    // Commands (CameraFormCommands.cpp).
    void PSaveAsClick();
    void MHomepageClick();
    void PPropertiesClick();
    void PTimeLapseClick();
    void PExitClick();
    void PAutoSaveClick();

    // Secure cameras (CameraFormTrust.cpp): trust the certificate the last fetch refused;
    // follow moved pictures.
    void TrustChoicesChanged();
    void PTrustCertificateClick();
    void PFollowRedirectsClick();

    // Views and layout (CameraFormViews.cpp).
    void LayoutChildren();
    void FormResize();
    void ChangeHeightBy(int delta);
    void PThumbnailSizeClick();
    void POriginalSizeClick();
    void PResizableClick();
    void MMenuClick();
    void PBrightnessControlClick();
    void PStatusLinesClick();
    void ToggleViewPart(CameraCommand part, int height, const std::function<void(bool)>& setShown);

    // Picture and gamma (CameraFormPicture.cpp).
    void FitPicture();
    void FitWindow();
    void ApplyGamma();
    void PaintBoxOnPaint(QPainter& painter, const QRect& clip);
    void PaintShown(QPainter& painter, const QRect& clip);
    void PaintIncoming(QPainter& painter, const QRect& clip);
    void FillBeside(QPainter& painter, const QRect& clip, QSize painted);
    // What the view shows, as painted (made again from the bytes when it was let go) and as
    // Save As writes it.
    const ScreenPicture& Painted();
    RgbPicture Saved() const;
    void LetDecodedGo();
    void AskForViewSize();
    bool RowsStayForAWhile() const;

    // Refresh cycle (CameraFormFetches.cpp).
    void ConnectFeed();
    void StatusHeightChanged(int delta);
    void SetRowText(const THttpCli& fetch, const QString& text);
    void FeedTicked();
    void NewPicture(const CameraPicture& picture);
    void PRefreshNowClick();

    CameraHost& host_;
    std::int32_t CamID = 0;
    std::shared_ptr<CameraFeed> feed_;
    // The picture on screen. Its bytes are kept; its decoded copy and the painted one only until
    // a moment after painting, since the window's own buffer holds what is on screen.
    CameraPicture shown_;
    PictureSize fullSize_;  // upright, at its own size
    PictureSize viewSize_;  // in the view; empty before the first picture
    bool rescaled_ = false; // false: shown at its own size
    int shownGamma_ = 100;  // the gamma applied (the track bar may be on its way elsewhere)
    std::shared_ptr<const ScreenPicture> painted_;
    QTimer* letGo_ = nullptr;            // lets the decoded copies go a moment after the last paint
    platform::DateTime shownAtTick_ = 0; // the heartbeat's time when the picture came
    static constexpr int kKeepDecodedMs = 1000;
    bool Loading = false;      // a picture is being put in place: nothing is painted meanwhile
    bool Busy = false;         // the window changes its own size: the resize handler keeps away
    bool ClosedByMenu = false; // Close has reported the close already
    bool closed_ = false;
    // Status rows that come and go during a tick; the window follows once the tick is done.
    struct HeldRows {
        bool holding = false;
        bool changed = false;
        int delta = 0;
    };
    HeldRows rowsHeld_;
    // A new picture decoded as it is painted (DecodeAndShow): its bytes until the paint, what
    // the paint made of it, and the decoded picture when it could not be written in place.
    struct Incoming {
        const QByteArray* jpeg = nullptr;
        PictureSize size;
        bool painted = false;
        QString error;
        std::shared_ptr<const ScreenPicture> decoded;
    };
    Incoming incoming_;

    std::unique_ptr<CameraMenus> menus_;
    std::unique_ptr<GammaControls> gamma_;
    PictureBox* PaintBox = nullptr;
    QWidget* Panel2 = nullptr;
    QLabel* TimerStatus = nullptr;
    QLabel* ImageStatus = nullptr;
    std::unique_ptr<StatusRows> statusRows_;
    std::unique_ptr<ViewLayout> layout_;
    std::unique_ptr<PictureSaves> saves_;
};

} // namespace vexa
