// The size views, the panel views and the layout that keeps the window around its picture.
#include "viewer/camera/CameraForm.h"

#include "viewer/camera/CameraMenus.h"
#include "viewer/camera/GammaControls.h"
#include "viewer/camera/PictureBox.h"
#include "viewer/camera/SelfResize.h"
#include "viewer/camera/ViewLayout.h"

namespace vexa {

namespace {

PictureSize SizeOf(const QWidget& widget) {
    return {widget.width(), widget.height()};
}

} // namespace

void TCameraForm::SetWinBounds(int left, int top, int width, int height) {
    layout_->SetWinBounds(left, top, width, height);
}

void TCameraForm::LayoutChildren() {
    layout_->LayoutChildren();
    if (ShowsGamma()) {
        gamma_->Place(TrackBarWidthInPanel(layout_->GammaRoom()));
    }
}

void TCameraForm::ChangeHeightBy(int delta) {
    layout_->ChangeHeightBy(delta);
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
    if (Busy || Picture().empty()) {
        return;
    }
    LayoutChildren();
    const ResizeStep step = ResizeStepFor(SizeOf(*PaintBox), viewSize_, menus_->Checked(CameraCommand::OriginalSize));
    if (step == ResizeStep::None) {
        return;
    }
    SelfResize guard(*this, Busy);
    if (step == ResizeStep::FitPictureAndWindow) {
        FitPicture();
    }
    FitWindow();
}

void TCameraForm::PThumbnailSizeClick() {
    if (menus_->Checked(CameraCommand::ThumbnailSize)) {
        return;
    }
    menus_->CheckSize(CameraCommand::ThumbnailSize);
    const PictureSize bounds = ThumbnailWindowSize(viewSize_, Parts());
    SetWinBounds(x(), y(), bounds.width, bounds.height);
    layout_->ApplySizePolicy();
    // A hidden window gets its resize event only when shown; the fit must not wait for it.
    FormResize();
}

void TCameraForm::POriginalSizeClick() {
    if (menus_->Checked(CameraCommand::OriginalSize)) {
        return;
    }
    menus_->CheckSize(CameraCommand::OriginalSize);
    layout_->ApplySizePolicy();
    ShowPicture(shown_);
}

void TCameraForm::PResizableClick() {
    if (menus_->Checked(CameraCommand::Resizable)) {
        return;
    }
    menus_->CheckSize(CameraCommand::Resizable);
    layout_->ApplySizePolicy();
}

// The window grows or shrinks by exactly the part shown or hidden, so the picture area keeps
// its size; the resize handler leaves the picture alone meanwhile.
void TCameraForm::ToggleViewPart(CameraCommand part, int height, const std::function<void(bool)>& setShown) {
    SelfResize guard(*this, Busy);
    const bool show = !menus_->Checked(part);
    menus_->SetChecked(part, show);
    if (show) {
        setShown(true);
        ChangeHeightBy(height);
    } else {
        ChangeHeightBy(-height);
        setShown(false);
    }
    LayoutChildren();
}

void TCameraForm::MMenuClick() {
    ToggleViewPart(CameraCommand::Menu, layout_->MenuHeight(), [this](bool shown) { menus_->ShowMenus(shown); });
}

void TCameraForm::PBrightnessControlClick() {
    ToggleViewPart(CameraCommand::GammaControl, kGammaPanelHeight, [this](bool shown) {
        QWidget& panel = gamma_->Panel();
        if (shown) {
            panel.resize(WinWidth() - 8, kGammaPanelHeight);
        }
        panel.setVisible(shown);
    });
}

void TCameraForm::PStatusLinesClick() {
    ToggleViewPart(CameraCommand::StatusLines, StatusPanelHeight(), [this](bool shown) { Panel2->setVisible(shown); });
}

void TCameraForm::PAutoSaveClick() {
    menus_->SetChecked(CameraCommand::AutoSave, !menus_->Checked(CameraCommand::AutoSave));
}

} // namespace vexa
