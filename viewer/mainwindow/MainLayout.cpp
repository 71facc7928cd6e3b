#include "viewer/mainwindow/MainLayout.h"

#include <algorithm>
#include <cmath>

namespace vexa {

QSize MinimumMainSize(double scale) {
    return {Scaled(280, scale), Scaled(260, scale)};
}

PaneHeights GiveWayToCameraList(PaneHeights panes, double scale) {
    const int minimum = Scaled(50, scale);
    if (panes.cameraList >= minimum) {
        return panes;
    }
    const int shortfall = std::min(minimum - panes.cameraList, panes.monitor);
    return {panes.cameraList + shortfall, panes.monitor - shortfall};
}

} // namespace vexa
