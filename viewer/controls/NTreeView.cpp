#include "viewer/controls/NTreeView.h"

#include <QMouseEvent>

namespace vexa {

TNTreeView::TNTreeView(QWidget* parent) : QTreeWidget(parent) {
    setDragEnabled(false);
    setHeaderHidden(true);
}

void TNTreeView::RightPressAt(QPoint pos) {
    if (QTreeWidgetItem* item = itemAt(pos)) {
        setCurrentItem(item);
    }
}

void TNTreeView::DragBegins() {
    if (state() != EditingState) {
        return;
    }
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TNTreeView::NDragOver(QObject* source, int x, int y, bool& accept, int& cursor) {
    onDragOver_(source, x, y, accept, cursor);
}

void TNTreeView::NDragDrop(QObject* source, int x, int y, Qt::MouseButton button, int cursor) {
    onDragDrop_(source, x, y, button, cursor);
}

void TNTreeView::mousePressEvent(QMouseEvent* event) {
    tracker_.BeforePress(*event);
    QTreeWidget::mousePressEvent(event);
    tracker_.AfterPress(*event);
}

void TNTreeView::mouseMoveEvent(QMouseEvent* event) {
    if (!tracker_.Move(*event)) {
        QTreeWidget::mouseMoveEvent(event);
    }
}

void TNTreeView::mouseReleaseEvent(QMouseEvent* event) {
    const NDragTracker::After after = tracker_.Release(*event);
    if (after == NDragTracker::After::Swallow) {
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
    if (after == NDragTracker::After::PassOnThenMenu) {
        tracker_.OpenContextMenu(*event);
    }
}

bool TNTreeView::viewportEvent(QEvent* event) {
    if (tracker_.FilterViewportEvent(event)) {
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

} // namespace vexa
