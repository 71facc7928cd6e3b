#include "viewer/controls/NReportView.h"

#include "viewer/controls/DragCursors.h"

#include <QMouseEvent>

namespace vexa {

TNReportView::TNReportView(QWidget* parent) : QTreeWidget(parent) {
    setDragEnabled(false);
    RegisterDragCursors();
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
}

void TNReportView::mousePressEvent(QMouseEvent* event) {
    tracker_.BeforePress(*event);
    QTreeWidget::mousePressEvent(event);
    tracker_.AfterPress(*event);
}

void TNReportView::mouseMoveEvent(QMouseEvent* event) {
    if (!tracker_.Move(*event)) {
        QTreeWidget::mouseMoveEvent(event);
    }
}

void TNReportView::mouseReleaseEvent(QMouseEvent* event) {
    const NDragTracker::After after = tracker_.Release(*event);
    if (after == NDragTracker::After::Swallow) {
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
    if (after == NDragTracker::After::PassOnThenMenu) {
        tracker_.OpenContextMenu(*event);
    }
}

bool TNReportView::viewportEvent(QEvent* event) {
    if (tracker_.FilterViewportEvent(event)) {
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

} // namespace vexa
