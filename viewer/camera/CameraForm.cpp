#include "viewer/camera/CameraForm.h"

#include "platform/gui/Metrics.h"
#include "viewer/camera/CameraHost.h"
#include "viewer/camera/StatusRows.h"
#include "viewer/feed/FeedRegistry.h"
#include "viewer/storage/CameraRecord.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <algorithm>

namespace vexa {

namespace {

constexpr int kCaptionMax = 50;

} // namespace

TCameraForm::TCameraForm(CameraHost& host) : QWidget(nullptr), host_(host) {
    // System menu and minimize button, no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The form's small 8-point font (11 pixels at 96 dpi), so the status rows keep their columns.
    QFont small = font();
    small.setPixelSize(platform::ScaleToScreen(11, this));
    setFont(small);
    // InitLayout reads these again; the main window places the window before that.
    ReadMetrics();
    BuildControls();
    BuildMenus();
    SaveDialog.InitialDir = QDir::currentPath();
    ClosedByMenu = false;
}

TCameraForm::~TCameraForm() {
    Busy = true;
    // The rows go before the feed's fetches may be disposed of with it.
    statusRows_.reset();
    if (feed_) {
        disconnect(feed_.get(), nullptr, this, nullptr);
        feed_->Leave(this);
    }
}

void TCameraForm::ReadMetrics() {
    MenuHeight = MenuBarHeight();
    FrameWidth = 2 * platform::SystemMetric(platform::Metric::CxFrame);
    FrameHeight =
        2 * platform::SystemMetric(platform::Metric::CyFrame) + platform::SystemMetric(platform::Metric::CyCaption) + 1;
}

void TCameraForm::SetBoth(QAction* popupItem, QAction* menuItem, bool checked) {
    popupItem->setChecked(checked);
    menuItem->setChecked(checked);
}

// The fields both opening a window and re-configuring it take from the record.
void TCameraForm::CopyCamera(const CameraRecord& record) {
    setWindowTitle((record.Desc + QStringLiteral(" - Vexaview")).left(kCaptionMax));
    SaveDir = record.SaveDir;
    SaveName = record.SaveName;
}

void TCameraForm::TakeCamera(const CameraRecord& record, bool saveNumReset) {
    CopyCamera(record);
    CamID = record.CamID;
    feed_ = host_.Feeds().Acquire(CamID);
    feed_->TakeCamera(FeedCameraOf(record));
    ConnectFeed();
    TrustChoicesChanged();
    SaveNum = saveNumReset ? 0 : record.SaveNum;
    SetBoth(PThumbnailSize, MThumbnailSize, record.VThumbnail);
    SetBoth(POriginalSize, MOriginalSize, record.VOriginal);
    SetBoth(PResizable, MResizable, record.VResizable);
    SetBoth(PMenu, MMenu, record.VMenu);
    SetBoth(PBrightnessControl, MBrightnessControl, record.VBrightness);
    SetBoth(PStatusLines, MStatusLines, record.VStatusLines);
    SetBoth(PAutoSave, MAutoSave, record.ASave);
}

void TCameraForm::InitLayout() {
    ReadMetrics();
    statusRows_->ResetPanelHeight(LabelHeight());
    PlaceGammaControls(TrackBarWidthInPanel(width()));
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

int TCameraForm::MenuBarHeight() const {
    return platform::SystemMetric(platform::Metric::CyMenu);
}

int TCameraForm::LabelHeight() const {
    QLabel probe(QStringLiteral("0123456789"));
    probe.setFont(font());
    return probe.sizeHint().height();
}

int TCameraForm::AgeLabelLeft() const {
    return AgeColumnLeft(platform::PixelsPerInch(this));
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

ShownParts TCameraForm::Parts() const {
    return {ShowsGamma() ? kGammaPanelHeight : 0, ShowsStatus() ? StatusPanelHeight() : 0,
            ShowsMenu() ? MenuHeight : 0};
}

FrameExtent TCameraForm::Frame() const {
    return {FrameWidth, FrameHeight};
}

int TCameraForm::StatusPanelHeight() const {
    return statusRows_->PanelHeight();
}

int TCameraForm::WinWidth() const {
    return width() + FrameWidth;
}
int TCameraForm::WinHeight() const {
    return height() + FrameHeight;
}

QLabel* TCameraForm::StatusLabelOf(const THttpCli& fetch) const {
    return statusRows_->StatusLabel(fetch);
}
QLabel* TCameraForm::SourceStatusLabel() const {
    return statusRows_->SourceLabel();
}

QLabel* TCameraForm::AgeLabelOf(const THttpCli& fetch) const {
    return statusRows_->AgeLabel(fetch);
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

} // namespace vexa
