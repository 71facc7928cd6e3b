// The window's controls and both menus. Each control's object name is its member's name, so
// that a widget dump or a style sheet names it as the code does.
#include "viewer/camera/CameraForm.h"

#include "viewer/camera/PictureBox.h"
#include "viewer/camera/RowLabel.h"
#include "viewer/camera/StatusRows.h"
#include "viewer/camera/StepGlyphs.h"
#include "viewer/controls/CaptionBtn.h"
#include "viewer/controls/GroupCaptionButtons.h"
#include "viewer/controls/InsetButton.h"
#include "viewer/controls/NTrackBar.h"
#include "viewer/imaging/Gamma.h"

#include <QActionGroup>
#include <QColor>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <array>

namespace vexa {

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

    // The two gamma step buttons beside the track bar repeat while held.
    auto stepButton = [this](const char* name, StepDirection direction, int left, void (TCameraForm::*handler)()) {
        auto* button = new TInsetButton(Panel1);
        button->setObjectName(QString::fromLatin1(name));
        button->setGlyph(StepGlyph(direction));
        button->setRepeatClick(true);
        button->setShowFocus(false);
        button->setTabStop(false);
        button->setGeometry(left, 2, 18, 18);
        connect(button, &TInsetButton::OnClick, this, handler);
        return button;
    };
    InsetButton2 = stepButton("InsetButton2", StepDirection::Left, 22, &TCameraForm::InsetButton2Click);

    BNTrackBar = new TNTrackBar(Panel1);
    BNTrackBar->setObjectName(QStringLiteral("BNTrackBar"));
    BNTrackBar->setMax(kGammaMax);
    BNTrackBar->setMin(kGammaMin);
    BNTrackBar->setPosition(kGammaNeutral);
    BNTrackBar->setGeometry(42, 3, 100, 16);
    connect(BNTrackBar, &TNTrackBar::OnChange, this, &TCameraForm::ScrollBar1Change);

    InsetButton3 = stepButton("InsetButton3", StepDirection::Right, 144, &TCameraForm::InsetButton3Click);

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

    TimerStatus = new RowLabel(Panel2);
    TimerStatus->setObjectName(QStringLiteral("TimerStatus"));
    ImageStatus = new QLabel(Panel2);
    ImageStatus->setObjectName(QStringLiteral("ImageStatus"));
    TimerStatus->move(3, 2);
    ImageStatus->move(AgeLabelLeft(), 2);
    statusRows_ = std::make_unique<StatusRows>(*Panel2, [this](int delta) { StatusHeightChanged(delta); });
    statusRows_->ResetPanelHeight(LabelHeight());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TCameraForm::Timer1Timer);

    // The extra title-bar buttons.
    const GroupCaptionButtons buttons = AddGroupCaptionButtons(this);
    CaptionBtn1 = buttons.restoreTopAll;
    CaptionBtn2 = buttons.minimizeAll;
    connect(CaptionBtn1, &TCaptionBtn::OnClick, this, &TCameraForm::CaptionBtn1Click);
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
    // "T" is Trust Certificate's here.
    MTimeLapse = item(MCamera, "MTimeLapse", QStringLiteral("Make Time-&lapse..."), &TCameraForm::PTimeLapseClick);
    MTrustCertificate = item(MCamera, "MTrustCertificate", QStringLiteral("&Trust Certificate..."),
                             &TCameraForm::PTrustCertificateClick);
    MFollowRedirects = item(MCamera, "MFollowRedirects", QStringLiteral("&Follow Redirects"),
                            &TCameraForm::PFollowRedirectsClick, true);
    MCamera->addSeparator();
    Close1 = item(MCamera, "Close1", QStringLiteral("&Close"), &TCameraForm::PExitClick);
    Close1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    Close1->setShortcutContext(Qt::WindowShortcut);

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
    PTimeLapse = item(PopupMenu1, "PTimeLapse", QStringLiteral("Make Time-&lapse..."), &TCameraForm::PTimeLapseClick);
    PTrustCertificate = item(PopupMenu1, "PTrustCertificate", QStringLiteral("&Trust Certificate..."),
                             &TCameraForm::PTrustCertificateClick);
    PFollowRedirects = item(PopupMenu1, "PFollowRedirects", QStringLiteral("&Follow Redirects"),
                            &TCameraForm::PFollowRedirectsClick, true);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N2"));
    PExit = item(PopupMenu1, "PExit", QStringLiteral("&Close"), &TCameraForm::PExitClick);
    // The view choices form a group of their own, apart from the commands above.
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

} // namespace vexa
