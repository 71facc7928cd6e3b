#include "viewer/monitor/MonitorColumns.h"

#include "viewer/util/DesignPixels.h"

#include <algorithm>

namespace vexa {

// The Connection column holds its longest everyday text, "connection refused", whole; the
// rarer certificate texts may be cut.
const std::array<QString, 3> kMonitorColumnSamples = {
    QStringLiteral("  999 days 23:59  "),
    QStringLiteral("  0000/0000  "),
    QStringLiteral("  connection refused  "),
};

std::array<int, 3> MonitorColumnWidths(const std::function<int(const QString&)>& textWidth) {
    return {textWidth(kMonitorColumnSamples[0]), textWidth(kMonitorColumnSamples[1]),
            textWidth(kMonitorColumnSamples[2])};
}

int MonitorNameColumnWidth(int windowWidth, const std::array<int, 3>& others, double scale) {
    const int width = windowWidth - (others[0] + others[1] + others[2]) - 14 - Scaled(16, scale);
    return std::max(0, width);
}

} // namespace vexa
