#pragma once

// A window's controls as a user, a test or the help finds them: by their object names.
#include <QAction>
#include <QObject>
#include <QString>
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

inline QAction* MenuItem(const QObject& window, const char* name) {
    return Control<QAction>(window, name);
}

} // namespace vexa::test
