#pragma once

// The main window's controls as a user, a test or the help finds them: by their object names.
#include "tests/support/WindowControls.h"
#include "viewer/controls/NListView.h"
#include "viewer/controls/NReportView.h"
#include "viewer/controls/NTreeView.h"

#include <QToolButton>

namespace vexa::test {

inline TNTreeView* TreeOf(const QObject& window) {
    return Control<TNTreeView>(window, "Tree");
}
inline TNListView* ListVOf(const QObject& window) {
    return Control<TNListView>(window, "ListV");
}
inline TNReportView* ListMOf(const QObject& window) {
    return Control<TNReportView>(window, "ListM");
}
inline QToolButton* Button(const QObject& window, const char* name) {
    return Control<QToolButton>(window, name);
}

} // namespace vexa::test
