#include "viewer/controls/NListView.h"

#include "viewer/controls/DragCursors.h"

#include <QMouseEvent>

namespace vexa {

TNListView::TNListView(QWidget* parent) : QListWidget(parent) {
    setDragEnabled(false);
    RegisterDragCursors();
    setViewMode(QListView::ListMode);
}

void TNListView::mousePressEvent(QMouseEvent* event) {
    tracker_.BeforePress(*event);
    QListWidget::mousePressEvent(event);
    tracker_.AfterPress(*event);
}

void TNListView::mouseMoveEvent(QMouseEvent* event) {
    if (!tracker_.Move(*event)) {
        QListWidget::mouseMoveEvent(event);
    }
}

void TNListView::mouseReleaseEvent(QMouseEvent* event) {
    const NDragTracker::After after = tracker_.Release(*event);
    if (after == NDragTracker::After::Swallow) {
        return;
    }
    QListWidget::mouseReleaseEvent(event);
    if (after == NDragTracker::After::PassOnThenMenu) {
        tracker_.OpenContextMenu(*event);
    }
}

bool TNListView::viewportEvent(QEvent* event) {
    if (tracker_.FilterViewportEvent(event)) {
        return true;
    }
    return QListWidget::viewportEvent(event);
}

} // namespace vexa
