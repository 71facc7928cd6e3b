// The camera-window list: opening one camera window, and a window handing its state back.
#include "viewer/mainwindow/MainForm.h"

#include "platform/gui/Metrics.h"
#include "viewer/camera/CameraForm.h"
#include "viewer/controls/NListView.h"
#include "viewer/dialogs/HelpWindow.h"
#include "viewer/mainwindow/CameraListView.h"
#include "viewer/mainwindow/CameraWindowOpening.h"
#include "viewer/mainwindow/MainFormGrids.h"
#include "viewer/mainwindow/MonitorLink.h"
#include "viewer/mainwindow/WindowGroup.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CameraRecord.h"

#include <QApplication>
#include <QListWidget>

namespace vexa {

void TMainForm::ShowCameraAsked(int camId) {
    if (InTray()) {
        group_->Restore();
        if (InTray()) {
            return; // a wrong password, or the dialog was closed
        }
    }
    CameraRecord record;
    if (!cameras_.Find(camId, record)) {
        return; // deleted since the notice
    }
    // Through OpenCameras, not OpenCameraWindow directly, so that the monitor also hears of the
    // new window.
    if (!windows_.Find(camId)) {
        OpenCameras({camId});
    }
    // Looked up again because the window may have been added just above. It may also have been
    // opened hidden or minimized, so it is restored and shown here in either case. Only the
    // minimized flag is cleared: a maximized window stays maximized.
    if (TCameraForm* form = windows_.Find(camId)) {
        form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
        form->show();
        form->raise();
        form->activateWindow();
    }
}

void TMainForm::OpenCameraWindow(int camId, int delay, const platform::SockAddrIn* serverAddress,
                                 const CameraPicture& picture, bool foreground) {
    // A camera has at most one window here. For one already open, the delay, address and picture
    // are ignored, and it returns to its normal size, neither minimized nor maximized.
    if (TCameraForm* open = windows_.Find(camId)) {
        open->setWindowState(open->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        open->show();
        open->raise();
        return;
    }
    CameraRecord record;
    // Checked before a window is created, so an unknown camera leaves no empty window in the list.
    if (!cameras_.Find(camId, record)) {
        return;
    }
    // The list owns the window from here on; the reference stays good until WindowClosed removes
    // it.
    TCameraForm& form = windows_.Add(std::make_unique<TCameraForm>(*this));
    SetHelpContext(&form, kHelpCameraWindow);
    form.TakeCamera(record, settings_.SaveNumReset);

    const platform::ScreenSize screen = platform::PrimaryScreenSize();
    const QRect bounds = CameraWindowBounds(record, settings_.OpeningGroup, QSize(screen.width, screen.height));
    form.SetWinBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
    // Also at 0,0, where the window has not moved: a window never placed is placed by the
    // window manager instead.
    form.move(bounds.topLeft());

    form.InitLayout();
    if (picture.empty()) {
        form.ShowPictureFile(Paths().StartPictureFile);
    } else {
        form.ShowPicture(picture);
    }

    ShowingState state;
    state.inTray = InTray();
    state.allMinimized = AllMinimized();
    state.minAllNew = settings_.MinAllNew;
    state.minAllHide = settings_.MinAllHide;
    state.foreground = foreground;
    // The decision rests on the state before this window is shown; leaving the all-minimized state
    // waits until after the switch.
    const ShowDecision decision = DecideShowing(state);
    switch (decision.how) {
    case ShowAs::Hidden:
        break;
    case ShowAs::Minimized:
        form.setWindowState(Qt::WindowMinimized);
        form.show();
        break;
    // The state is set without showing the window, so it appears minimized when something shows it
    // later.
    case ShowAs::MinimizedOnly:
        form.setWindowState(Qt::WindowMinimized);
        break;
    case ShowAs::Active:
        form.show();
        form.raise();
        form.activateWindow();
        break;
    case ShowAs::InFront:
        // On top to be seen, but typing goes on where it went, in this program or another.
        form.setAttribute(Qt::WA_ShowWithoutActivating);
        form.show();
        form.raise();
        // Cleared again so that a later show can activate the window as usual.
        form.setAttribute(Qt::WA_ShowWithoutActivating, false);
        break;
    }
    if (decision.leaveAllMinimized) {
        LeaveAllMinimized();
    }

    if (serverAddress != nullptr) {
        // Stored before the timer starts, so the address is already in place for the first fetch.
        form.Feed().AddressCache = *serverAddress;
    }
    // Reached for each way of showing, so a hidden or minimized window gets its timer too.
    form.StartTimer(delay);
}

void TMainForm::WindowClosed(TCameraForm& form) {
    CameraRecord record;
    // The record is read afresh and only then given the window's state. When the camera is no
    // longer listed nothing is stored, but the monitor is still told and the window still
    // released.
    if (cameras_.Find(form.CameraId(), record)) {
        form.StoreStateInto(record);
        cameras_.Store(record);
    }
    if (monitor_) {
        monitor_->CameraWindowClosed(form.CameraId(), form.LastCrc());
    }
    // Last, because the form's number and LastCrc are needed above and the list gives up the
    // window here.
    windows_.Remove(form);
}

void TMainForm::UpdateCaptions(const CameraRecord& record) {
    for (int i = 0; i < ListV->count(); ++i) {
        QListWidgetItem* item = ListV->item(i);
        if (CamIdOf(item) == record.CamID) {
            // An unchanged name causes no sort, as when Properties changed only the website.
            if (item->text() != record.Desc) {
                item->setText(record.Desc);
                SortCameraListSoon();
            }
            break;
        }
    }
    if (monitor_) {
        monitor_->CameraChanged(record);
    }
    // An open window restarts the camera's feed itself.
    grids_->Windows().CameraChanged(record, windows_.Find(record.CamID) == nullptr);
}

void TMainForm::CloseCameraWindow(std::int32_t camId) {
    if (TCameraForm* form = windows_.Find(camId)) {
        form->close();
    }
    // Told even when the camera has no window of its own, since a grid may still show it.
    grids_->Windows().CameraDeleted(camId);
}

} // namespace vexa
