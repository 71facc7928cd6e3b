// The picture on screen: decoding, rescaling to the view, the window around it, and the gamma.
#include "viewer/camera/CameraForm.h"

#include "viewer/camera/CameraHost.h"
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
#include "viewer/net/HttpCli.h"
#include "viewer/storage/SettingsRecord.h"
#include "viewer/util/DateTime.h"

#include <QFileInfo>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace vexa {

bool TCameraForm::ShowPictureFile(const QString& fileName) {
    return ShowPicture(PictureFromFile(fileName));
}

bool TCameraForm::ShowPicture(CameraPicture picture) {
    // The feed's pictures come decoded (at the size this view asked for; a video frame is
    // converted only when it is painted) or painted here already as they were decoded; others
    // are decoded here.
    const bool shownHere = picture.shownBy == this;
    const bool ok = shownHere || picture.HoldsDecoded() || picture.Decode() != nullptr;

    if (ok) {
        shown_ = std::move(picture);
        shown_.shownBy = nullptr;
        shownAtTick_ = host_.Settings().LastTick;
        if (shownHere) {
            shown_.decoded = std::move(incoming_.decoded);
        }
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
    if (shownHere) {
        LetDecodedGo();
        return ok;
    }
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
    if (incoming_.jpeg != nullptr) {
        PaintIncoming(painter, clip);
    } else {
        PaintShown(painter, clip);
    }
    LetDecodedGo();
}

void TCameraForm::PaintShown(QPainter& painter, const QRect& clip) {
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
    FillBeside(painter, clip, painted);
}

// Outside the picture (while a size change is on its way) the area is still ours to paint.
void TCameraForm::FillBeside(QPainter& painter, const QRect& clip, QSize painted) {
    const QRegion rest = QRegion(clip) - QRegion(QRect(QPoint(0, 0), painted));
    for (const QRect& r : rest) {
        painter.fillRect(r, palette().color(QPalette::Button));
    }
}

// Shown at its own size and neutral gamma, a new picture is the decode itself: written straight
// into the window's buffer where that is the same as drawing it, else decoded and drawn. Bytes
// that are no picture leave the one shown before.
void TCameraForm::PaintIncoming(QPainter& painter, const QRect& clip) {
    incoming_.painted = true;
    const PictureSize size = incoming_.size;
    const QSize painted(size.width, size.height);
    if (const RowsInPlace rows = PaintedRows(painter, QRect(QPoint(0, 0), painted)); rows.first != nullptr) {
        incoming_.error = DecodeJpegForScreenInto(*incoming_.jpeg, size, rows.first, rows.stride);
    } else {
        ScreenDecodeResult decoded = DecodeJpegForScreen(*incoming_.jpeg);
        incoming_.error = decoded.error;
        if (decoded.ok()) {
            incoming_.decoded = std::make_shared<const ScreenPicture>(std::move(decoded.picture));
            painter.drawImage(0, 0, ViewAsQImage(*incoming_.decoded));
        }
    }
    if (!incoming_.error.isEmpty()) {
        incoming_.decoded.reset();
        PaintShown(painter, clip); // over whatever the failed decode wrote
        return;
    }
    FillBeside(painter, clip, painted);
}

// A status row that comes or goes makes the window paint all of itself again, and the picture
// must then be at hand or decoded anew. Rows come and go with the fetches when another fetch's
// row is still on the window, or when pictures come quicker than a decoded copy is kept (the next
// fetch's row comes while this one's lingers); a stream's frames keep their one row.
bool TCameraForm::RowsStayForAWhile() const {
    const auto& fetches = feed_->Fetches();
    if (fetches.size() > 1) {
        return false;
    }
    if (!fetches.empty() && fetches.front() && fetches.front()->Stream) {
        return true;
    }
    const double sinceLast = (host_.Settings().LastTick - shownAtTick_) * kSecondsPerDay * 1000.0;
    return sinceLast > kKeepDecodedMs;
}

bool TCameraForm::TakesDecode(PictureSize size) const {
    // On screen now, at its own size and neutral gamma, and the window stays as it is.
    return RowsStayForAWhile() && isVisible() && !isMinimized() && updatesEnabled() && PaintBox->isVisible() &&
           !Loading && !Busy && menus_->Checked(CameraCommand::OriginalSize) && !rescaled_ &&
           gamma_->Position() == kGammaNeutral && shownGamma_ == kGammaNeutral && size == viewSize_ &&
           PaintBox->width() >= size.width && PaintBox->height() >= size.height &&
           layout_->HasSize(WindowAroundPicture(viewSize_, Frame(), Parts()));
}

DecodeTarget::Outcome TCameraForm::DecodeAndShow(const QByteArray& jpeg, PictureSize size, QString& error) {
    incoming_ = {};
    incoming_.jpeg = &jpeg;
    incoming_.size = size;
    PaintBox->repaint(0, 0, size.width, size.height);
    Incoming done = std::exchange(incoming_, {});
    if (!done.painted) {
        return Outcome::NotTaken;
    }
    if (!done.error.isEmpty()) {
        error = done.error;
        return Outcome::Failed;
    }
    incoming_.decoded = std::move(done.decoded); // for ShowPicture, which follows at once
    return Outcome::Shown;
}

} // namespace vexa
