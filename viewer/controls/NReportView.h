#pragma once

#include "viewer/controls/NDragView.h"

#include <QTreeWidget>

namespace vexa {

// A list in report mode (columns, no header) with the list role of the drag protocol, as the
// monitor list uses it.
class TNReportView : public TNListDragView<QTreeWidget> {
    Q_OBJECT

public:
    explicit TNReportView(QWidget* parent = nullptr);
};

} // namespace vexa
