#include "viewer/camera/CameraForm.h"

#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/gui/Metrics.h"
#include "viewer/camera/CameraHost.h"
#include "viewer/camera/CameraStatusText.h"
#include "viewer/camera/PictureBox.h"
#include "viewer/camera/StepGlyphs.h"
#include "viewer/controls/CaptionBtn.h"
#include "viewer/controls/InsetButton.h"
#include "viewer/controls/NTrackBar.h"
#include "viewer/imaging/AutoSave.h"
#include "viewer/imaging/DisplaySize.h"
#include "viewer/imaging/FileTime.h"
#include "viewer/imaging/Gamma.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/imaging/QImageConvert.h"
#include "viewer/imaging/ScalePicture.h"
#include "viewer/net/FetchOwner.h"
#include "viewer/net/HttpCli.h"
#include "viewer/storage/CameraRecord.h"
#include "viewer/storage/SettingsRecord.h"
#include "viewer/util/DateTime.h"
#include "viewer/util/FileCrc.h"
#include "viewer/util/OpenInBrowser.h"
#include "viewer/util/TempName.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <cmath>

namespace vexa {

namespace {

constexpr int kGammaPanelHeight = 21;
constexpr int kRetrySeconds = 5;
constexpr int kHelpContents = 100;
constexpr int kCaptionMax = 50;

// Keeps the window state (normal, minimized, maximized) across a change of the window's own
// height, and the picture area out of the resize handler meanwhile.
class SelfResize {
public:
    explicit SelfResize(TCameraForm& form) : form_(form), wasBusy_(form.Busy), state_(form.windowState()) {
        form_.Busy = true;
        form_.setUpdatesEnabled(false);
    }
    ~SelfResize() {
        form_.setUpdatesEnabled(true);
        if (form_.windowState() != state_) {
            form_.setWindowState(state_);
        }
        form_.Busy = wasBusy_;
    }
    SelfResize(const SelfResize&) = delete;
    SelfResize& operator=(const SelfResize&) = delete;

private:
    TCameraForm& form_;
    bool wasBusy_;
    Qt::WindowStates state_;
};

void SetBoth(QAction* a, QAction* b, bool checked) {
    a->setChecked(checked);
    b->setChecked(checked);
}

} // namespace

TCameraForm::TCameraForm(CameraHost& host) : QWidget(nullptr), FetchOwner(Kind::CameraWindow), host_(host) {
    // System menu and minimize button, no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The form's small 8-point font (11 pixels at 96 dpi), so the status rows keep their columns.
    QFont small = font();
    small.setPixelSize(platform::ScaleToScreen(11, this));
    setFont(small);
    // InitLayout reads these again; the main window places the window before that.
    FrameWidth = 2 * platform::SystemMetric(platform::Metric::CxFrame);
    FrameHeight =
        2 * platform::SystemMetric(platform::Metric::CyFrame) + platform::SystemMetric(platform::Metric::CyCaption) + 1;
    BuildControls();
    BuildMenus();
    MenuHeight = MenuBarHeight();
    SaveDialog.InitialDir = QDir::currentPath();
    AgeOffset = kAgeNotMeasured;
    LastKnownModified = 0;
    LastCrc = 0;
    AddressCache = platform::SockAddrIn{};
    Running = true;
    ClosedByMenu = false;
}

TCameraForm::~TCameraForm() {
    Busy = true;
    CloseAllFetches();
}

void TCameraForm::BuildControls() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    Panel1->hide();

    BrightnessLockBtn = new TInsetButton(Panel1);
    BrightnessLockBtn->setObjectName(QStringLiteral("BrightnessLockBtn"));
    BrightnessLockBtn->setToggle(true);
    BrightnessLockBtn->setGlyph(LockGlyph());
    BrightnessLockBtn->setShowFocus(false);
    BrightnessLockBtn->setTabStop(false);
    BrightnessLockBtn->setToolTip(QStringLiteral("Use same gamma setting for next image."));
    BrightnessLockBtn->setGeometry(2, 2, 18, 18);

    InsetButton2 = new TInsetButton(Panel1);
    InsetButton2->setObjectName(QStringLiteral("InsetButton2"));
    InsetButton2->setGlyph(StepGlyph(StepDirection::Left));
    InsetButton2->setRepeatClick(true);
    InsetButton2->setShowFocus(false);
    InsetButton2->setTabStop(false);
    InsetButton2->setGeometry(22, 2, 18, 18);
    connect(InsetButton2, &TInsetButton::OnClick, this, &TCameraForm::InsetButton2Click);

    BNTrackBar = new TNTrackBar(Panel1);
    BNTrackBar->setObjectName(QStringLiteral("BNTrackBar"));
    BNTrackBar->setMax(kGammaMax);
    BNTrackBar->setMin(kGammaMin);
    BNTrackBar->setPosition(kGammaNeutral);
    BNTrackBar->setGeometry(42, 3, 100, 16);
    connect(BNTrackBar, &TNTrackBar::OnChange, this, &TCameraForm::ScrollBar1Change);

    InsetButton3 = new TInsetButton(Panel1);
    InsetButton3->setObjectName(QStringLiteral("InsetButton3"));
    InsetButton3->setGlyph(StepGlyph(StepDirection::Right));
    InsetButton3->setRepeatClick(true);
    InsetButton3->setShowFocus(false);
    InsetButton3->setTabStop(false);
    InsetButton3->setGeometry(144, 2, 18, 18);
    connect(InsetButton3, &TInsetButton::OnClick, this, &TCameraForm::InsetButton3Click);

    Label1 = new QLabel(GammaText(kGammaNeutral), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(166, 2, 30, 18);

    PaintBox = new PictureBox(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->OnPaint = [this](QPainter& painter, const QRect& clip) { PaintBoxOnPaint(painter, clip); };

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAutoFillBackground(true);
    Panel2->hide();

    TimerStatus = new QLabel(Panel2);
    TimerStatus->setObjectName(QStringLiteral("TimerStatus"));
    ImageStatus = new QLabel(Panel2);
    ImageStatus->setObjectName(QStringLiteral("ImageStatus"));
    labelHeight_ = LabelHeight();
    TimerStatus->move(3, 2);
    ImageStatus->move(AgeLabelLeft(), 2);
    panel2Height_ = 2 * labelHeight_ + 4;

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TCameraForm::Timer1Timer);

    CaptionBtn1 = new TCaptionBtn(this);
    CaptionBtn1->setObjectName(QStringLiteral("CaptionBtn1"));
    CaptionBtn1->setGlyph(QChar('2'));
    CaptionBtn1->setHint(QStringLiteral("Restore/top all"));
    CaptionBtn1->setOffsetLeft(1);
    CaptionBtn1->setOffsetTop(0);
    CaptionBtn1->setShowHint(true);
    connect(CaptionBtn1, &TCaptionBtn::OnClick, this, &TCameraForm::CaptionBtn1Click);

    CaptionBtn2 = new TCaptionBtn(this);
    CaptionBtn2->setObjectName(QStringLiteral("CaptionBtn2"));
    CaptionBtn2->setGlyph(QChar('0'));
    CaptionBtn2->setHint(QStringLiteral("Minimize all"));
    CaptionBtn2->setGap(1);
    CaptionBtn2->setOffsetLeft(1);
    CaptionBtn2->setOffsetTop(-1);
    CaptionBtn2->setShowHint(true);
    connect(CaptionBtn2, &TCaptionBtn::OnClick, this, &TCameraForm::CaptionBtn2Click);
}

void TCameraForm::ConnectItem(QAction* item, void (TCameraForm::*handler)()) {
    // Qt flips a check before the handler runs; the handlers decide from the state before the
    // click and set both twins themselves, so the flip is undone first.
    connect(item, &QAction::triggered, this, [this, item, handler](bool) {
        const bool fromPopup = item->parent() == PopupMenu1;
        const std::array<std::pair<QAction*, QAction*>, 7> twins{{{PAutoSave, MAutoSave},
                                                                  {PThumbnailSize, MThumbnailSize},
                                                                  {POriginalSize, MOriginalSize},
                                                                  {PResizable, MResizable},
                                                                  {PMenu, MMenu},
                                                                  {PBrightnessControl, MBrightnessControl},
                                                                  {PStatusLines, MStatusLines}}};
        for (const auto& [p, m] : twins) {
            if (fromPopup) {
                p->setChecked(m->isChecked());
            } else {
                m->setChecked(p->isChecked());
            }
        }
        (this->*handler)();
    });
}

void TCameraForm::BuildMenus() {
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    MainMenu->setNativeMenuBar(false);

    auto item = [this](QMenu* menu, const char* name, const QString& caption, void (TCameraForm::*handler)(),
                       bool checkable = false) {
        QAction* action = new QAction(caption, menu);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(checkable);
        menu->addAction(action);
        if (handler) {
            ConnectItem(action, handler);
        }
        return action;
    };

    MCamera = new QMenu(QStringLiteral("&Camera"), this);
    MCamera->setObjectName(QStringLiteral("MCamera"));
    ShrinkToTray1 = item(MCamera, "ShrinkToTray1", QStringLiteral("&Shrink To Tray"), &TCameraForm::ShrinkToTray1Click);
    ShrinkToTray1->setShortcut(QKeySequence(Qt::Key_F12));
    ShrinkToTray1->setShortcutContext(Qt::WindowShortcut);
    MCamera->addSeparator();
    MSaveAs = item(MCamera, "MSaveAs", QStringLiteral("Save &As..."), &TCameraForm::PSaveAsClick);
    MRefreshNow = item(MCamera, "MRefreshNow", QStringLiteral("&Refresh Now"), &TCameraForm::PRefreshNowClick);
    MCamera->addSeparator();
    MAutoSave = item(MCamera, "MAutoSave", QStringLiteral("A&uto Save"), &TCameraForm::PAutoSaveClick, true);
    MHomepage = item(MCamera, "MHomepage", QStringLiteral("&Website"), &TCameraForm::MHomepageClick);
    MProperties = item(MCamera, "MProperties", QStringLiteral("&Properties..."), &TCameraForm::PPropertiesClick);
    MCamera->addSeparator();
    Close1 = item(MCamera, "Close1", QStringLiteral("&Close"), &TCameraForm::PExitClick);

    MView = new QMenu(QStringLiteral("&View"), this);
    MView->setObjectName(QStringLiteral("MView"));
    MThumbnailSize =
        item(MView, "MThumbnailSize", QStringLiteral("&Thumbnail Size"), &TCameraForm::PThumbnailSizeClick, true);
    MOriginalSize =
        item(MView, "MOriginalSize", QStringLiteral("&Original Size"), &TCameraForm::POriginalSizeClick, true);
    MResizable = item(MView, "MResizable", QStringLiteral("&Resizable"), &TCameraForm::PResizableClick, true);
    MView->addSeparator();
    MMenu = item(MView, "MMenu", QStringLiteral("&Menu"), &TCameraForm::MMenuClick, true);
    MBrightnessControl = item(MView, "MBrightnessControl", QStringLiteral("&Gamma Control"),
                              &TCameraForm::PBrightnessControlClick, true);
    MStatusLines = item(MView, "MStatusLines", QStringLiteral("&Status Lines"), &TCameraForm::PStatusLinesClick, true);

    MHelp = new QMenu(QStringLiteral("&Help"), this);
    MHelp->setObjectName(QStringLiteral("MHelp"));
    MContents = item(MHelp, "MContents", QStringLiteral("&Contents"), &TCameraForm::MContentsClick);
    MAbout = item(MHelp, "MAbout", QStringLiteral("&About"), &TCameraForm::MAboutClick);

    MainMenu->addMenu(MCamera);
    MainMenu->addMenu(MView);
    MainMenu->addMenu(MHelp);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PSaveAs = item(PopupMenu1, "PSaveAs", QStringLiteral("Save &As..."), &TCameraForm::PSaveAsClick);
    PRefreshNow = item(PopupMenu1, "PRefreshNow", QStringLiteral("&Refresh Now"), &TCameraForm::PRefreshNowClick);
    PAutoSave = item(PopupMenu1, "PAutoSave", QStringLiteral("A&uto Save"), &TCameraForm::PAutoSaveClick, true);
    Website1 = item(PopupMenu1, "Website1", QStringLiteral("&Website"), &TCameraForm::MHomepageClick);
    PProperties = item(PopupMenu1, "PProperties", QStringLiteral("&Properties..."), &TCameraForm::PPropertiesClick);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N2"));
    PExit = item(PopupMenu1, "PExit", QStringLiteral("&Close"), &TCameraForm::PExitClick);
    // The second column of the old two-column menu follows a separator here.
    PopupMenu1->addSeparator();
    PThumbnailSize =
        item(PopupMenu1, "PThumbnailSize", QStringLiteral("&Thumbnail Size"), &TCameraForm::PThumbnailSizeClick, true);
    POriginalSize =
        item(PopupMenu1, "POriginalSize", QStringLiteral("&Original Size"), &TCameraForm::POriginalSizeClick, true);
    PResizable = item(PopupMenu1, "PResizable", QStringLiteral("R&esizable"), &TCameraForm::PResizableClick, true);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N7"));
    PMenu = item(PopupMenu1, "PMenu", QStringLiteral("&Menu"), &TCameraForm::MMenuClick, true);
    PBrightnessControl = item(PopupMenu1, "PBrightnessControl", QStringLiteral("&Gamma Control"),
                              &TCameraForm::PBrightnessControlClick, true);
    PStatusLines =
        item(PopupMenu1, "PStatusLines", QStringLiteral("&Status Lines"), &TCameraForm::PStatusLinesClick, true);

    // Radio look for the size items; the handlers keep exactly one of them checked.
    mainSizeGroup_ = new QActionGroup(this);
    mainSizeGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* a : {MThumbnailSize, MOriginalSize, MResizable}) {
        mainSizeGroup_->addAction(a);
    }
    popupSizeGroup_ = new QActionGroup(this);
    popupSizeGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* a : {PThumbnailSize, POriginalSize, PResizable}) {
        popupSizeGroup_->addAction(a);
    }
}

// ---------------------------------------------------------------------------------------------
// Creation and layout

void TCameraForm::TakeCamera(const CameraRecord& record, bool saveNumReset) {
    Interval = static_cast<std::uint16_t>(std::clamp<int>(record.Interval, 0, 9999));
    URL = record.URL;
    UserID = record.UserID;
    Password = record.Password;
    SaveDir = record.SaveDir;
    SaveName = record.SaveName;
    CamID = record.CamID;
    SaveNum = saveNumReset ? 0 : record.SaveNum;
    SetBoth(PThumbnailSize, MThumbnailSize, record.VThumbnail);
    SetBoth(POriginalSize, MOriginalSize, record.VOriginal);
    SetBoth(PResizable, MResizable, record.VResizable);
    SetBoth(PMenu, MMenu, record.VMenu);
    SetBoth(PBrightnessControl, MBrightnessControl, record.VBrightness);
    SetBoth(PStatusLines, MStatusLines, record.VStatusLines);
    SetBoth(PAutoSave, MAutoSave, record.ASave);
    setWindowTitle((record.Desc + QStringLiteral(" - Vexaview")).left(kCaptionMax));
    PictureFile = NewTempName();
    // Taken at once, so that no fetch of this window can be given the same name.
    QFile(PictureFile).open(QIODevice::WriteOnly);
}

int TCameraForm::MenuBarHeight() const {
    return platform::SystemMetric(platform::Metric::CyMenu);
}

void TCameraForm::InitLayout() {
    MenuHeight = MenuBarHeight();
    FrameWidth = 2 * platform::SystemMetric(platform::Metric::CxFrame);
    FrameHeight =
        2 * platform::SystemMetric(platform::Metric::CyFrame) + platform::SystemMetric(platform::Metric::CyCaption) + 1;
    labelHeight_ = LabelHeight();
    panel2Height_ = 2 * labelHeight_ + 4;
    PlaceGammaControls(width() - 98);
    // The panels and the menu bar are settled first, so that the thumbnail bounds count
    // exactly the parts that are shown.
    if (!MMenu->isChecked()) {
        MainMenu->clear();
    }
    Panel1->setVisible(MBrightnessControl->isChecked());
    Panel2->setVisible(MStatusLines->isChecked());
    if (MThumbnailSize->isChecked()) {
        SetBoth(PThumbnailSize, MThumbnailSize, false);
        PThumbnailSizeClick();
    }
    ImageStatus->move(AgeLabelLeft(), ImageStatus->y());
    PSaveAs->setEnabled(false);
    MSaveAs->setEnabled(false);
    ApplySizePolicy();
    LayoutChildren();
}

int TCameraForm::LabelHeight() const {
    QLabel probe(QStringLiteral("0123456789"));
    probe.setFont(font());
    return probe.sizeHint().height();
}

int TCameraForm::AgeLabelLeft() const {
    return static_cast<int>(std::nearbyint(83.0 * platform::PixelsPerInch(this) / 96.0));
}

bool TCameraForm::ShowsMenu() const {
    return !MainMenu->actions().isEmpty();
}
bool TCameraForm::ShowsGamma() const {
    return !Panel1->isHidden();
}
bool TCameraForm::ShowsStatus() const {
    return !Panel2->isHidden();
}

int TCameraForm::WinWidth() const {
    return width() + FrameWidth;
}
int TCameraForm::WinHeight() const {
    return height() + FrameHeight;
}

void TCameraForm::SetWinBounds(int left, int top, int width, int height) {
    // No camera window is ever narrower than a thumbnail; a narrow picture in the Original
    // Size view leaves the rest of the picture area empty.
    width = std::max(width, kThumbnailWidth);
    const QSize client(std::max(0, width - FrameWidth), std::max(0, height - FrameHeight));
    if (left != x() || top != y()) {
        move(left, top);
    }
    if (MResizable->isChecked()) {
        resize(client);
    } else {
        // The views that may not be resized hold their size, so the window manager offers no
        // sizing border for them.
        setFixedSize(client);
    }
}

void TCameraForm::ApplySizePolicy() {
    if (MResizable->isChecked()) {
        setMinimumSize(kThumbnailWidth - FrameWidth, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(size());
    }
}

void TCameraForm::LayoutChildren() {
    const int w = width();
    int top = 0;
    if (ShowsMenu()) {
        MainMenu->setGeometry(0, 0, w, MenuHeight);
        MainMenu->show();
        top = MenuHeight;
    } else {
        MainMenu->hide();
    }
    if (ShowsGamma()) {
        Panel1->setGeometry(0, top, w, kGammaPanelHeight);
        top += kGammaPanelHeight;
    }
    int bottom = height();
    if (ShowsStatus()) {
        bottom -= panel2Height_;
        Panel2->setGeometry(0, bottom, w, panel2Height_);
    } else {
        Panel2->resize(w, panel2Height_);
    }
    PaintBox->setGeometry(0, top, w, std::max(0, bottom - top));
}

void TCameraForm::PlaceGammaControls(int trackBarWidth) {
    BNTrackBar->resize(std::max(0, trackBarWidth), BNTrackBar->height());
    InsetButton3->move(BNTrackBar->width() + 44, InsetButton3->y());
    Label1->move(InsetButton3->x() + 22, Label1->y());
}

void TCameraForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutChildren();
    FormResize();
}

void TCameraForm::FormResize() {
    if (WinWidth() < kThumbnailWidth) {
        SetWinBounds(x(), y(), kThumbnailWidth, WinHeight());
    }
    if (Busy || Picture.empty()) {
        return;
    }
    LayoutChildren();
    if (PaintBox->size() == QSize(Shown().width, Shown().height)) {
        // Already the picture's outline (the echo of our own size change): filtering the
        // picture again would only blur it.
        return;
    }
    SelfResize guard(*this);
    if (!MOriginalSize->isChecked()) {
        FitPicture();
    }
    FitWindow();
}

// ---------------------------------------------------------------------------------------------
// Picture

const RgbPicture& TCameraForm::Shown() const {
    return Adjusted.empty() ? Picture : Adjusted;
}

bool TCameraForm::ShowPictureFile(const QString& fileName) {
    DecodeResult decoded = DecodeJpegFile(fileName);
    bool ok = decoded.ok() && !decoded.picture.empty();
    if (ok) {
        Picture = std::move(decoded.picture);
        Adjusted = RgbPicture();
        Loading = true;
        if (!BrightnessLockBtn->Down()) {
            const QSignalBlocker block(BNTrackBar);
            BNTrackBar->setPosition(kGammaNeutral);
            Label1->setText(GammaText(kGammaNeutral));
        }
        SelfResize guard(*this);
        if (MOriginalSize->isChecked()) {
            FitWindow();
            if (BNTrackBar->Position() != kGammaNeutral) {
                ApplyGamma();
            }
        } else {
            FitPicture();
            FitWindow();
        }
        if (QFileInfo(fileName).absoluteFilePath() != QFileInfo(PictureFile).absoluteFilePath() &&
            !PictureFile.isEmpty()) {
            CopyFileKeepTime(fileName, PictureFile);
        }
    }
    Loading = false;
    PaintBox->update();
    return ok;
}

void TCameraForm::FitPicture() {
    int availW = WinWidth() - FrameWidth;
    int availH = WinHeight() - FrameHeight;
    if (ShowsGamma()) {
        availH -= kGammaPanelHeight;
    }
    if (ShowsStatus()) {
        availH -= panel2Height_;
    }
    if (ShowsMenu()) {
        availH -= MenuHeight;
    }
    const PictureSize target = FitPictureSize({availW, availH}, {Picture.width, Picture.height});
    if (target.width < 1 || target.height < 1) {
        // No room at all: keep the picture, so that the window can snap back around it.
        return;
    }
    // Later rescales start from this copy, not from the picture as decoded.
    Picture = ScaledPicture(Picture, std::max(0, target.width), std::max(0, target.height));
    Adjusted = RgbPicture();
    if (BNTrackBar->Position() != kGammaNeutral) {
        ApplyGamma();
    }
}

void TCameraForm::FitWindow() {
    SelfResize guard(*this);
    const RgbPicture& shown = Shown();
    const int p = shown.width;
    const int q = shown.height;
    int winHeight = q + FrameHeight;
    const int winWidth = p + FrameWidth;
    if (ShowsGamma()) {
        PlaceGammaControls(winWidth - 106);
        winHeight += kGammaPanelHeight;
    }
    if (ShowsStatus()) {
        winHeight += panel2Height_;
    }
    if (ShowsMenu()) {
        winHeight += MenuHeight;
    }
    SetWinBounds(x(), y(), winWidth, winHeight);
    LayoutChildren();
}

void TCameraForm::ApplyGamma() {
    const int position = BNTrackBar->Position();
    Label1->setText(GammaText(position));
    Label1->repaint();
    Adjusted = vexa::ApplyGamma(Picture, position);
}

void TCameraForm::PaintBoxOnPaint(QPainter& painter, const QRect& clip) {
    if (Loading) {
        return;
    }
    const RgbPicture& shown = Shown();
    if (shown.empty()) {
        painter.fillRect(clip, palette().color(QPalette::Button));
        return;
    }
    painter.drawImage(0, 0, ToQImage(shown));
    // Outside the picture (while a size change is on its way) the area is still ours to paint.
    const QRegion rest = QRegion(clip) - QRegion(0, 0, shown.width, shown.height);
    for (const QRect& r : rest) {
        painter.fillRect(r, palette().color(QPalette::Button));
    }
}

void TCameraForm::ScrollBar1Change() {
    Timer1->stop();
    Timer1->start();
    Label1->setText(GammaText(BNTrackBar->Position()));
    Label1->repaint();
}

void TCameraForm::Timer1Timer() {
    Timer1->stop();
    ApplyGamma();
    PaintBox->repaint();
}

void TCameraForm::InsetButton2Click() {
    BNTrackBar->setPosition(BNTrackBar->Position() - 1);
}
void TCameraForm::InsetButton3Click() {
    BNTrackBar->setPosition(BNTrackBar->Position() + 1);
}

// ---------------------------------------------------------------------------------------------
// Refresh cycle

void TCameraForm::StartTimer(int delay) {
    LastKnownModified = 0;
    RefreshStart = platform::Now() - (Interval - delay) / kSecondsPerDay;
    Elapsed = Interval - delay;
    Running = true;
    PRefreshNow->setEnabled(true);
    MRefreshNow->setEnabled(true);
    Tick();
}

void TCameraForm::ApplyCamera(const CameraRecord& record, int delay) {
    StopFetches();
    AgeOffset = kAgeNotMeasured;
    LastKnownModified = 0;
    LastCrc = 0;
    AddressCache = platform::SockAddrIn{};
    setWindowTitle((record.Desc + QStringLiteral(" - Vexaview")).left(kCaptionMax));
    URL = record.URL;
    UserID = record.UserID;
    Password = record.Password;
    SaveDir = record.SaveDir;
    SaveName = record.SaveName;
    SaveNum = record.SaveNum;
    Interval = static_cast<std::uint16_t>(std::clamp<int>(record.Interval, 0, 9999));
    SetBoth(PAutoSave, MAutoSave, record.ASave);
    StartTimer(delay);
}

void TCameraForm::StopFetches() {
    Running = false;
    PRefreshNow->setEnabled(false);
    MRefreshNow->setEnabled(false);
    TimerStatus->setText(QStringLiteral("not connected"));
    TimerStatus->adjustSize();
    CloseAllFetches();
    DropGoneRows();
}

QLabel* TCameraForm::StatusLabelOf(const THttpCli& fetch) const {
    return qobject_cast<QLabel*>(fetch.StatusLabel);
}
QLabel* TCameraForm::AgeLabelOf(const THttpCli& fetch) const {
    return qobject_cast<QLabel*>(fetch.AgeLabel);
}

void TCameraForm::SetRowText(THttpCli& fetch, const QString& text) {
    EnsureRow(fetch);
    if (QLabel* label = StatusLabelOf(fetch)) {
        label->setText(text);
        label->adjustSize();
    }
}

void TCameraForm::EnsureRow(THttpCli& fetch) {
    for (const StatusRow& row : rows_) {
        if (row.fetch == &fetch) {
            return;
        }
    }
    // Measured on one line's worth of digits before the row is placed.
    auto* status = new QLabel(QStringLiteral("0123456789"), Panel2);
    status->move(Panel2->width(), 0);
    status->adjustSize();
    auto* age = new QLabel(Panel2);
    fetch.StatusLabel = status;
    fetch.AgeLabel = age;
    const int rowHeight = status->height();
    rows_.push_back({&fetch, status, age, rowHeight});
    if (rows_.size() > 1) {
        SetRowsBy(rowHeight);
    }
    status->setText(QString());
    // A long progress text stops at the age column instead of running into it.
    status->setMaximumWidth(std::max(1, AgeLabelLeft() - 4 - 2));
    status->move(4, panel2Height_ - rowHeight - 2);
    age->move(AgeLabelLeft(), panel2Height_ - rowHeight - 2);
    status->show();
    age->show();
}

void TCameraForm::DropGoneRows() {
    // The fetch owner has disposed of these fetches (and their labels): close the gap each one
    // leaves, and shrink by a row unless it was the only one.
    const auto& fetches = Fetches();
    for (std::size_t i = 0; i < rows_.size();) {
        const StatusRow row = rows_[i];
        const bool alive = std::any_of(fetches.begin(), fetches.end(),
                                       [&row](const std::unique_ptr<THttpCli>& f) { return f.get() == row.fetch; });
        if (alive) {
            ++i;
            continue;
        }
        const std::size_t count = rows_.size();
        for (std::size_t j = i + 1; j < rows_.size(); ++j) {
            for (QWidget* label : {rows_[j].status.data(), rows_[j].age.data()}) {
                if (label) {
                    label->move(label->x(), label->y() - row.height);
                }
            }
        }
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
        if (count >= 2) {
            SetRowsBy(-row.height);
        }
    }
}

void TCameraForm::Tick() {
    const int ppi = platform::PixelsPerInch(this);
    std::vector<THttpCli*> counting;
    for (const auto& fetch : Fetches()) {
        if (fetch && !(fetch->Done && fetch->Countdown <= 0) && fetch->Countdown > 0) {
            counting.push_back(fetch.get());
        }
    }
    TickFetches();
    DropGoneRows();
    for (THttpCli* fetch : counting) {
        if (QLabel* age = AgeLabelOf(*fetch)) {
            age->setText(AgeLabelText(fetch->AgeOffset, WinWidth(), age->x(), ppi));
            age->adjustSize();
        }
    }

    if (Running) {
        const platform::DateTime lastTick = host_.Settings().LastTick;
        Elapsed = static_cast<std::int32_t>(std::nearbyint((lastTick - RefreshStart) * kSecondsPerDay));
        if (Elapsed >= Interval) {
            Elapsed = 0;
            RefreshStart = lastTick;
            FetchNow();
        }
        TimerStatus->setText(TimerStatusText(Elapsed, Interval));
        TimerStatus->adjustSize();
    }
    ImageStatus->setText(AgeLabelText(AgeOffset, WinWidth(), ImageStatus->x(), ppi));
    ImageStatus->adjustSize();
}

void TCameraForm::FetchNow() {
    const SettingsRecord& settings = host_.Settings();
    const FetchSource camera{URL.toUtf8(), UserID.toUtf8(), Password.toUtf8()};
    FetchSettings fetchSettings;
    fetchSettings.Proxy = ProxySetting{settings.Proxy.toUtf8(), settings.ProxyPort.toUtf8()};
    fetchSettings.FetchTimeout = settings.FetchTimeout;
    THttpCli& fetch = StartNewFetch(camera, fetchSettings);
    EnsureRow(fetch);
}

void TCameraForm::SetRowsBy(int delta) {
    SelfResize guard(*this);
    panel2Height_ += delta;
    if (ShowsStatus()) {
        SetWinBounds(x(), y(), WinWidth(), WinHeight() + delta);
    }
    LayoutChildren();
}

void TCameraForm::FetchAborting(THttpCli& fetch) {
    SetRowText(fetch, QStringLiteral("aborting..."));
}

void TCameraForm::FetchTimedOut(THttpCli& fetch) {
    SetRowText(fetch, QStringLiteral("timeout"));
}

void TCameraForm::FetchStateChanged(THttpCli& fetch) {
    const QString text = FetchStateText(fetch.State);
    EnsureRow(fetch);
    if (!text.isEmpty()) {
        SetRowText(fetch, text);
    }
}

void TCameraForm::FetchProgress(THttpCli& fetch) {
    SetRowText(fetch, FetchProgressText(fetch.Received, fetch.ContentLength));
}

void TCameraForm::ScheduleRetry() {
    RefreshStart = platform::Now() - (Interval - kRetrySeconds) / kSecondsPerDay;
    Elapsed = Interval - kRetrySeconds;
}

void TCameraForm::FetchFinished(THttpCli& fetch) {
    EnsureRow(fetch);
    const qint64 size = QFileInfo(fetch.TempFile).size();
    const std::uint32_t crc = (fetch.Status < 300 && size > 0) ? FileCRC32(fetch.TempFile) : 0;
    const FetchJudgement judgement = JudgeFetch(fetch.Status, size, crc, LastCrc);
    if (!judgement.text.isEmpty()) {
        SetRowText(fetch, judgement.text);
    }
    switch (judgement.action) {
    case FetchAction::None:
    case FetchAction::SameImage:
        return;
    case FetchAction::Retry:
        ScheduleRetry();
        LastKnownModified = 0;
        return;
    case FetchAction::NewPicture:
        break;
    }
    LastCrc = crc;
    if (!ShowPictureFile(fetch.TempFile)) {
        SetRowText(fetch, QStringLiteral("bad image"));
        ScheduleRetry();
        LastKnownModified = 0;
    }
    AgeOffset = fetch.AgeOffset == kAgeNotMeasured ? kAgeUnknown : fetch.AgeOffset;
    PSaveAs->setEnabled(true);
    MSaveAs->setEnabled(true);
    SaveNewPicture(fetch);
}

void TCameraForm::SaveNewPicture(const THttpCli& fetch) {
    const SettingsRecord& settings = host_.Settings();
    AutoSaveInput input;
    input.AutoSaveChecked = MAutoSave->isChecked();
    input.AutoSaveMaster = settings.AutoSaveMaster;
    input.DefSaveDir = settings.DefSaveDir;
    input.StartTime = fetch.StartTime;
    input.TempFile = fetch.TempFile;
    PictureNameFields fields;
    fields.SaveDir = SaveDir;
    fields.SaveName = SaveName;
    fields.SaveDate = settings.SaveDate;
    fields.SaveTime = settings.SaveTime;
    fields.IncludeNum = settings.IncludeNum;
    fields.SaveFileDigits = settings.SaveFileDigits;
    fields.SaveNum = SaveNum;
    AutoSavePicture(input, fields, LastSaved);
    SaveNum = fields.SaveNum;
}

void TCameraForm::PRefreshNowClick() {
    RefreshStart = platform::Now() - Interval / kSecondsPerDay;
    Elapsed = Interval;
}

// ---------------------------------------------------------------------------------------------
// Saving

void TCameraForm::PSaveAsClick() {
    if (LastSaved.isEmpty()) {
        return;
    }
    const QFileInfo last(LastSaved);
    SaveDialog.InitialDir = last.absolutePath();
    SaveDialog.FileName = last.fileName();
    if (SaveDialog.Execute(this)) {
        LastSaved = SaveDialog.FileName;
        Save1Click();
    }
}

void TCameraForm::Save1Click() {
    const QString error = SaveJpegFile(Shown(), LastSaved, kSaveQuality);
    if (!error.isEmpty()) {
        platform::MessageRequest request;
        request.owner = this;
        request.caption = QStringLiteral("Vexaview");
        request.text =
            QStringLiteral("Cannot create file ") + QDir::toNativeSeparators(LastSaved) + QStringLiteral(".\n") + error;
        request.icon = platform::MsgIcon::Error;
        platform::ShowMessage(request);
    }
    PSaveAs->setEnabled(true);
    MSaveAs->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Views

void TCameraForm::PThumbnailSizeClick() {
    if (MThumbnailSize->isChecked()) {
        return;
    }
    SetBoth(PThumbnailSize, MThumbnailSize, true);
    SetBoth(POriginalSize, MOriginalSize, false);
    SetBoth(PResizable, MResizable, false);
    const int height = ThumbnailHeight({Picture.width, Picture.height}, ShowsGamma() ? kGammaPanelHeight : 0,
                                       ShowsStatus() ? panel2Height_ : 0, ShowsMenu() ? MenuHeight : 0);
    SetWinBounds(x(), y(), kThumbnailWidth, height);
    ApplySizePolicy();
    // A hidden window gets its resize event only when shown; the fit must not wait for it.
    FormResize();
}

void TCameraForm::POriginalSizeClick() {
    if (MOriginalSize->isChecked()) {
        return;
    }
    SetBoth(PThumbnailSize, MThumbnailSize, false);
    SetBoth(POriginalSize, MOriginalSize, true);
    SetBoth(PResizable, MResizable, false);
    ApplySizePolicy();
    ShowPictureFile(PictureFile);
}

void TCameraForm::PResizableClick() {
    if (MResizable->isChecked()) {
        return;
    }
    SetBoth(PThumbnailSize, MThumbnailSize, false);
    SetBoth(POriginalSize, MOriginalSize, false);
    SetBoth(PResizable, MResizable, true);
    ApplySizePolicy();
}

void TCameraForm::ChangeHeightBy(int delta) {
    SetWinBounds(x(), y(), WinWidth(), WinHeight() + delta);
}

void TCameraForm::MMenuClick() {
    SelfResize guard(*this);
    if (MMenu->isChecked()) {
        SetBoth(PMenu, MMenu, false);
        ChangeHeightBy(-MenuHeight);
        MainMenu->clear();
    } else {
        ChangeHeightBy(MenuHeight);
        MainMenu->addMenu(MCamera);
        MainMenu->addMenu(MView);
        MainMenu->addMenu(MHelp);
        SetBoth(PMenu, MMenu, true);
    }
    LayoutChildren();
}

void TCameraForm::PBrightnessControlClick() {
    SelfResize guard(*this);
    if (MBrightnessControl->isChecked()) {
        SetBoth(PBrightnessControl, MBrightnessControl, false);
        ChangeHeightBy(-kGammaPanelHeight);
        Panel1->hide();
    } else {
        SetBoth(PBrightnessControl, MBrightnessControl, true);
        Panel1->resize(WinWidth() - 8, kGammaPanelHeight);
        PlaceGammaControls(Panel1->width() - 98);
        Panel1->show();
        ChangeHeightBy(kGammaPanelHeight);
    }
    LayoutChildren();
}

void TCameraForm::PStatusLinesClick() {
    SelfResize guard(*this);
    if (MStatusLines->isChecked()) {
        SetBoth(PStatusLines, MStatusLines, false);
        ChangeHeightBy(-panel2Height_);
        Panel2->hide();
    } else {
        SetBoth(PStatusLines, MStatusLines, true);
        ChangeHeightBy(panel2Height_);
        Panel2->show();
    }
    LayoutChildren();
}

void TCameraForm::PAutoSaveClick() {
    MAutoSave->setChecked(!MAutoSave->isChecked());
    PAutoSave->setChecked(MAutoSave->isChecked());
}

// ---------------------------------------------------------------------------------------------
// Commands

void TCameraForm::MHomepageClick() {
    CameraRecord record;
    if (host_.FindCamera(CamID, record) && !record.Web.isEmpty()) {
        OpenInBrowser(record.Web);
    }
}

void TCameraForm::PPropertiesClick() {
    CameraRecord record;
    if (!host_.FindCamera(CamID, record)) {
        return;
    }
    if (!host_.EditCamera(record, this)) {
        return;
    }
    host_.StoreCamera(record);
    host_.CameraRenamed(record);
    ApplyCamera(record, 0);
}

void TCameraForm::PExitClick() {
    if (!closed_) {
        closed_ = true;
        host_.WindowClosed(*this);
    }
    ClosedByMenu = true;
    close();
}

void TCameraForm::closeEvent(QCloseEvent* event) {
    Busy = true;
    StopFetches();
    if (!PictureFile.isEmpty()) {
        QFile::remove(PictureFile);
    }
    if (!ClosedByMenu && !closed_) {
        closed_ = true;
        host_.WindowClosed(*this);
    }
    event->accept();
}

void TCameraForm::StoreStateInto(CameraRecord& record) const {
    record.SaveNum = SaveNum;
    record.ASave = MAutoSave->isChecked();
    record.WinTop = WinTop();
    record.WinLeft = WinLeft();
    record.WinWidth = WinWidth();
    record.WinHeight = WinHeight();
    record.VThumbnail = MThumbnailSize->isChecked();
    record.VOriginal = MOriginalSize->isChecked();
    record.VResizable = MResizable->isChecked();
    record.VMenu = MMenu->isChecked();
    record.VBrightness = MBrightnessControl->isChecked();
    record.VStatusLines = MStatusLines->isChecked();
}

void TCameraForm::ShrinkToTray1Click() {
    host_.ShrinkToTray();
}

void TCameraForm::CaptionBtn1Click() {
    host_.RestoreTopAll(*this);
}

void TCameraForm::CaptionBtn2Click() {
    host_.MinimizeAll();
}

void TCameraForm::MAboutClick() {
    host_.ShowAbout(this);
}

void TCameraForm::MContentsClick() {
    host_.ShowHelp(kHelpContents);
}

void TCameraForm::keyPressEvent(QKeyEvent* event) {
    // The menu bar carries the F12 shortcut; while it is hidden the key still works.
    if (event->key() == Qt::Key_F12 && event->modifiers() == Qt::NoModifier) {
        ShrinkToTray1Click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TCameraForm::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
    event->accept();
}

void TCameraForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    // A window restored or maximized by the user while the group is minimized brings the
    // whole group back.
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if (change->oldState().testFlag(Qt::WindowMinimized) && !windowState().testFlag(Qt::WindowMinimized) &&
        host_.AllMinimized()) {
        host_.LeaveAllMinimized();
    }
}

} // namespace vexa
