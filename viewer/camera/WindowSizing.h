#pragma once

#include "viewer/imaging/DisplaySize.h"

#include <QRect>
#include <optional>

namespace vexa {

// The size rules of a camera window, on plain sizes. Window sizes are outer bounds (client
// plus the virtual frame), as the camera record stores them.

// Height of the gamma panel above the picture.
constexpr int kGammaPanelHeight = 21;

// The virtual frame: 2 x SM_CXFRAME wide, 2 x SM_CYFRAME + SM_CYCAPTION + 1 high.
struct FrameExtent {
    int width = 0;
    int height = 0;
};

// Heights of the parts around the picture; 0 for a part that is hidden.
struct ShownParts {
    int gammaPanel = 0;
    int statusPanel = 0;
    int menuBar = 0;
    int total() const { return gammaPanel + statusPanel + menuBar; }
};

// The picture size FitPicture rescales to in a window of `window`: the room left by the frame
// and the shown parts, filled with the picture's aspect (FitPictureSize). Nothing when the room
// leaves no pixel, so the picture is kept and the window can snap back around it.
std::optional<PictureSize> FitPictureTarget(PictureSize window, FrameExtent frame, ShownParts parts,
                                            PictureSize picture);

// The window FitWindow sizes around a shown picture.
PictureSize WindowAroundPicture(PictureSize picture, FrameExtent frame, ShownParts parts);

// The bounds the Thumbnail Size command sets for a picture (an empty size before the first one).
PictureSize ThumbnailWindowSize(PictureSize picture, ShownParts parts);

// The client size of window bounds. No camera window is narrower than a thumbnail window.
PictureSize ClientSizeOf(PictureSize window, FrameExtent frame);

// Where the parts go in a client area of `client`: menu bar and gamma panel at the top, status
// panel at the bottom, the picture area between them. A hidden part's rectangle has no height.
struct ClientLayout {
    QRect menuBar;
    QRect gammaPanel;
    QRect statusPanel;
    QRect pictureArea;
};
ClientLayout LayoutClient(PictureSize client, ShownParts parts);

// What the resize handler does once the parts are laid out: nothing when the picture area
// already has the picture's outline (the echo of the window's own size change, where filtering
// again would only blur), else fit the window, after rescaling unless the view is Original Size.
enum class ResizeStep { None, FitWindow, FitPictureAndWindow };
ResizeStep ResizeStepFor(PictureSize pictureArea, PictureSize shown, bool originalSize);

// The gamma controls on their panel: the track bar's width from the width they may fill; the
// right step button and the gamma text follow the track bar.
constexpr int TrackBarWidthInPanel(int panelWidth) {
    return panelWidth - 98;
}
constexpr int StepRightLeft(int trackBarWidth) {
    return trackBarWidth + 44;
}
constexpr int GammaTextLeft(int stepRightLeft) {
    return stepRightLeft + 22;
}

// The status panel: the left edge of the age column (ImageStatus and every age label), the
// height at creation (the first row and one fetch row) and the top of its bottom row.
int AgeColumnLeft(int pixelsPerInch);
constexpr int InitialStatusPanelHeight(int labelHeight) {
    return 2 * labelHeight + 4;
}
constexpr int BottomRowTop(int panelHeight, int rowHeight) {
    return panelHeight - rowHeight - 2;
}

} // namespace vexa
