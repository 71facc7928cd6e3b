#include "viewer/camera/ViewLayout.h"

#include "platform/gui/Metrics.h"
#include "viewer/camera/CameraMenus.h"
#include "viewer/camera/StatusRows.h"
#include "viewer/controls/CaptionBtn.h"

#include <QMenuBar>
#include <QWidget>
#include <algorithm>

namespace vexa {

namespace {

QSize ToQSize(PictureSize size) {
    return {size.width, size.height};
}

} // namespace

ViewLayout::ViewLayout(QWidget& window, const CameraMenus& menus, QWidget& gammaPanel, QWidget& statusPanel,
                       QWidget& pictureArea, const StatusRows& rows)
    : window_(window), menus_(menus), gammaPanel_(gammaPanel), statusPanel_(statusPanel), pictureArea_(pictureArea),
      rows_(rows) {
    ReadMetrics();
}

void ViewLayout::ReadMetrics() {
    menuHeight_ = platform::SystemMetric(platform::Metric::CyMenu);
    frameWidth_ = 2 * platform::SystemMetric(platform::Metric::CxFrame);
    frameHeight_ =
        2 * platform::SystemMetric(platform::Metric::CyFrame) + platform::SystemMetric(platform::Metric::CyCaption) + 1;
}

bool ViewLayout::ShowsMenu() const {
    return menus_.MenusShown();
}
bool ViewLayout::ShowsGamma() const {
    return !gammaPanel_.isHidden();
}
bool ViewLayout::ShowsStatus() const {
    return !statusPanel_.isHidden();
}

ShownParts ViewLayout::Parts() const {
    return {ShowsGamma() ? kGammaPanelHeight : 0, ShowsStatus() ? StatusPanelHeight() : 0,
            ShowsMenu() ? menuHeight_ : 0};
}

int ViewLayout::StatusPanelHeight() const {
    return rows_.PanelHeight();
}

int ViewLayout::WinWidth() const {
    return window_.width() + frameWidth_;
}
int ViewLayout::WinHeight() const {
    return window_.height() + frameHeight_;
}

bool ViewLayout::Resizable() const {
    return menus_.Checked(CameraCommand::Resizable);
}

void ViewLayout::SetWinBounds(int left, int top, int width, int height) {
    // No camera window is ever narrower than a thumbnail; a narrow picture in the Original
    // Size view leaves the rest of the picture area empty.
    const QSize client = ToQSize(ClientSizeOf({width, height}, Frame()));
    if (left != window_.x() || top != window_.y()) {
        window_.move(left, top);
    }
    if (Resizable()) {
        window_.resize(client);
    } else {
        // The views that may not be resized hold their size, so the window manager offers no
        // sizing border for them.
        window_.setFixedSize(client);
    }
}

bool ViewLayout::HasSize(PictureSize window) const {
    return ToQSize(ClientSizeOf(window, Frame())) == window_.size();
}

void ViewLayout::ChangeHeightBy(int delta) {
    SetWinBounds(window_.x(), window_.y(), WinWidth(), WinHeight() + delta);
}

void ViewLayout::ApplySizePolicy() {
    if (Resizable()) {
        window_.setMinimumSize(kThumbnailWidth - frameWidth_, 0);
        window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        window_.setFixedSize(window_.size());
    }
}

void ViewLayout::LayoutChildren() {
    const ClientLayout layout = LayoutClient({window_.width(), window_.height()}, Parts());
    QMenuBar& bar = menus_.Bar();
    if (ShowsMenu()) {
        bar.setGeometry(layout.menuBar);
        bar.show();
    } else {
        bar.hide();
    }
    if (ShowsGamma()) {
        gammaPanel_.setGeometry(layout.gammaPanel);
    }
    if (ShowsStatus()) {
        statusPanel_.setGeometry(layout.statusPanel);
    } else {
        statusPanel_.resize(window_.width(), StatusPanelHeight());
    }
    pictureArea_.setGeometry(layout.pictureArea);
}

int ViewLayout::GammaRoom() const {
    return std::max(0, std::min(gammaPanel_.width(), CaptionStripLeft(window_) - gammaPanel_.x()));
}

} // namespace vexa
