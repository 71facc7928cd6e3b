/*
 * Checks how a camera window turns the chosen view and the shown parts into window bounds and
 * child geometry. The fixture puts real menus and plain widgets into a window that is never shown;
 * ViewLayout reads the checked size and the parts' hidden state from them. Bounds are set with the
 * frame included, while the widget sizes compared here are without it.
 */
#include "viewer/camera/ViewLayout.h"

#include "viewer/camera/CameraMenus.h"
#include "viewer/camera/StatusRows.h"

#include <QMenuBar>
#include <QWidget>
#include <gtest/gtest.h>

namespace vexa {
namespace {

// A window of plain parts: the menus, a gamma panel, a status panel of 30 pixels and the
// picture area.
class ViewLayoutTest : public ::testing::Test {
protected:
    // The panels are children of window_, which deletes them. StatusRows needs status_, and
    // ViewLayout needs everything before it, hence this order.
    ViewLayoutTest() {
        gamma_ = new QWidget(&window_);
        status_ = new QWidget(&window_);
        picture_ = new QWidget(&window_);
        rows_ = std::make_unique<StatusRows>(*status_, [](int) {});
        // A label height of 13 gives the status panel its 30 pixels.
        rows_->ResetPanelHeight(13);
        layout_ = std::make_unique<ViewLayout>(window_, menus_, *gamma_, *status_, *picture_, *rows_);
    }

    QWidget window_;
    CameraMenus menus_{window_, [](CameraCommand) {}};
    QWidget* gamma_ = nullptr;
    QWidget* status_ = nullptr;
    QWidget* picture_ = nullptr;
    std::unique_ptr<StatusRows> rows_;
    std::unique_ptr<ViewLayout> layout_;
};

TEST_F(ViewLayoutTest, OnlyTheResizableViewLetsTheUserSizeTheWindow) {
    const FrameExtent frame = layout_->Frame();
    struct Case {
        CameraCommand view;
        bool fixed;
    } const cases[] = {
        {CameraCommand::ThumbnailSize, true}, {CameraCommand::OriginalSize, true}, {CameraCommand::Resizable, false}};
    for (const Case& c : cases) {
        menus_.CheckSize(c.view);
        layout_->SetWinBounds(10, 20, 400, 300);
        layout_->ApplySizePolicy();
        EXPECT_EQ(window_.pos(), QPoint(10, 20));
        EXPECT_EQ(window_.size(), QSize(400 - frame.width, 300 - frame.height));
        EXPECT_EQ(layout_->WinWidth(), 400);
        EXPECT_EQ(layout_->WinHeight(), 300);
        // A fixed view pins the window by making its minimum and maximum size equal.
        EXPECT_EQ(window_.minimumSize() == window_.maximumSize(), c.fixed) << int(c.view);
        if (!c.fixed) {
            // The widget's minimum excludes the frame, so the frame width comes off the thumbnail
            // width.
            EXPECT_EQ(window_.minimumWidth(), kThumbnailWidth - frame.width);
        }
        // No camera window is narrower than a thumbnail.
        window_.setMinimumSize(0, 0);
        // With the widget's minimum cleared just before, the limit seen here must come from
        // SetWinBounds itself.
        layout_->SetWinBounds(10, 20, 50, 300);
        EXPECT_EQ(layout_->WinWidth(), kThumbnailWidth) << int(c.view);
        // Limits left by this view would otherwise carry over into the next case.
        window_.setMinimumSize(0, 0);
        window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

TEST_F(ViewLayoutTest, ThePartsShownSitAroundThePictureArea) {
    menus_.CheckSize(CameraCommand::Resizable);
    // Adding the frame back leaves a client area of exactly 400 x 300, on which the rectangles
    // below are based.
    layout_->SetWinBounds(0, 0, 400 + layout_->Frame().width, 300 + layout_->Frame().height);
    const int menu = layout_->MenuHeight();
    const int panel = layout_->StatusPanelHeight();
    gamma_->show();
    status_->show();
    layout_->LayoutChildren();
    EXPECT_EQ(menus_.Bar().geometry(), QRect(0, 0, 400, menu));
    EXPECT_EQ(gamma_->geometry(), QRect(0, menu, 400, kGammaPanelHeight));
    EXPECT_EQ(status_->geometry(), QRect(0, 300 - panel, 400, panel));
    EXPECT_EQ(picture_->geometry(), QRect(0, menu + kGammaPanelHeight, 400, 300 - menu - kGammaPanelHeight - panel));
    EXPECT_EQ(layout_->Parts().total(), menu + kGammaPanelHeight + panel);

    menus_.ShowMenus(false);
    gamma_->hide();
    status_->hide();
    layout_->LayoutChildren();
    // Asks for isHidden because the window itself is never shown, so isVisible would be false for
    // the bar in either case.
    EXPECT_TRUE(menus_.Bar().isHidden());
    EXPECT_EQ(picture_->geometry(), QRect(0, 0, 400, 300));
    EXPECT_EQ(layout_->Parts().total(), 0);
    EXPECT_EQ(status_->height(), panel) << "a hidden status panel keeps its height";

    // The change applies to the client height: 300 - 40 = 260.
    layout_->ChangeHeightBy(-40);
    EXPECT_EQ(window_.height(), 260);
}

} // namespace
} // namespace vexa
