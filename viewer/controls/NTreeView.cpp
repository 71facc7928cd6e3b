#include "viewer/controls/NTreeView.h"

namespace vexa {

TNTreeView::TNTreeView(QWidget* parent) : TNDragView(parent) {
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
    OnNDragOver()(source, x, y, accept, cursor);
}

void TNTreeView::NDragDrop(QObject* source, int x, int y, Qt::MouseButton button, int cursor) {
    OnNDragDrop()(source, x, y, button, cursor);
}

} // namespace vexa
