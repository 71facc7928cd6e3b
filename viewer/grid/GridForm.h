#pragma once

#include "viewer/grid/GridShape.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMenuBar;

namespace vexa {

class GridCell;
class GridHost;
struct CameraRecord;

// A camera shown in a grid, as the grid is opened.
struct GridCamera {
    std::int32_t camId = 0;
    QString name;
};

// The grid window: a cabinet's cameras (or a chosen few) side by side, each cell a view of the
// camera's feed. While the window is minimised or hidden its cells leave their feeds, so it
// fetches nothing; a camera shown elsewhere goes on for that view.
class TGridForm : public QWidget {
    Q_OBJECT
public:
    // `key` tells grids apart (one per cabinet); `title` goes before " - Vexaview Grid".
    TGridForm(GridHost& host, QString key, const QString& title, const std::vector<GridCamera>& cameras);
    ~TGridForm() override;

    const QString& Key() const { return key_; }
    // The tree position of the cabinet shown; -1 for a set of chosen cameras.
    int Cabinet() const { return cabinet_; }
    void SetCabinet(int cabinet) { cabinet_ = cabinet; }
    std::vector<std::int32_t> CameraIds() const;
    int CellCount() const { return static_cast<int>(cells_.size()); }
    GridCell* Cell(int index) const;
    // The chosen number of columns, 0 for auto; and the number in use.
    int ChosenColumns() const { return chosenColumns_; }
    void SetColumns(int columns);
    int ColumnsShown() const { return shape_.columns; }
    int CurrentCell() const { return current_; }
    void SetCurrentCell(int index);
    // Whether the cells take part in their feeds' cycles (shown and not minimised).
    bool Running() const { return running_; }

    // The heartbeat: a running grid ticks its cells' feeds (each once per heartbeat, however
    // many views share it); a paused one does nothing.
    void Tick();
    // The camera's record changed; `restartFeed` when no other view restarts its feed. True
    // when the grid shows the camera.
    bool CameraChanged(const CameraRecord& record, bool restartFeed);
    // A deleted camera leaves the grid.
    void CameraDeleted(std::int32_t camId);

    // Commands on the current cell.
    void OpenClick();
    void RefreshNowClick();
    void PropertiesClick();
    void WebsiteClick();
    void FullScreenClick();
    void CloseClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void AddCell(const GridCamera& camera);
    void LayoutCells();
    void FollowVisibility();
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers);
    GridCell* Current() const;
    void ShowEmptyNote();

    GridHost& host_;
    QString key_;
    QMenuBar* menuBar_ = nullptr;
    QWidget* area_ = nullptr;
    QLabel* emptyNote_ = nullptr;
    QMenu* cellMenu_ = nullptr;
    QActionGroup* columnItems_ = nullptr;
    QAction* fullScreenItem_ = nullptr;
    std::vector<GridCell*> cells_; // owned by area_, in the camera list's order
    GridShape shape_;
    int cabinet_ = -1;
    int chosenColumns_ = 0;
    int current_ = -1;
    bool running_ = false;
    bool closed_ = false;
};

} // namespace vexa
