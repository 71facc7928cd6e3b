#include "viewer/camera/CameraForm.h"

#include "platform/gui/Metrics.h"
#include "viewer/camera/CameraHost.h"
#include "viewer/camera/CameraMenus.h"
#include "viewer/camera/GammaControls.h"
#include "viewer/camera/PictureSaves.h"
#include "viewer/camera/StatusRows.h"
#include "viewer/camera/ViewLayout.h"
#include "viewer/feed/FeedRegistry.h"
#include "viewer/storage/CameraRecord.h"

#include <QLabel>
#include <QMenuBar>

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
    saves_ = std::make_unique<PictureSaves>();
    BuildControls();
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

// The fields both opening a window and re-configuring it take from the record.
void TCameraForm::CopyCamera(const CameraRecord& record) {
    setWindowTitle((record.Desc + QStringLiteral(" - Vexaview")).left(kCaptionMax));
    saves_->SetFolderAndName(record.SaveDir, record.SaveName);
}

void TCameraForm::TakeCamera(const CameraRecord& record, bool saveNumReset) {
    CopyCamera(record);
    CamID = record.CamID;
    feed_ = host_.Feeds().Acquire(CamID);
    feed_->TakeCamera(FeedCameraOf(record));
    ConnectFeed();
    TrustChoicesChanged();
    saves_->SetNumber(saveNumReset ? 0 : record.SaveNum);
    menus_->SetChecked(CameraCommand::ThumbnailSize, record.VThumbnail);
    menus_->SetChecked(CameraCommand::OriginalSize, record.VOriginal);
    menus_->SetChecked(CameraCommand::Resizable, record.VResizable);
    menus_->SetChecked(CameraCommand::Menu, record.VMenu);
    menus_->SetChecked(CameraCommand::GammaControl, record.VBrightness);
    menus_->SetChecked(CameraCommand::StatusLines, record.VStatusLines);
    menus_->SetChecked(CameraCommand::AutoSave, record.ASave);
}

void TCameraForm::InitLayout() {
    layout_->ReadMetrics();
    statusRows_->ResetPanelHeight(LabelHeight());
    // The panels and the menu bar are settled first, so that the thumbnail bounds count
    // exactly the parts that are shown.
    if (!menus_->Checked(CameraCommand::Menu)) {
        menus_->ShowMenus(false);
    }
    gamma_->Panel().setVisible(menus_->Checked(CameraCommand::GammaControl));
    Panel2->setVisible(menus_->Checked(CameraCommand::StatusLines));
    if (menus_->Checked(CameraCommand::ThumbnailSize)) {
        menus_->SetChecked(CameraCommand::ThumbnailSize, false);
        PThumbnailSizeClick();
    }
    ImageStatus->move(AgeLabelLeft(), ImageStatus->y());
    menus_->SetEnabled(CameraCommand::SaveAs, false);
    layout_->ApplySizePolicy();
    LayoutChildren();
}

int TCameraForm::LabelHeight() const {
    QLabel probe(QStringLiteral("0123456789"));
    probe.setFont(font());
    return probe.sizeHint().height();
}

int TCameraForm::AgeLabelLeft() const {
    return AgeColumnLeft(platform::PixelsPerInch(this));
}

bool TCameraForm::ShowsGamma() const {
    return layout_->ShowsGamma();
}
bool TCameraForm::ShowsStatus() const {
    return layout_->ShowsStatus();
}
ShownParts TCameraForm::Parts() const {
    return layout_->Parts();
}
FrameExtent TCameraForm::Frame() const {
    return layout_->Frame();
}
int TCameraForm::StatusPanelHeight() const {
    return layout_->StatusPanelHeight();
}

int TCameraForm::WinWidth() const {
    return layout_->WinWidth();
}
int TCameraForm::WinHeight() const {
    return layout_->WinHeight();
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
    record.SaveNum = saves_->Number();
    record.ASave = menus_->Checked(CameraCommand::AutoSave);
    record.WinTop = WinTop();
    record.WinLeft = WinLeft();
    record.WinWidth = WinWidth();
    record.WinHeight = WinHeight();
    record.VThumbnail = menus_->Checked(CameraCommand::ThumbnailSize);
    record.VOriginal = menus_->Checked(CameraCommand::OriginalSize);
    record.VResizable = menus_->Checked(CameraCommand::Resizable);
    record.VMenu = menus_->Checked(CameraCommand::Menu);
    record.VBrightness = menus_->Checked(CameraCommand::GammaControl);
    record.VStatusLines = menus_->Checked(CameraCommand::StatusLines);
}

} // namespace vexa
