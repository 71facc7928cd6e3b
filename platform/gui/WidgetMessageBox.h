#pragma once

namespace platform {

// Makes ShowMessage open a real QMessageBox. Called once by the programs with windows.
void InstallWidgetMessageBox();

} // namespace platform
