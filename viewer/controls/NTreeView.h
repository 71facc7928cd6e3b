#pragma once

#include "viewer/controls/NDrag.h"

#include <QTreeWidget>

namespace vexa {

// The cabinet tree: drags with either mouse button by the views' own protocol, answering
// drag-overs with a cursor choice of its own.
class TNTreeView : public QTreeWidget, public NDragParticipant {
    Q_OBJECT

public:
    explicit TNTreeView(QWidget* parent = nullptr);

    const TNTDragOver& OnNDragOver() const { return onDragOver_; }
    void setOnNDragOver(TNTDragOver handler) { onDragOver_ = std::move(handler); }
    const TNTDragDrop& OnNDragDrop() const { return onDragDrop_; }
    void setOnNDragDrop(TNTDragDrop handler) { onDragDrop_ = std::move(handler); }

    const NDragTracker& DragTracker() const { return tracker_; }

    // NDragParticipant
    bool IsDragTree() const override { return true; }
    QAbstractItemView& DragView() override { return *this; }
    bool HasItemAt(QPoint pos) const override { return itemAt(pos) != nullptr; }
    int DragSelectedCount() const override { return static_cast<int>(selectedItems().size()); }
    void RightPressAt(QPoint pos) override;
    void DragBegins() override;
    bool HasNDragOver() const override { return static_cast<bool>(onDragOver_); }
    void NDragOver(QObject* source, int x, int y, bool& accept, int& cursor) override;
    bool HasNDragDrop() const override { return static_cast<bool>(onDragDrop_); }
    void NDragDrop(QObject* source, int x, int y, Qt::MouseButton button, int cursor) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    TNTDragOver onDragOver_;
    TNTDragDrop onDragDrop_;
    NDragTracker tracker_{*this};
};

} // namespace vexa
