#pragma once

// The main window's controls as a user, a test or the help finds them: by their object names.
#include "viewer/controls/NListView.h"
#include "viewer/controls/NReportView.h"
#include "viewer/controls/NTreeView.h"

#include <QAction>
#include <QObject>
#include <QString>
#include <QToolButton>
#include <gtest/gtest.h>

namespace vexa::test {

template <typename T>
T* Control(const QObject& window, const char* name) {
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found) {
        ADD_FAILURE() << "the window has no " << name;
    }
    return found;
}

inline TNTreeView* TreeOf(const QObject& window) {
    return Control<TNTreeView>(window, "Tree");
}
inline TNListView* ListVOf(const QObject& window) {
    return Control<TNListView>(window, "ListV");
}
inline TNReportView* ListMOf(const QObject& window) {
    return Control<TNReportView>(window, "ListM");
}
inline QAction* MenuItem(const QObject& window, const char* name) {
    return Control<QAction>(window, name);
}
inline QToolButton* Button(const QObject& window, const char* name) {
    return Control<QToolButton>(window, name);
}

} // namespace vexa::test
