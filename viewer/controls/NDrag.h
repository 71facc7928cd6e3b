#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QAbstractItemView;
class QContextMenuEvent;
class QEvent;
class QMouseEvent;
class QWidget;

namespace vexa {

// The drag protocol of the tree and list views: a press on an item, more than 4 pixels of
// movement, a drag-over question to the view under the pointer on every move, a drop on release.
// Coordinates handed to the events are in the target's item-area (viewport) coordinates.

// Tree events: a leave notice comes as X = Y = -1.
using TNTDragOver = std::function<void(QObject* Source, int X, int Y, bool& Accept, int& mCursor)>;
using TNTDragDrop = std::function<void(QObject* Source, int X, int Y, Qt::MouseButton Button, int mCursor)>;
// List events.
using TNDragOver = std::function<void(QObject* Source, int X, int Y, bool& Accept)>;
using TNDragDrop = std::function<void(QObject* Source, int X, int Y, Qt::MouseButton Button)>;

// What the tracker needs of a view taking part, as source and as target.
class NDragParticipant {
public:
    virtual ~NDragParticipant() = default;
    virtual bool IsDragTree() const = 0;
    virtual QAbstractItemView& DragView() = 0;
    virtual bool HasItemAt(QPoint pos) const = 0;
    virtual int DragSelectedCount() const = 0;
    // Right press on an item: the tree selects the node under the pointer.
    virtual void RightPressAt(QPoint pos) = 0;
    // The drag begins: the tree ends label editing, keeping the text.
    virtual void DragBegins() = 0;
    virtual bool HasNDragOver() const = 0;
    virtual void NDragOver(QObject* source, int x, int y, bool& accept, int& cursor) = 0;
    virtual bool HasNDragDrop() const = 0;
    virtual void NDragDrop(QObject* source, int x, int y, Qt::MouseButton button, int cursor) = 0;
};

// The participant a widget belongs to (the widget, its viewport or a part of it), or null.
NDragParticipant* DragParticipantAt(QWidget* widget);

// The screen cursor the drag shows now (crDefault when no drag runs).
int ShownDragCursor();

// Per-view drag state; the view forwards its mouse and viewport events.
class NDragTracker {
public:
    explicit NDragTracker(NDragParticipant& self) : self_(self) {}
    ~NDragTracker();
    NDragTracker(const NDragTracker&) = delete;
    NDragTracker& operator=(const NDragTracker&) = delete;

    enum class After { PassOn, PassOnThenMenu, Swallow };

    void BeforePress(const QMouseEvent& event);
    void AfterPress(const QMouseEvent& event);
    // True when the move belongs to the drag and not to the view's own selection handling.
    bool Move(const QMouseEvent& event);
    After Release(const QMouseEvent& event);
    // Context menus come after the right button is released without a drag; the ones the
    // platform sends on the press are dropped here.
    bool FilterViewportEvent(QEvent* event);
    void OpenContextMenu(const QMouseEvent& event);

    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }

private:
    void dragOver(QPoint globalPos);
    void leaveNotice();

    NDragParticipant& self_;
    bool tracking_ = false;
    bool leftPressed_ = false;
    bool rightPressed_ = false;
    bool dragging_ = false;
    bool openingMenu_ = false;
    bool armed_ = false;
    QPoint pressPos_;
    NDragParticipant* lastTree_ = nullptr;
    QPointer<QObject> lastTreeAlive_;
};

} // namespace vexa
