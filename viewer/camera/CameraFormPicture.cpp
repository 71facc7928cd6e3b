// The picture on screen: decoding, rescaling to the view, the window around it, and the gamma.
#include "viewer/camera/CameraForm.h"

#include "viewer/camera/CameraMenus.h"
#include "viewer/camera/GammaControls.h"
#include "viewer/camera/PictureBox.h"
#include "viewer/camera/SelfResize.h"
#include "viewer/imaging/Gamma.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/imaging/QImageConvert.h"
#include "viewer/imaging/ScalePicture.h"

#include <QFileInfo>
#include <QPainter>
#include <algorithm>

namespace vexa {

bool TCameraForm::ShowPictureFile(const QString& fileName) {
    return ShowPicture(PictureFromFile(fileName));
}

bool TCameraForm::ShowPicture(CameraPicture picture) {
    const std::shared_ptr<const RgbPicture> decoded = picture.Decode();
    const bool ok = decoded != nullptr;
    if (ok) {
        shown_ = std::move(picture);
        // Only what is on screen is kept decoded; the bytes serve a later view change.
        if (!shown_.jpeg.isEmpty()) {
            shown_.decoded.reset();
        }
        picture_ = decoded;
        pictureIsFullSize_ = true;
        Adjusted = RgbPicture();
        Loading = true;
        gamma_->ResetUnlessLocked();
        SelfResize guard(*this, Busy);
        if (menus_->Checked(CameraCommand::OriginalSize)) {
            FitWindow();
            if (gamma_->Position() != kGammaNeutral) {
                ApplyGamma();
            }
        } else {
            FitPicture();
            FitWindow();
        }
    }
    Loading = false;
    PaintBox->update();
    return ok;
}

std::shared_ptr<const RgbPicture> TCameraForm::FullSizePicture() const {
    if (pictureIsFullSize_) {
        return picture_;
    }
    if (shown_.jpeg.isEmpty()) {
        // A frame that came decoded is kept as it came.
        return shown_.decoded ? shown_.decoded : picture_;
    }
    DecodeResult decoded = DecodeJpeg(shown_.jpeg);
    if (!decoded.ok() || decoded.picture.empty()) {
        return picture_;
    }
    return std::make_shared<const RgbPicture>(std::move(decoded.picture));
}

void TCameraForm::FitPicture() {
    if (!picture_) {
        return;
    }
    const std::optional<PictureSize> target =
        FitPictureTarget({WinWidth(), WinHeight()}, Frame(), Parts(), {picture_->width, picture_->height});
    if (!target) {
        return;
    }
    // Rescaled from the picture at its own size, so that a small view made large again is as
    // sharp as the picture allows.
    const std::shared_ptr<const RgbPicture> full = FullSizePicture();
    picture_ = std::make_shared<const RgbPicture>(ScaledPicture(*full, target->width, target->height));
    pictureIsFullSize_ = false;
    Adjusted = RgbPicture();
    if (gamma_->Position() != kGammaNeutral) {
        ApplyGamma();
    }
}

void TCameraForm::FitWindow() {
    SelfResize guard(*this, Busy);
    const RgbPicture& shown = Shown();
    const PictureSize window = WindowAroundPicture({shown.width, shown.height}, Frame(), Parts());
    if (ShowsGamma()) {
        gamma_->Place(TrackBarWidthInWindow(window.width));
    }
    SetWinBounds(x(), y(), window.width, window.height);
    LayoutChildren();
}

void TCameraForm::ApplyGamma() {
    const int position = gamma_->Position();
    gamma_->ShowPosition(position);
    if (picture_) {
        vexa::ApplyGammaInto(*picture_, position, Adjusted);
    }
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
    painter.drawImage(0, 0, ViewAsQImage(shown)); // painted at every repaint: no copy
    // Outside the picture (while a size change is on its way) the area is still ours to paint.
    const QRegion rest = QRegion(clip) - QRegion(0, 0, shown.width, shown.height);
    for (const QRect& r : rest) {
        painter.fillRect(r, palette().color(QPalette::Button));
    }
}

} // namespace vexa
