/*
 * Derives one side of a picture or window from the other through the picture's aspect ratio,
 * rounded to whole pixels, with no shared state.
 */
#include "viewer/imaging/DisplaySize.h"

#include <cmath>
#include <cstdlib>

namespace vexa {

PictureSize FitPictureSize(PictureSize available, PictureSize current) {
    if (current.width <= 0 || current.height <= 0) {
        return available;
    }
    const double w = current.width;
    const double h = current.height;
    PictureSize fitted = available;
    // With 800 × 500 available and a 640 × 480 picture, 160 > 20 keeps width 800 and makes the
    // height 600.
    if (std::abs(available.width - current.width) > std::abs(available.height - current.height)) {
        fitted.height = static_cast<int>(std::nearbyint(available.width / (w / h)));
    } else {
        fitted.width = static_cast<int>(std::nearbyint(available.height / (h / w)));
    }
    return fitted;
}

int ThumbnailHeight(PictureSize picture, int gammaPanelHeight, int statusPanelHeight, int menuHeight) {
    int height = kThumbnailEmptyHeight;
    if (picture.width > 0 && picture.height > 0) {
        const double aspect = static_cast<double>(picture.width) / picture.height;
        // A 640 × 480 picture gives 137.25, rounded to 137, plus 26: 163, equal to the empty
        // height.
        height = static_cast<int>(std::nearbyint(183.0 / aspect)) + 26;
    }
    return height + gammaPanelHeight + statusPanelHeight + menuHeight;
}

} // namespace vexa
