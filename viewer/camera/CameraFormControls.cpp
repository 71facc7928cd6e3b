// The window's controls, and the commands its menus run.
#include "viewer/camera/CameraForm.h"

#include "viewer/camera/CameraHost.h"
#include "viewer/camera/CameraMenus.h"
#include "viewer/camera/GammaControls.h"
#include "viewer/camera/PictureBox.h"
#include "viewer/camera/RowLabel.h"
#include "viewer/camera/StatusRows.h"
#include "viewer/camera/ViewLayout.h"
#include "viewer/controls/CaptionBtn.h"
#include "viewer/controls/GroupCaptionButtons.h"

#include <QLabel>

namespace vexa {

namespace {

constexpr int kHelpContents = 100;

} // namespace

// Builds the controls in dependency order: the status labels need Panel2 as their parent, and
// ViewLayout at the end dereferences nearly everything made before it.
void TCameraForm::BuildControls() {
    // Neither gamma_ nor PaintBox is set while this callback is handed over, so it must not run
    // until both exist. ApplyGamma drops the painted copy only when the position changed, and the
    // repaint then makes it again.
    gamma_ = std::make_unique<GammaControls>(*this, [this] {
        ApplyGamma();
        PaintBox->repaint();
    });

    PaintBox = new PictureBox(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    // DecodeAndShow relies on this handler: its repaint has to reach PaintBoxOnPaint for the
    // waiting JPEG to be decoded, otherwise it answers NotTaken.
    PaintBox->OnPaint = [this](QPainter& painter, const QRect& clip) { PaintBoxOnPaint(painter, clip); };

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAutoFillBackground(true);
    // A child hidden explicitly stays hidden when its window is shown, until something shows it.
    Panel2->hide();

    TimerStatus = new RowLabel(Panel2);
    TimerStatus->setObjectName(QStringLiteral("TimerStatus"));
    ImageStatus = new QLabel(Panel2);
    ImageStatus->setObjectName(QStringLiteral("ImageStatus"));
    TimerStatus->move(3, 2);
    // The fetch rows get the same left edge for their ages, and the countdown text is set to end
    // before it.
    ImageStatus->move(AgeLabelLeft(), 2);
    // During Tick the deltas are only summed: a row going (-15) and one coming (+15) give a single
    // change of 0.
    statusRows_ = std::make_unique<StatusRows>(*Panel2, [this](int delta) { StatusHeightChanged(delta); });
    statusRows_->ResetPanelHeight(LabelHeight());

    // The extra title-bar buttons.
    const GroupCaptionButtons buttons = AddGroupCaptionButtons(this);
    connect(buttons.restoreTopAll, &TCaptionBtn::OnClick, this, [this] { host_.RestoreTopAll(*this); });
    connect(buttons.minimizeAll, &TCaptionBtn::OnClick, this, [this] { host_.MinimizeAll(); });

    menus_ = std::make_unique<CameraMenus>(*this, [this](CameraCommand command) { Run(command); });
    layout_ = std::make_unique<ViewLayout>(*this, *menus_, gamma_->Panel(), *Panel2, *PaintBox, *statusRows_);
}

// There is no default case, so a command without a case of its own does nothing.
void TCameraForm::Run(CameraCommand command) {
    switch (command) {
    case CameraCommand::ShrinkToTray:
        host_.ShrinkToTray();
        break;
    case CameraCommand::SaveAs:
        PSaveAsClick();
        break;
    // StopFetches disables this command and StartTimer enables it again.
    case CameraCommand::RefreshNow:
        PRefreshNowClick();
        break;
    case CameraCommand::AutoSave:
        PAutoSaveClick();
        break;
    case CameraCommand::Website:
        MHomepageClick();
        break;
    case CameraCommand::Properties:
        PPropertiesClick();
        break;
    case CameraCommand::TimeLapse:
        PTimeLapseClick();
        break;
    case CameraCommand::TrustCertificate:
        PTrustCertificateClick();
        break;
    case CameraCommand::FollowRedirects:
        PFollowRedirectsClick();
        break;
    // PExitClick tells the host first and sets closed_, so the closeEvent that follows does not
    // report the close twice.
    case CameraCommand::Close:
        PExitClick();
        break;
    case CameraCommand::ThumbnailSize:
        PThumbnailSizeClick();
        break;
    case CameraCommand::OriginalSize:
        POriginalSizeClick();
        break;
    case CameraCommand::Resizable:
        PResizableClick();
        break;
    // This and the next two are toggles, which is why ShowParts compares the check with the wanted
    // state before calling the same handlers.
    case CameraCommand::Menu:
        MMenuClick();
        break;
    case CameraCommand::GammaControl:
        PBrightnessControlClick();
        break;
    case CameraCommand::StatusLines:
        PStatusLinesClick();
        break;
    case CameraCommand::Contents:
        host_.ShowHelp(kHelpContents);
        break;
    case CameraCommand::About:
        host_.ShowAbout(this);
        break;
    }
}

} // namespace vexa
