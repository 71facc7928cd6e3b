#pragma once

#include "viewer/camera/WindowSizing.h"

class QWidget;

namespace vexa {

class CameraMenus;
class StatusRows;

// The camera window's parts in place: the menu bar and the gamma panel above the picture, the
// status panel below it, and the window's bounds, which the size views may fix. Sizes are the
// outer bounds (client plus the virtual frame), as the camera record stores them.
class ViewLayout {
public:
    ViewLayout(QWidget& window, const CameraMenus& menus, QWidget& gammaPanel, QWidget& statusPanel,
               QWidget& pictureArea, const StatusRows& rows);

    // The frame and menu metrics, read again once the window is on its screen.
    void ReadMetrics();
    int MenuHeight() const { return menuHeight_; }
    FrameExtent Frame() const { return {frameWidth_, frameHeight_}; }

    bool ShowsMenu() const;
    bool ShowsGamma() const;
    bool ShowsStatus() const;
    // Heights of the parts shown; the status panel's also counts while it is hidden.
    ShownParts Parts() const;
    int StatusPanelHeight() const;

    int WinWidth() const;
    int WinHeight() const;
    // Moves and sizes the window; the views that may not be resized hold that size.
    void SetWinBounds(int left, int top, int width, int height);
    // Whether SetWinBounds with this size would leave the window's size as it is (a window is
    // never narrower than a thumbnail, so a narrow picture's window is wider than asked).
    bool HasSize(PictureSize window) const;
    void ChangeHeightBy(int delta);
    // Resizable lets the user size the window down to a thumbnail's width; the others fix it.
    void ApplySizePolicy();
    void LayoutChildren();
    // The width of the gamma panel its controls may fill: all of it, or, while the menu bar is
    // hidden, up to the caption buttons, which then sit on the panel's row.
    int GammaRoom() const;

private:
    bool Resizable() const;

    QWidget& window_;
    const CameraMenus& menus_;
    QWidget& gammaPanel_;
    QWidget& statusPanel_;
    QWidget& pictureArea_;
    const StatusRows& rows_;
    int menuHeight_ = 0;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
};

} // namespace vexa
