#pragma once

#include "viewer/monitor/MonitorColumns.h"
#include "viewer/util/DesignPixels.h"

#include <QSize>

namespace vexa {

// Sizes of the main window's panes and columns. `scale` is the window's pixels per inch / 96.

// The smallest outer size of the main window: 280 x 260 design pixels.
QSize MinimumMainSize(double scale);

struct PaneHeights {
    int cameraList = 0;
    int monitor = 0;
};

// When the camera list would be lower than 50 design pixels, the monitor panel gives way by the
// shortfall (as far as it can).
PaneHeights GiveWayToCameraList(PaneHeights panes, double scale);

} // namespace vexa
