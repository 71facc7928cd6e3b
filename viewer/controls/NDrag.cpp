#include "viewer/controls/NDrag.h"

#include "viewer/controls/DragCursors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <cstdlib>

namespace vexa {

namespace {

constexpr int kDragThreshold = 4;

int shownCursor = crDefault;

void SetScreenCursor(int code) {
    if (code == shownCursor) {
        return;
    }
    if (shownCursor == crDefault) {
        QGuiApplication::setOverrideCursor(CursorFor(code));
    } else {
        QGuiApplication::changeOverrideCursor(CursorFor(code));
    }
    shownCursor = code;
}

void ResetScreenCursor() {
    if (shownCursor != crDefault) {
        QGuiApplication::restoreOverrideCursor();
        shownCursor = crDefault;
    }
}

QPoint LocalTo(NDragParticipant& target, QPoint globalPos) {
    return target.DragView().viewport()->mapFromGlobal(globalPos);
}

} // namespace

NDragParticipant* DragParticipantAt(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* p = dynamic_cast<NDragParticipant*>(w)) {
            return p;
        }
        if (w->isWindow()) {
            break;
        }
    }
    return nullptr;
}

int ShownDragCursor() {
    return shownCursor;
}

NDragTracker::~NDragTracker() {
    if (dragging_) {
        ResetScreenCursor();
    }
}

void NDragTracker::BeforePress(const QMouseEvent& event) {
    const QPoint pos = event.position().toPoint();
    armed_ = false;
    if (!self_.HasItemAt(pos)) {
        return;
    }
    if (event.button() == Qt::LeftButton) {
        pressPos_ = pos;
        leftPressed_ = true;
        armed_ = true;
    } else if (event.button() == Qt::RightButton) {
        pressPos_ = pos;
        rightPressed_ = true;
        armed_ = true;
        QAbstractItemView& view = self_.DragView();
        if (!view.hasFocus()) {
            view.setFocus(Qt::MouseFocusReason);
        }
        self_.RightPressAt(pos);
    }
}

void NDragTracker::AfterPress(const QMouseEvent&) {
    if (armed_) {
        tracking_ = true;
        armed_ = false;
    }
}

bool NDragTracker::Move(const QMouseEvent& event) {
    if (!tracking_) {
        return false;
    }
    const QPoint d = event.position().toPoint() - pressPos_;
    if (!dragging_ && (std::abs(d.x()) > kDragThreshold || std::abs(d.y()) > kDragThreshold)) {
        dragging_ = true;
        self_.DragBegins();
    }
    if (dragging_) {
        dragOver(event.globalPosition().toPoint());
    }
    // While the button holds an item, the view's own drag-selection stays out of it.
    return true;
}

void NDragTracker::leaveNotice() {
    if (lastTree_ && lastTreeAlive_) {
        bool accept = false;
        int cursor = crNoChoice;
        NDragParticipant* tree = lastTree_;
        lastTree_ = nullptr;
        lastTreeAlive_ = nullptr;
        tree->NDragOver(&self_.DragView(), -1, -1, accept, cursor);
    }
    lastTree_ = nullptr;
    lastTreeAlive_ = nullptr;
}

void NDragTracker::dragOver(QPoint globalPos) {
    NDragParticipant* target = DragParticipantAt(QApplication::widgetAt(globalPos));
    QObject* source = &self_.DragView();
    bool accept = false;
    int code = crNoChoice;
    if (target && !target->IsDragTree() && target->HasNDragOver()) {
        leaveNotice();
        const QPoint p = LocalTo(*target, globalPos);
        target->NDragOver(source, p.x(), p.y(), accept, code);
    } else if (target && target->IsDragTree() && target->HasNDragOver()) {
        const QPoint p = LocalTo(*target, globalPos);
        target->NDragOver(source, p.x(), p.y(), accept, code);
        if (accept) {
            lastTree_ = target;
            lastTreeAlive_ = &target->DragView();
        }
    } else {
        leaveNotice();
        accept = false;
    }
    int cursor = crNo;
    if (accept) {
        if (self_.IsDragTree()) {
            cursor = code == crNoChoice ? crCabInsert : code;
        } else {
            cursor = self_.DragSelectedCount() < 2 ? crCamsAccept : crCamMAccept;
        }
    }
    SetScreenCursor(cursor);
}

NDragTracker::After NDragTracker::Release(const QMouseEvent& event) {
    const Qt::MouseButton button = event.button();
    if (button != Qt::LeftButton && button != Qt::RightButton) {
        return After::PassOn;
    }
    if (button == Qt::LeftButton) {
        leftPressed_ = false;
    } else {
        rightPressed_ = false;
    }
    tracking_ = false;
    bool dragged = false;
    if (dragging_) {
        dragging_ = false;
        dragged = true;
        const int shown = shownCursor;
        const QPoint global = event.globalPosition().toPoint();
        lastTree_ = nullptr;
        lastTreeAlive_ = nullptr;
        // The cursor goes back before the drop, whose handler may open a menu.
        ResetScreenCursor();
        NDragParticipant* target = DragParticipantAt(QApplication::widgetAt(global));
        if (target && target->HasNDragDrop()) {
            const QPoint p = LocalTo(*target, global);
            target->NDragDrop(&self_.DragView(), p.x(), p.y(), button, shown);
        }
    }
    if (button == Qt::RightButton) {
        return dragged ? After::Swallow : After::PassOnThenMenu;
    }
    return After::PassOn;
}

bool NDragTracker::FilterViewportEvent(QEvent* event) {
    if (event->type() != QEvent::ContextMenu || openingMenu_) {
        return false;
    }
    auto* menu = static_cast<QContextMenuEvent*>(event);
    if (menu->reason() != QContextMenuEvent::Mouse) {
        return false;
    }
    menu->accept();
    return true;
}

void NDragTracker::OpenContextMenu(const QMouseEvent& event) {
    QContextMenuEvent menu(QContextMenuEvent::Mouse, event.position().toPoint(), event.globalPosition().toPoint(),
                           event.modifiers());
    openingMenu_ = true;
    QCoreApplication::sendEvent(self_.DragView().viewport(), &menu);
    openingMenu_ = false;
}

} // namespace vexa
