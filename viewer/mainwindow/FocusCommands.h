#pragma once

#include "viewer/mainwindow/CommandTable.h"

#include <QObject>
#include <initializer_list>
#include <vector>

class QAction;
class QListWidget;
class QWidget;

namespace vexa {

class InPlaceEditDelegate;

// The main window's commands that follow the focus: which of its three lists had the focus last,
// the menu items and buttons that the command table names (found by object name in the window),
// Delete following the camera list's selection, and the Del key left to an open edit box.
class FocusCommands : public QObject {
    Q_OBJECT

public:
    FocusCommands(QWidget& window, QWidget& tree, QListWidget& cameraList, QWidget& monitorList, QAction& deleteItem,
                  std::initializer_list<const InPlaceEditDelegate*> edits);

    // The list that had the keyboard focus last (the tree at first).
    FocusList Focused() const { return focused_; }
    // What focus entering the list does: the command table's states.
    void Entered(FocusList list);
    // A command that acts on the list without the focus moving there (a double click).
    void ActOn(FocusList list) { focused_ = list; }
    // The monitor list's selection changed: with the focus there Delete goes off again.
    void MonitorSelectionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowEdits();
    void CameraListSelectionChanged();

    QWidget& window_;
    QWidget& tree_;
    QListWidget& cameraList_;
    QWidget& monitorList_;
    QAction& delete_;
    std::vector<const InPlaceEditDelegate*> edits_;
    FocusList focused_ = FocusList::Tree;
};

} // namespace vexa
