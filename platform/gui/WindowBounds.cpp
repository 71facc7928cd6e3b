#include "platform/gui/WindowBounds.h"

#include "platform/gui/Metrics.h"

#include <QWidget>

namespace platform {
namespace {

QMargins FrameOf(FrameKind kind) {
    const int fx = SystemMetric(kind == FrameKind::Sizeable ? Metric::CxFrame : Metric::CxDlgFrame);
    const int fy = SystemMetric(kind == FrameKind::Sizeable ? Metric::CyFrame : Metric::CyDlgFrame);
    return QMargins(fx, fy + SystemMetric(Metric::CyCaption), fx, fy);
}

} // namespace

QRect ClientFromOuter(const QRect& outer, FrameKind kind) {
    return outer.marginsRemoved(FrameOf(kind));
}

QRect OuterFromClient(const QRect& client, FrameKind kind) {
    return client.marginsAdded(FrameOf(kind));
}

QRect OuterBounds(const QWidget* widget, FrameKind kind) {
    return OuterFromClient(widget->geometry(), kind);
}

void SetOuterBounds(QWidget* widget, const QRect& outer, FrameKind kind) {
    widget->setGeometry(ClientFromOuter(outer, kind));
}

} // namespace platform
