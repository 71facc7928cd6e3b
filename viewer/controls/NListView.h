#pragma once

#include "viewer/controls/NDragView.h"

#include <QListWidget>

namespace vexa {

// The camera list: drags its selected cameras by the views' own protocol; as a target it
// answers drag-overs with accept only.
class TNListView : public TNListDragView<QListWidget> {
    Q_OBJECT

public:
    explicit TNListView(QWidget* parent = nullptr);
};

} // namespace vexa
