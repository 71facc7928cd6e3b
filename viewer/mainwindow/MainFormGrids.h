#pragma once

#include "viewer/grid/GridForm.h"
#include "viewer/grid/GridHost.h"
#include "viewer/grid/GridWindowList.h"

#include <QRect>
#include <QString>
#include <vector>

namespace vexa {

class TMainForm;

// The main window's side of the grid windows: opening one per cabinet (or per chosen set of
// cameras), and what a grid asks of the main window.
class MainFormGrids : public GridHost {
public:
    explicit MainFormGrids(TMainForm& form) : form_(form) {}

    // The grid of a cabinet at tree position `cabinet`, or (cabinet -1) of chosen cameras;
    // an open one with the same cameras comes to the front. `bounds`: where it goes (empty:
    // beside the main window); `columns`: 0 for auto.
    TGridForm* Open(int cabinet, const QString& cabinetName, const std::vector<GridCamera>& cameras,
                    const QRect& bounds = {}, int columns = 0);

    const GridWindowList& Windows() const { return list_; }

    // GridHost
    const SettingsRecord& Settings() const override;
    FeedRegistry& Feeds() override;
    bool FindCamera(int camId, CameraRecord& record) override;
    void OpenCameraFromGrid(std::int32_t camId, const CameraPicture& picture) override;
    void EditCameraFromGrid(std::int32_t camId, QWidget* owner) override;
    void OpenWebsite(std::int32_t camId) override;
    void ShowHelp(int context) override;
    void GridClosed(TGridForm& grid) override;

    // The key of a grid: its cabinet, or the set of chosen cameras.
    static QString KeyOf(int cabinet, std::vector<std::int32_t> camIds);

private:
    TMainForm& form_;
    GridWindowList list_;
};

} // namespace vexa
