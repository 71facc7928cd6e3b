#pragma once

namespace vexa {

struct PictureSize {
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PictureSize&) const = default;
};

// The size a picture of `current` takes in an area of `available`: the side that differs more
// from the picture is kept (a tie keeps the height) and the other follows the picture's aspect
// ratio. An empty picture gives the available size.
PictureSize FitPictureSize(PictureSize available, PictureSize current);

// Width of every window in the Thumbnail Size view, and the narrowest any camera window gets.
constexpr int kThumbnailWidth = 194;
// Height of a Thumbnail Size window before its first picture, without panels and menu.
constexpr int kThumbnailEmptyHeight = 163;

// The window height of the Thumbnail Size view for a picture of `picture` (an empty size when
// there is none yet), plus the heights of what is shown: gamma panel, status panel, menu bar.
int ThumbnailHeight(PictureSize picture, int gammaPanelHeight, int statusPanelHeight, int menuHeight);

} // namespace vexa
