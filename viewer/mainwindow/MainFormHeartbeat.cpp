// The one-second heartbeat that drives every fetch owner.
#include "viewer/mainwindow/MainForm.h"

#include "platform/Clock.h"
#include "viewer/mainwindow/MainFormGrids.h"
#include "viewer/mainwindow/MonitorLink.h"

namespace vexa {

void TMainForm::Timer1Timer() {
    settings_.LastTick = platform::Now();
    windows_.TickAll();
    grids_->Windows().TickAll();
    if (monitor_) {
        monitor_->TickAll();
    }
}

} // namespace vexa
