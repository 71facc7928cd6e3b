// The picture on screen: decoding, rescaling to the view, the window around it, and the gamma.
#include "viewer/camera/CameraForm.h"

#include "viewer/camera/CameraMenus.h"
#include "viewer/camera/GammaControls.h"
#include "viewer/camera/PictureBox.h"
#include "viewer/camera/SelfResize.h"
#include "viewer/camera/ViewLayout.h"
#include "viewer/imaging/FrameInPlace.h"
#include "viewer/imaging/Gamma.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/imaging/QImageConvert.h"
#include "viewer/imaging/ViewPicture.h"

#include <QFileInfo>
#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace vexa {

bool TCameraForm::ShowPictureFile(const QString& fileName) {
    return ShowPicture(PictureFromFile(fileName));
}

bool TCameraForm::ShowPicture(CameraPicture picture) {
    // The feed's pictures come decoded (at the size this view asked for; a video frame is
    // converted only when it is painted); others are decoded here.
    const bool ok = picture.HoldsDecoded() || picture.Decode() != nullptr;

    if (ok) {
        shown_ = std::move(picture);
        fullSize_ = shown_.Size();
        viewSize_ = fullSize_;
        rescaled_ = false;
        painted_.reset();
        Loading = true;
        if (gamma_->Position() != kGammaNeutral) {
            gamma_->ResetUnlessLocked();
        }
        shownGamma_ = gamma_->Position();
        if (!menus_->Checked(CameraCommand::OriginalSize)) {
            FitPicture();
        }
        // A picture of the size shown before leaves the window as it is: only its area repaints.
        // (FitWindow holds painting back while it resizes; holding it here too would repaint
        // the whole window, menu bar and status rows included, with every picture.)
        if (!layout_->HasSize(WindowAroundPicture(viewSize_, Frame(), Parts()))) {
            FitWindow();
        }
    }
    Loading = false;
    AskForViewSize();
    PaintBox->update();
    if (!PaintBox->isVisible()) {
        LetDecodedGo(); // painted only once shown, from the bytes
    }
    return ok;
}

// The feed decodes the next picture at the size this view shows, the one of the picture now:
// cameras keep their picture size, and a picture of another size is decoded again here.
void TCameraForm::AskForViewSize() {
    if (feed_) {
        feed_->SetDecodeBox(this, rescaled_ ? QSize(viewSize_.width, viewSize_.height) : QSize());
    }
}

void TCameraForm::FitPicture() {
    if (viewSize_.empty()) {
        return;
    }
    const std::optional<PictureSize> target = FitPictureTarget({WinWidth(), WinHeight()}, Frame(), Parts(), viewSize_);
    if (!target) {
        return;
    }
    // Made from the picture at its own size, so that a small view made large again is as sharp
    // as the picture allows.
    viewSize_ = *target;
    rescaled_ = true;
    shownGamma_ = gamma_->Position();
    painted_.reset();
    AskForViewSize();
}

const ScreenPicture& TCameraForm::Painted() {
    static const ScreenPicture none;
    if (!painted_ && !viewSize_.empty()) {
        if (!rescaled_ && shownGamma_ == kGammaNeutral) {
            if (!shown_.decoded) {
                shown_.Decode(); // the bytes decoded before, so they do again
            }
            painted_ = shown_.decoded;
        } else {
            painted_ = std::make_shared<const ScreenPicture>(
                PaintedPicture({shown_.jpeg, shown_.AtHand().get(), viewSize_, rescaled_, shownGamma_,
                                shown_.reduced.get(), shown_.fullSize}));
        }
    }
    return painted_ ? *painted_ : none;
}

RgbPicture TCameraForm::Saved() const {
    if (viewSize_.empty()) {
        return {};
    }
    return SavedPicture({shown_.jpeg, shown_.AtHand().get(), viewSize_, rescaled_, shownGamma_});
}

// Once painted, the picture is in the window's own buffer. The decoded copies stay a moment for
// the repaints that follow a new picture (a status row that comes or goes on its own changes the
// window's height, and a window whose size changed gets a new buffer and paints all of itself
// again), then go; a later paint (shown again, another gamma or size)
// makes them again from the bytes. A frame that came decoded keeps its picture: it has no bytes.
void TCameraForm::LetDecodedGo() {
    if (shown_.jpeg.isEmpty()) {
        return;
    }
    if (!letGo_) {
        letGo_ = new QTimer(this);
        letGo_->setSingleShot(true);
        letGo_->setInterval(kKeepDecodedMs);
        connect(letGo_, &QTimer::timeout, this, [this] {
            if (!shown_.jpeg.isEmpty()) {
                painted_.reset();
                shown_.decoded.reset();
                shown_.reduced.reset();
                ReleaseSparePictureMemory();
            }
        });
    }
    letGo_->start();
}

void TCameraForm::FitWindow() {
    SelfResize guard(*this, Busy);
    rowsHeld_.delta = 0; // the window is made around the rows as they are now
    const PictureSize window = WindowAroundPicture(viewSize_, Frame(), Parts());
    SetWinBounds(x(), y(), window.width, window.height);
    LayoutChildren();
}

void TCameraForm::ApplyGamma() {
    const int position = gamma_->Position();
    gamma_->ShowPosition(position);
    if (position != shownGamma_) {
        shownGamma_ = position;
        painted_.reset();
    }
}

void TCameraForm::PaintBoxOnPaint(QPainter& painter, const QRect& clip) {
    if (Loading) {
        return;
    }
    // A video frame shown as it came is converted straight into the window's buffer.
    const bool inPlace = shown_.frame && !rescaled_ && shownGamma_ == kGammaNeutral &&
                         PictureSize{shown_.frame->width(), shown_.frame->height()} == viewSize_ &&
                         PaintFrameInPlace(painter, *shown_.frame, QPoint(0, 0));
    QSize painted(viewSize_.width, viewSize_.height);
    if (!inPlace) {
        const ScreenPicture& shown = Painted();
        if (shown.empty()) {
            painter.fillRect(clip, palette().color(QPalette::Button));
            return;
        }
        painter.drawImage(0, 0, ViewAsQImage(shown)); // the screen's own layout: a plain copy
        painted = QSize(shown.width, shown.height);
    }
    // Outside the picture (while a size change is on its way) the area is still ours to paint.
    const QRegion rest = QRegion(clip) - QRegion(QRect(QPoint(0, 0), painted));
    for (const QRect& r : rest) {
        painter.fillRect(r, palette().color(QPalette::Button));
    }
    LetDecodedGo();
}

} // namespace vexa
