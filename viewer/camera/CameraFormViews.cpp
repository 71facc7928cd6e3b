// The size views, the panel views and the layout that keeps the window around its picture.
#include "viewer/camera/CameraForm.h"

#include "viewer/camera/PictureBox.h"
#include "viewer/camera/SelfResize.h"

#include <QAction>
#include <QMenuBar>

namespace vexa {

namespace {

QSize ToQSize(PictureSize size) {
    return {size.width, size.height};
}

PictureSize SizeOf(const QWidget& widget) {
    return {widget.width(), widget.height()};
}

} // namespace

void TCameraForm::SetWinBounds(int left, int top, int width, int height) {
    // No camera window is ever narrower than a thumbnail; a narrow picture in the Original
    // Size view leaves the rest of the picture area empty.
    const QSize client = ToQSize(ClientSizeOf({width, height}, Frame()));
    if (left != x() || top != y()) {
        move(left, top);
    }
    if (MResizable->isChecked()) {
        resize(client);
    } else {
        // The views that may not be resized hold their size, so the window manager offers no
        // sizing border for them.
        setFixedSize(client);
    }
}

void TCameraForm::ApplySizePolicy() {
    if (MResizable->isChecked()) {
        setMinimumSize(kThumbnailWidth - FrameWidth, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(size());
    }
}

void TCameraForm::LayoutChildren() {
    const ClientLayout layout = LayoutClient(SizeOf(*this), Parts());
    if (ShowsMenu()) {
        MainMenu->setGeometry(layout.menuBar);
        MainMenu->show();
    } else {
        MainMenu->hide();
    }
    if (ShowsGamma()) {
        Panel1->setGeometry(layout.gammaPanel);
    }
    if (ShowsStatus()) {
        Panel2->setGeometry(layout.statusPanel);
    } else {
        Panel2->resize(width(), StatusPanelHeight());
    }
    PaintBox->setGeometry(layout.pictureArea);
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
    const ResizeStep step = ResizeStepFor(SizeOf(*PaintBox), viewSize_, MOriginalSize->isChecked());
    if (step == ResizeStep::None) {
        return;
    }
    SelfResize guard(*this, Busy);
    if (step == ResizeStep::FitPictureAndWindow) {
        FitPicture();
    }
    FitWindow();
}

void TCameraForm::CheckSizeView(QAction* menuItem) {
    SetBoth(PThumbnailSize, MThumbnailSize, menuItem == MThumbnailSize);
    SetBoth(POriginalSize, MOriginalSize, menuItem == MOriginalSize);
    SetBoth(PResizable, MResizable, menuItem == MResizable);
}

void TCameraForm::PThumbnailSizeClick() {
    if (MThumbnailSize->isChecked()) {
        return;
    }
    CheckSizeView(MThumbnailSize);
    const PictureSize bounds = ThumbnailWindowSize(viewSize_, Parts());
    SetWinBounds(x(), y(), bounds.width, bounds.height);
    ApplySizePolicy();
    // A hidden window gets its resize event only when shown; the fit must not wait for it.
    FormResize();
}

void TCameraForm::POriginalSizeClick() {
    if (MOriginalSize->isChecked()) {
        return;
    }
    CheckSizeView(MOriginalSize);
    ApplySizePolicy();
    ShowPicture(shown_);
}

void TCameraForm::PResizableClick() {
    if (MResizable->isChecked()) {
        return;
    }
    CheckSizeView(MResizable);
    ApplySizePolicy();
}

void TCameraForm::ChangeHeightBy(int delta) {
    SetWinBounds(x(), y(), WinWidth(), WinHeight() + delta);
}

// The window grows or shrinks by exactly the part shown or hidden, so the picture area keeps
// its size; the resize handler leaves the picture alone meanwhile.
void TCameraForm::ToggleViewPart(QAction* popupItem, QAction* menuItem, int height,
                                 const std::function<void(bool)>& setShown) {
    SelfResize guard(*this, Busy);
    const bool show = !menuItem->isChecked();
    SetBoth(popupItem, menuItem, show);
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
    ToggleViewPart(PMenu, MMenu, MenuHeight, [this](bool shown) {
        // Hiding only detaches the menus; the items live on for the pop-up menu and F12.
        if (shown) {
            MainMenu->addMenu(MCamera);
            MainMenu->addMenu(MView);
            MainMenu->addMenu(MHelp);
        } else {
            MainMenu->clear();
        }
    });
}

void TCameraForm::PBrightnessControlClick() {
    ToggleViewPart(PBrightnessControl, MBrightnessControl, kGammaPanelHeight, [this](bool shown) {
        if (shown) {
            Panel1->resize(WinWidth() - 8, kGammaPanelHeight);
            PlaceGammaControls(TrackBarWidthInPanel(Panel1->width()));
        }
        Panel1->setVisible(shown);
    });
}

void TCameraForm::PStatusLinesClick() {
    ToggleViewPart(PStatusLines, MStatusLines, StatusPanelHeight(), [this](bool shown) { Panel2->setVisible(shown); });
}

void TCameraForm::PAutoSaveClick() {
    MAutoSave->setChecked(!MAutoSave->isChecked());
    PAutoSave->setChecked(MAutoSave->isChecked());
}

} // namespace vexa
