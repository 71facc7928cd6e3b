#include "viewer/camera/WindowSizing.h"

#include <algorithm>
#include <cmath>

namespace vexa {

std::optional<PictureSize> FitPictureTarget(PictureSize window, FrameExtent frame, ShownParts parts,
                                            PictureSize picture) {
    const PictureSize room{window.width - frame.width, window.height - frame.height - parts.total()};
    const PictureSize target = FitPictureSize(room, picture);
    if (target.width < 1 || target.height < 1) {
        return std::nullopt;
    }
    return target;
}

PictureSize WindowAroundPicture(PictureSize picture, FrameExtent frame, ShownParts parts) {
    return {picture.width + frame.width, picture.height + frame.height + parts.total()};
}

PictureSize ThumbnailWindowSize(PictureSize picture, ShownParts parts) {
    return {kThumbnailWidth, ThumbnailHeight(picture, parts.gammaPanel, parts.statusPanel, parts.menuBar)};
}

PictureSize ClientSizeOf(PictureSize window, FrameExtent frame) {
    const int width = std::max(window.width, kThumbnailWidth);
    return {std::max(0, width - frame.width), std::max(0, window.height - frame.height)};
}

ClientLayout LayoutClient(PictureSize client, ShownParts parts) {
    const int w = client.width;
    ClientLayout layout;
    layout.menuBar = QRect(0, 0, w, parts.menuBar);
    layout.gammaPanel = QRect(0, parts.menuBar, w, parts.gammaPanel);
    const int top = parts.menuBar + parts.gammaPanel;
    const int bottom = client.height - parts.statusPanel;
    layout.statusPanel = QRect(0, bottom, w, parts.statusPanel);
    layout.pictureArea = QRect(0, top, w, std::max(0, bottom - top));
    return layout;
}

ResizeStep ResizeStepFor(PictureSize pictureArea, PictureSize shown, bool originalSize) {
    if (pictureArea == shown) {
        return ResizeStep::None;
    }
    return originalSize ? ResizeStep::FitWindow : ResizeStep::FitPictureAndWindow;
}

int AgeColumnLeft(int pixelsPerInch) {
    return static_cast<int>(std::nearbyint(83.0 * pixelsPerInch / 96.0));
}

} // namespace vexa
