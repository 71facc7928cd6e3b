// "Open &Grid": a grid window per cabinet or per chosen set of cameras, and the grids' host.
#include "viewer/mainwindow/MainFormGrids.h"

#include "platform/gui/Metrics.h"
#include "viewer/controls/NListView.h"
#include "viewer/controls/NTreeView.h"
#include "viewer/mainwindow/CameraListView.h"
#include "viewer/mainwindow/MainForm.h"
#include "viewer/storage/CameraRecord.h"
#include "viewer/util/KeepOnScreen.h"

#include <QListWidget>
#include <QTreeWidget>
#include <algorithm>

namespace vexa {

QString MainFormGrids::KeyOf(int cabinet, std::vector<std::int32_t> camIds) {
    if (cabinet >= 0) {
        return QStringLiteral("cabinet %1").arg(cabinet);
    }
    std::sort(camIds.begin(), camIds.end());
    QStringList ids;
    for (const std::int32_t id : camIds) {
        ids << QString::number(id);
    }
    return QStringLiteral("cameras ") + ids.join(QLatin1Char(','));
}

TGridForm* MainFormGrids::Open(int cabinet, const QString& cabinetName, const std::vector<GridCamera>& cameras,
                               const QRect& bounds, int columns) {
    std::vector<std::int32_t> ids;
    for (const GridCamera& camera : cameras) {
        ids.push_back(camera.camId);
    }
    const QString key = KeyOf(cabinet, ids);
    if (TGridForm* open = list_.Find(key)) {
        open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    const QString title = cabinet >= 0 ? cabinetName : QStringLiteral("%1 cameras").arg(cameras.size());
    TGridForm& grid = list_.Add(std::make_unique<TGridForm>(*this, key, title, cameras));
    grid.SetCabinet(cabinet);
    grid.SetColumns(columns);
    if (!bounds.isEmpty()) {
        const platform::ScreenSize screen = platform::PrimaryScreenSize();
        const QRect placed = KeepOnScreen(bounds, QSize(screen.width, screen.height));
        grid.setGeometry(placed);
    }
    // In the tray the grid waits hidden, fetching nothing, until the tray is left.
    if (!form_.InTray()) {
        grid.show();
        grid.raise();
        grid.activateWindow();
    }
    return &grid;
}

const SettingsRecord& MainFormGrids::Settings() const {
    return form_.Settings();
}

FeedRegistry& MainFormGrids::Feeds() {
    return form_.Feeds();
}

bool MainFormGrids::FindCamera(int camId, CameraRecord& record) {
    return form_.FindCamera(camId, record);
}

void MainFormGrids::OpenCameraFromGrid(std::int32_t camId, const CameraPicture& picture) {
    form_.OpenCameraWindow(camId, 0, nullptr, picture, true);
}

void MainFormGrids::EditCameraFromGrid(std::int32_t camId, QWidget* owner) {
    form_.EditCameraOf(camId, owner);
}

void MainFormGrids::OpenWebsite(std::int32_t camId) {
    form_.OpenWebsiteOf(camId);
}

void MainFormGrids::ShowHelp(int context) {
    form_.ShowHelp(context);
}

void MainFormGrids::GridClosed(TGridForm& grid) {
    list_.Remove(grid);
}

} // namespace vexa
