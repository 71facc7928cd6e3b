#include "viewer/mainwindow/FocusCommands.h"

#include "viewer/mainwindow/InPlaceEditDelegate.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QListWidget>

namespace vexa {

FocusCommands::FocusCommands(QWidget& window, QWidget& tree, QListWidget& cameraList, QWidget& monitorList,
                             QAction& deleteItem, std::initializer_list<const InPlaceEditDelegate*> edits)
    : QObject(&window), window_(window), tree_(tree), cameraList_(cameraList), monitorList_(monitorList),
      delete_(deleteItem), edits_(edits) {
    for (QWidget* list : {&tree_, static_cast<QWidget*>(&cameraList_), &monitorList_}) {
        list->installEventFilter(this);
    }
    for (const InPlaceEditDelegate* edits : edits_) {
        connect(edits, &InPlaceEditDelegate::editStarting, this, &FocusCommands::FollowEdits);
        connect(edits, &InPlaceEditDelegate::editEnded, this, &FocusCommands::FollowEdits);
    }
    connect(&cameraList_, &QListWidget::itemSelectionChanged, this, &FocusCommands::CameraListSelectionChanged);
}

bool FocusCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == &tree_) {
            Entered(FocusList::Tree);
        } else if (watched == &cameraList_) {
            Entered(FocusList::CameraList);
        } else if (watched == &monitorList_) {
            Entered(FocusList::MonitorList);
        }
    }
    return QObject::eventFilter(watched, event);
}

void FocusCommands::Entered(FocusList list) {
    focused_ = list;
    for (const FocusCommandRow& row : FocusCommandRows()) {
        QObject* control = window_.findChild<QObject*>(QLatin1String(row.control));
        if (auto* action = qobject_cast<QAction*>(control)) {
            action->setEnabled(row.EnabledWithFocusIn(list));
        } else if (auto* widget = qobject_cast<QWidget*>(control)) {
            widget->setEnabled(row.EnabledWithFocusIn(list));
        }
    }
}

void FocusCommands::CameraListSelectionChanged() {
    if (focused_ == FocusList::CameraList) {
        delete_.setEnabled(!cameraList_.selectedItems().isEmpty());
    }
}

void FocusCommands::MonitorSelectionChanged() {
    if (focused_ == FocusList::MonitorList && monitorList_.hasFocus()) {
        delete_.setEnabled(false);
    }
}

void FocusCommands::FollowEdits() {
    // The Del key belongs to the edit box while a name is typed, and only then.
    bool editing = false;
    for (const InPlaceEditDelegate* edits : edits_) {
        editing = editing || edits->Editing();
    }
    delete_.setShortcut(editing ? QKeySequence(Qt::CTRL | Qt::Key_Delete) : QKeySequence(Qt::Key_Delete));
}

} // namespace vexa
