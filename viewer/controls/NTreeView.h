#pragma once

#include "viewer/controls/NDragView.h"

#include <QTreeWidget>

namespace vexa {

// The cabinet tree: drags with either mouse button by the views' own protocol, answering
// drag-overs with a cursor choice of its own.
class TNTreeView : public TNDragView<QTreeWidget, TNTDragOver, TNTDragDrop> {
    Q_OBJECT

public:
    explicit TNTreeView(QWidget* parent = nullptr);

    // NDragParticipant
    bool IsDragTree() const override { return true; }
    void RightPressAt(QPoint pos) override;
    void DragBegins() override;
    void NDragOver(QObject* source, int x, int y, bool& accept, int& cursor) override;
    void NDragDrop(QObject* source, int x, int y, Qt::MouseButton button, int cursor) override;
};

} // namespace vexa
