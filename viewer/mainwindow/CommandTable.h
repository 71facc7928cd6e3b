#pragma once

#include <span>

namespace vexa {

// The three lists of the main window that decide which commands make sense.
enum class FocusList { CameraList, Tree, MonitorList };

// A menu item or toolbar button that follows the focus: its control's object name and whether
// it is enabled once each list has received the focus. Pop-up menu items are never disabled.
struct FocusCommandRow {
    const char* control;
    bool cameraList;
    bool tree;
    bool monitorList;

    bool EnabledWithFocusIn(FocusList focus) const;
};

// Every control that follows the focus, menu items first.
std::span<const FocusCommandRow> FocusCommandRows();

} // namespace vexa
