#include "viewer/mainwindow/CommandTable.h"

#include <array>

namespace vexa {
namespace {

// Rename stays in the menu with the focus in the monitor list (it renames nothing there), but its
// button does not.
constexpr std::array<FocusCommandRow, 12> kTable{{
    {"MMonitor", true, false, true},
    {"Properties", true, false, true},
    {"Open2", true, false, true},
    {"MDelete", true, true, false},
    {"Rename1", true, true, true},
    {"MWebsite", true, false, true},
    {"SpeedButton3", true, true, false},  // Delete
    {"SpeedButton4", true, true, false},  // Rename
    {"SpeedButton7", true, false, true},  // Monitor
    {"SpeedButton8", true, false, true},  // Open
    {"SpeedButton9", true, false, true},  // Properties
    {"SpeedButton11", true, false, true}, // Website
}};

} // namespace

bool FocusCommandRow::EnabledWithFocusIn(FocusList focus) const {
    switch (focus) {
    case FocusList::CameraList:
        return cameraList;
    case FocusList::Tree:
        return tree;
    case FocusList::MonitorList:
        return monitorList;
    }
    return false;
}

std::span<const FocusCommandRow> FocusCommandRows() {
    return kTable;
}

} // namespace vexa
