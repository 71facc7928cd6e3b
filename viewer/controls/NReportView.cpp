#include "viewer/controls/NReportView.h"

namespace vexa {

TNReportView::TNReportView(QWidget* parent) : TNListDragView(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
}

} // namespace vexa
