#pragma once

#include "viewer/controls/DragCursors.h"
#include "viewer/controls/NDrag.h"

#include <QMouseEvent>
#include <utility>

namespace vexa {

// An item view of the Qt kind `View` (QTreeWidget, QListWidget) that takes part in the views' own
// drag protocol: it forwards its mouse and viewport events to its tracker and holds the two
// handlers, whose types differ between the tree and the list role. The role itself (tree or list,
// what a right press and the start of a drag do, how the handlers are called) is the subclass's.
// Q_OBJECT cannot stand on a template, so the concrete views carry it.
template <class View, class DragOver, class DragDrop>
class TNDragView : public View, public NDragParticipant {
public:
    explicit TNDragView(QWidget* parent) : View(parent) { this->setDragEnabled(false); }

    const DragOver& OnNDragOver() const { return onDragOver_; }
    void setOnNDragOver(DragOver handler) { onDragOver_ = std::move(handler); }
    const DragDrop& OnNDragDrop() const { return onDragDrop_; }
    void setOnNDragDrop(DragDrop handler) { onDragDrop_ = std::move(handler); }

    const NDragTracker& DragTracker() const { return tracker_; }

    // NDragParticipant
    QAbstractItemView& DragView() override { return *this; }
    bool HasItemAt(QPoint pos) const override { return this->itemAt(pos) != nullptr; }
    int DragSelectedCount() const override { return static_cast<int>(this->selectedItems().size()); }
    bool HasNDragOver() const override { return static_cast<bool>(onDragOver_); }
    bool HasNDragDrop() const override { return static_cast<bool>(onDragDrop_); }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        tracker_.BeforePress(*event);
        View::mousePressEvent(event);
        tracker_.AfterPress(*event);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!tracker_.Move(*event)) {
            View::mouseMoveEvent(event);
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        const NDragTracker::After after = tracker_.Release(*event);
        if (after == NDragTracker::After::Swallow) {
            return;
        }
        View::mouseReleaseEvent(event);
        if (after == NDragTracker::After::PassOnThenMenu) {
            tracker_.OpenContextMenu(*event);
        }
    }

    bool viewportEvent(QEvent* event) override {
        if (tracker_.FilterViewportEvent(event)) {
            return true;
        }
        return View::viewportEvent(event);
    }

private:
    DragOver onDragOver_;
    DragDrop onDragDrop_;
    NDragTracker tracker_{*this};
};

// The list role: cameras are dragged from it, and as a target it answers drag-overs with accept
// only; the cursor code of the protocol is not its handlers' business.
template <class View>
class TNListDragView : public TNDragView<View, TNDragOver, TNDragDrop> {
public:
    explicit TNListDragView(QWidget* parent) : TNDragView<View, TNDragOver, TNDragDrop>(parent) {
        RegisterDragCursors();
    }

    // NDragParticipant
    bool IsDragTree() const override { return false; }
    void RightPressAt(QPoint) override {}
    void DragBegins() override {}
    void NDragOver(QObject* source, int x, int y, bool& accept, int&) override {
        this->OnNDragOver()(source, x, y, accept);
    }
    void NDragDrop(QObject* source, int x, int y, Qt::MouseButton button, int) override {
        this->OnNDragDrop()(source, x, y, button);
    }
};

} // namespace vexa
