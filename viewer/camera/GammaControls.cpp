#include "viewer/camera/GammaControls.h"

#include "viewer/camera/StepGlyphs.h"
#include "viewer/camera/WindowSizing.h"
#include "viewer/controls/InsetButton.h"
#include "viewer/controls/NTrackBar.h"
#include "viewer/imaging/Gamma.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace vexa {

GammaControls::GammaControls(QWidget& window, std::function<void()> rested) : rested_(std::move(rested)) {
    panel_ = new QWidget(&window);
    panel_->setObjectName(QStringLiteral("Panel1"));
    panel_->setAutoFillBackground(true);
    panel_->hide();

    lock_ = new TInsetButton(panel_);
    lock_->setObjectName(QStringLiteral("BrightnessLockBtn"));
    lock_->setToggle(true);
    lock_->setGlyph(LockGlyph());
    lock_->setShowFocus(false);
    lock_->setTabStop(false);
    lock_->setToolTip(QStringLiteral("Use same gamma setting for next image."));
    lock_->setGeometry(2, 2, 18, 18);

    // The two step buttons beside the track bar repeat while held.
    auto stepButton = [this](const char* name, StepDirection direction, int left, int step) {
        auto* button = new TInsetButton(panel_);
        button->setObjectName(QString::fromLatin1(name));
        button->setGlyph(StepGlyph(direction));
        button->setRepeatClick(true);
        button->setShowFocus(false);
        button->setTabStop(false);
        button->setGeometry(left, 2, 18, 18);
        QObject::connect(button, &TInsetButton::OnClick, panel_,
                         [this, step] { trackBar_->setPosition(trackBar_->Position() + step); });
        return button;
    };
    stepLeft_ = stepButton("InsetButton2", StepDirection::Left, 22, -1);

    trackBar_ = new TNTrackBar(panel_);
    trackBar_->setObjectName(QStringLiteral("BNTrackBar"));
    trackBar_->setMax(kGammaMax);
    trackBar_->setMin(kGammaMin);
    trackBar_->setPosition(kGammaNeutral);
    trackBar_->setGeometry(42, 3, 100, 16);
    QObject::connect(trackBar_, &TNTrackBar::OnChange, panel_, [this] { Moved(); });

    stepRight_ = stepButton("InsetButton3", StepDirection::Right, 144, +1);

    text_ = new QLabel(GammaText(kGammaNeutral), panel_);
    text_->setObjectName(QStringLiteral("Label1"));
    text_->setAlignment(Qt::AlignCenter);
    text_->setGeometry(166, 2, 30, 18);

    rest_ = new QTimer(&window);
    rest_->setObjectName(QStringLiteral("Timer1"));
    rest_->setInterval(100);
    QObject::connect(rest_, &QTimer::timeout, panel_, [this] { Rested(); });
}

int GammaControls::Position() const {
    return trackBar_->Position();
}

void GammaControls::ShowPosition(int position) const {
    text_->setText(GammaText(position));
    text_->repaint();
}

void GammaControls::ResetUnlessLocked() {
    if (lock_->Down()) {
        return;
    }
    const QSignalBlocker block(trackBar_);
    trackBar_->setPosition(kGammaNeutral);
    text_->setText(GammaText(kGammaNeutral));
}

void GammaControls::Place(int trackBarWidth) {
    trackBar_->resize(std::max(0, trackBarWidth), trackBar_->height());
    stepRight_->move(StepRightLeft(trackBar_->width()), stepRight_->y());
    text_->move(GammaTextLeft(stepRight_->x()), text_->y());
}

void GammaControls::Moved() {
    rest_->stop();
    rest_->start();
    ShowPosition(trackBar_->Position());
}

void GammaControls::Rested() {
    rest_->stop();
    rested_();
}

} // namespace vexa
