#pragma once

#include <QRect>

class QWidget;

namespace platform {

// The viewer stores and computes outer window bounds, as if every window had the classic
// frame and caption of the metrics (Metrics.h), whatever the window manager draws: stored sizes
// then mean the same everywhere. These convert between those outer bounds and the client
// geometry Qt works with (for a QMainWindow the client includes its menu bar).
enum class FrameKind {
    Sizeable, // resizable border: SM_CXFRAME / SM_CYFRAME
    Dialog,   // fixed border: SM_CXDLGFRAME / SM_CYDLGFRAME
};

QRect ClientFromOuter(const QRect& outer, FrameKind kind = FrameKind::Sizeable);
QRect OuterFromClient(const QRect& client, FrameKind kind = FrameKind::Sizeable);

// The widget's outer bounds, and placing a widget by outer bounds.
QRect OuterBounds(const QWidget* widget, FrameKind kind = FrameKind::Sizeable);
void SetOuterBounds(QWidget* widget, const QRect& outer, FrameKind kind = FrameKind::Sizeable);

} // namespace platform
