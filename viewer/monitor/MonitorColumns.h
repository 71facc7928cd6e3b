#pragma once

#include <QString>
#include <array>
#include <functional>

namespace vexa {

// The columns of a monitor row: the camera's name, then the three its entry writes.
enum MonitorColumn : int {
    kColumnWatching = 0,
    kColumnImageAge = 1,
    kColumnTimer = 2,
    kColumnConnection = 3,
};

// The texts the monitor columns 1 to 3 must hold; their widths size the columns.
extern const std::array<QString, 3> kMonitorColumnSamples;

// Widths of the monitor columns 1 to 3, measured with the monitor list's font.
std::array<int, 3> MonitorColumnWidths(const std::function<int(const QString&)>& textWidth);

// Column 0 takes what the window's outer width leaves of the others. `scale` is the window's
// pixels per inch / 96.
int MonitorNameColumnWidth(int windowWidth, const std::array<int, 3>& others, double scale);

} // namespace vexa
