// The picture on screen: decoding, rescaling to the view, the window around it, and the gamma.
#include "viewer/camera/CameraForm.h"

#include "viewer/camera/PictureBox.h"
#include "viewer/camera/SelfResize.h"
#include "viewer/controls/InsetButton.h"
#include "viewer/controls/NTrackBar.h"
#include "viewer/imaging/FileTime.h"
#include "viewer/imaging/Gamma.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/imaging/QImageConvert.h"
#include "viewer/imaging/ScalePicture.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace vexa {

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
        SelfResize guard(*this, Busy);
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
    const std::optional<PictureSize> target =
        FitPictureTarget({WinWidth(), WinHeight()}, Frame(), Parts(), {Picture.width, Picture.height});
    if (!target) {
        return;
    }
    // Later rescales start from this copy, not from the picture as decoded.
    Picture = ScaledPicture(Picture, target->width, target->height);
    Adjusted = RgbPicture();
    if (BNTrackBar->Position() != kGammaNeutral) {
        ApplyGamma();
    }
}

void TCameraForm::FitWindow() {
    SelfResize guard(*this, Busy);
    const RgbPicture& shown = Shown();
    const PictureSize window = WindowAroundPicture({shown.width, shown.height}, Frame(), Parts());
    if (ShowsGamma()) {
        PlaceGammaControls(TrackBarWidthInWindow(window.width));
    }
    SetWinBounds(x(), y(), window.width, window.height);
    LayoutChildren();
}

void TCameraForm::PlaceGammaControls(int trackBarWidth) {
    BNTrackBar->resize(std::max(0, trackBarWidth), BNTrackBar->height());
    InsetButton3->move(StepRightLeft(BNTrackBar->width()), InsetButton3->y());
    Label1->move(GammaTextLeft(InsetButton3->x()), Label1->y());
}

void TCameraForm::ApplyGamma() {
    const int position = BNTrackBar->Position();
    Label1->setText(GammaText(position));
    Label1->repaint();
    vexa::ApplyGammaInto(Picture, position, Adjusted);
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

} // namespace vexa
