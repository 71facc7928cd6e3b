#pragma once

#include "viewer/controls/NDrag.h"

#include <QListWidget>

namespace vexa {

// The camera list: drags its selected cameras by the views' own protocol; as a target it
// answers drag-overs with accept only.
class TNListView : public QListWidget, public NDragParticipant {
    Q_OBJECT

public:
    explicit TNListView(QWidget* parent = nullptr);

    const TNDragOver& OnNDragOver() const { return onDragOver_; }
    void setOnNDragOver(TNDragOver handler) { onDragOver_ = std::move(handler); }
    const TNDragDrop& OnNDragDrop() const { return onDragDrop_; }
    void setOnNDragDrop(TNDragDrop handler) { onDragDrop_ = std::move(handler); }

    const NDragTracker& DragTracker() const { return tracker_; }

    // NDragParticipant
    bool IsDragTree() const override { return false; }
    QAbstractItemView& DragView() override { return *this; }
    bool HasItemAt(QPoint pos) const override { return itemAt(pos) != nullptr; }
    int DragSelectedCount() const override { return static_cast<int>(selectedItems().size()); }
    void RightPressAt(QPoint) override {}
    void DragBegins() override {}
    bool HasNDragOver() const override { return static_cast<bool>(onDragOver_); }
    void NDragOver(QObject* source, int x, int y, bool& accept, int&) override { onDragOver_(source, x, y, accept); }
    bool HasNDragDrop() const override { return static_cast<bool>(onDragDrop_); }
    void NDragDrop(QObject* source, int x, int y, Qt::MouseButton button, int) override {
        onDragDrop_(source, x, y, button);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    TNDragOver onDragOver_;
    TNDragDrop onDragDrop_;
    NDragTracker tracker_{*this};
};

} // namespace vexa
