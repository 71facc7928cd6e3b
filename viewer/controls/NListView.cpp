#include "viewer/controls/NListView.h"

namespace vexa {

TNListView::TNListView(QWidget* parent) : TNListDragView(parent) {
    setViewMode(QListView::ListMode);
}

} // namespace vexa
