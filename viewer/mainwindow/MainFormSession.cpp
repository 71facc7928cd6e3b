// The session: what is open at Exit is written to its side file, and opened again at the next
// start when the Options switch says so.
#include "viewer/camera/CameraForm.h"
#include "viewer/controls/NTreeView.h"
#include "viewer/grid/GridForm.h"
#include "viewer/mainwindow/MainForm.h"
#include "viewer/mainwindow/MainFormGrids.h"
#include "viewer/mainwindow/MonitorLink.h"
#include "viewer/storage/CameraRecord.h"
#include "viewer/storage/SessionFile.h"
#include "viewer/util/NameOrder.h"

#include <QTreeWidget>
#include <algorithm>

namespace vexa {
namespace {

QTreeWidgetItem* NodeAtPosition(QTreeWidget* tree, int position) {
    int index = 0;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it, ++index) {
        if (index == position) {
            return *it;
        }
    }
    return nullptr;
}

} // namespace

std::vector<GridCamera> TMainForm::CabinetCameras(int position) const {
    std::vector<CameraRecord> records = cameras_.ReadCabinet(position);
    std::stable_sort(records.begin(), records.end(),
                     [](const CameraRecord& a, const CameraRecord& b) { return NameLess(a.Desc, b.Desc); });
    std::vector<GridCamera> cameras;
    for (const CameraRecord& record : records) {
        cameras.push_back({record.CamID, record.Desc});
    }
    return cameras;
}

Session TMainForm::CurrentSession() const {
    Session session;
    session.reopen = reopenSession_;
    if (!session.reopen) {
        return session;
    }
    for (const TCameraForm* form : windows_.Windows()) {
        // The place of the picture area's window without its frame, which the window manager
        // adds again: a frame position would creep by the title bar at every start.
        session.windows.push_back(
            {form->CameraId(), QRect(form->geometry().topLeft(), QSize(form->WinWidth(), form->WinHeight()))});
    }
    for (const TGridForm* grid : grids_->Windows().Windows()) {
        SessionGrid saved;
        saved.cabinet = grid->Cabinet();
        saved.columns = grid->ChosenColumns();
        saved.bounds = grid->isFullScreen() || grid->isMaximized() ? grid->normalGeometry() : grid->geometry();
        if (saved.cabinet < 0) {
            saved.camIds = grid->CameraIds();
        }
        if (saved.cabinet >= 0 || !saved.camIds.empty()) {
            session.grids.push_back(saved);
        }
    }
    if (monitor_) {
        session.monitored = monitor_->MonitoredCameras();
    }
    return session;
}

void TMainForm::SaveSession() const {
    // Nothing to tell at Exit: a session that cannot be written only opens nothing next time.
    SessionFile::AtPaths().Write(CurrentSession());
}

void TMainForm::RestoreSession() {
    const Session session = SessionFile::AtPaths().Read();
    reopenSession_ = session.reopen;
    if (!session.reopen) {
        return;
    }
    // The monitor first: a camera whose window comes back then shows "window open" there.
    if (monitor_) {
        std::vector<std::int32_t> monitored;
        for (const std::int32_t camId : session.monitored) {
            CameraRecord record;
            // A camera deleted meanwhile is left out without a word.
            if (cameras_.Find(camId, record)) {
                monitored.push_back(camId);
            }
        }
        monitor_->AddCameras(monitored);
    }
    std::vector<std::int32_t> windows;
    for (const SessionCameraWindow& window : session.windows) {
        CameraRecord record;
        if (cameras_.Find(window.camId, record)) {
            windows.push_back(window.camId);
        }
    }
    // Staggered as Open staggers several cameras.
    OpenCameras(windows);
    for (const SessionCameraWindow& window : session.windows) {
        if (TCameraForm* form = windows_.Find(window.camId)) {
            const QRect& bounds = window.bounds;
            form->SetWinBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
            form->setGeometry(QRect(bounds.topLeft(), form->geometry().size()));
        }
    }
    for (const SessionGrid& saved : session.grids) {
        if (saved.cabinet >= 0) {
            QTreeWidgetItem* node = NodeAtPosition(Tree, saved.cabinet);
            if (node != nullptr) {
                grids_->Open(saved.cabinet, node->text(0), CabinetCameras(saved.cabinet), saved.bounds, saved.columns);
            }
            continue;
        }
        std::vector<GridCamera> cameras;
        for (const std::int32_t camId : saved.camIds) {
            CameraRecord record;
            if (cameras_.Find(camId, record)) {
                cameras.push_back({camId, record.Desc});
            }
        }
        if (!cameras.empty()) {
            grids_->Open(-1, QString(), cameras, saved.bounds, saved.columns);
        }
    }
}

} // namespace vexa
