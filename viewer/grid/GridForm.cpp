/*
 * Runs a window of camera cells: it makes a cell for each camera the host finds, places the cells
 * by a computed shape and carries out commands on the current one. The cell area's resizes and key
 * presses come in through an event filter. Show, hide, window state and close events lead to
 * FollowVisibility, which has the cells join or leave their feeds and decides whether Tick passes
 * the heartbeat on. As shape_ depends on the number of cells, a change to cells_ must be followed
 * by LayoutCells.
 */
#include "viewer/grid/GridForm.h"

#include "viewer/dialogs/HelpWindow.h"
#include "viewer/feed/CameraFeed.h"
#include "viewer/feed/FeedRegistry.h"
#include "viewer/grid/GridCell.h"
#include "viewer/grid/GridHost.h"
#include "viewer/storage/CameraRecord.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <algorithm>

namespace vexa {
namespace {

// SetColumns clamps to this as well, so the View menu has an item to tick for each number it can
// store.
constexpr int kMostColumns = 8;
// The layout counts on this one shape for each camera, so choosing the columns needs no picture.
constexpr double kCameraAspect = 4.0 / 3.0;

} // namespace

TGridForm::TGridForm(GridHost& host, QString key, const QString& title, const std::vector<GridCamera>& cameras)
    : QWidget(nullptr), host_(host), key_(std::move(key)) {
    setWindowFlags(Qt::Window);
    setWindowTitle(title + QStringLiteral(" - Vexaview Grid"));
    SetHelpContext(this, kHelpGridWindow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    layout->setMenuBar(menuBar_);
    area_ = new QWidget(this);
    area_->setObjectName(QStringLiteral("GridArea"));
    area_->setFocusPolicy(Qt::StrongFocus);
    // The area is a plain QWidget, so eventFilter handles its Resize and KeyPress events. The
    // constructor never calls LayoutCells itself: the area's first Resize places the cells.
    area_->installEventFilter(this);
    layout->addWidget(area_, 1);
    BuildMenus();
    for (const GridCamera& camera : cameras) {
        AddCell(camera);
    }
    if (cells_.empty()) {
        ShowEmptyNote();
    } else {
        SetCurrentCell(0);
    }
    resize(640, 480);
    area_->setFocus();
}

TGridForm::~TGridForm() {
    // The cells leave their feeds before the window's parts go.
    for (GridCell* cell : cells_) {
        // Deleting a cell also takes it out of area_'s children, so Qt does not delete it again
        // with area_.
        delete cell;
    }
    cells_.clear();
}

void TGridForm::BuildMenus() {
    QMenu* grid = menuBar_->addMenu(tr("&Grid"));
    grid->setObjectName(QStringLiteral("GGrid"));
    const auto item = [this](QMenu* menu, const char* name, const QString& caption, void (TGridForm::*handler)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    item(grid, "GOpen", tr("&Open"), &TGridForm::OpenClick);
    item(grid, "GRefreshNow", tr("&Refresh Now"), &TGridForm::RefreshNowClick);
    item(grid, "GProperties", tr("&Properties..."), &TGridForm::PropertiesClick);
    item(grid, "GWebsite", tr("&Website"), &TGridForm::WebsiteClick);
    grid->addSeparator();
    QAction* close = item(grid, "GClose", tr("&Close"), &TGridForm::CloseClick);
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    // Also while the menu bar is out of sight in full screen.
    close->setShortcutContext(Qt::WindowShortcut);
    addAction(close);

    QMenu* view = menuBar_->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("GView"));
    columnItems_ = new QActionGroup(this);
    columnItems_->setExclusive(true);
    for (int columns = 0; columns <= kMostColumns; ++columns) {
        const QString caption = columns == 0   ? tr("&Auto")
                                : columns == 1 ? tr("&1 Column")
                                               : tr("&%1 Columns").arg(columns);
        QAction* action = view->addAction(caption);
        action->setObjectName(QStringLiteral("GColumns%1").arg(columns));
        action->setCheckable(true);
        action->setChecked(columns == 0);
        // SetColumns reads this number back to find the item to tick.
        action->setData(columns);
        columnItems_->addAction(action);
        connect(action, &QAction::triggered, this, [this, columns] { SetColumns(columns); });
        if (columns == 0) {
            view->addSeparator();
        }
    }
    view->addSeparator();
    fullScreenItem_ = item(view, "GFullScreen", tr("&Full Screen"), &TGridForm::FullScreenClick);
    fullScreenItem_->setCheckable(true);
    fullScreenItem_->setShortcut(QKeySequence(Qt::Key_F11));
    fullScreenItem_->setShortcutContext(Qt::WindowShortcut);
    addAction(fullScreenItem_);

    QMenu* help = menuBar_->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("GHelp"));
    QAction* contents = help->addAction(tr("&Contents"));
    contents->setObjectName(QStringLiteral("GContents"));
    connect(contents, &QAction::triggered, this, [this] { host_.ShowHelp(kHelpGridWindow); });

    cellMenu_ = new QMenu(this);
    cellMenu_->setObjectName(QStringLiteral("GPopup"));
    item(cellMenu_, "GPOpen", tr("&Open"), &TGridForm::OpenClick);
    item(cellMenu_, "GPRefreshNow", tr("&Refresh Now"), &TGridForm::RefreshNowClick);
    item(cellMenu_, "GPProperties", tr("&Properties..."), &TGridForm::PropertiesClick);
    item(cellMenu_, "GPWebsite", tr("&Website"), &TGridForm::WebsiteClick);
}

void TGridForm::AddCell(const GridCamera& camera) {
    CameraRecord record;
    if (!host_.FindCamera(camera.camId, record)) {
        return;
    }
    std::shared_ptr<CameraFeed> feed = host_.Feeds().Acquire(camera.camId);
    // A running feed is already in use by another view and keeps its cycle; an idle one takes the
    // stored record before the cell can start it.
    if (!feed->Running()) {
        feed->TakeCamera(FeedCameraOf(record));
    }
    auto* cell = new GridCell(std::move(feed), record.Desc, area_);
    cell->setObjectName(QStringLiteral("GridCell%1").arg(camera.camId));
    connect(cell, &GridCell::pressed, this, [this](GridCell* pressed) {
        // The index is looked up at each press because CameraDeleted moves the later cells down.
        const auto it = std::find(cells_.begin(), cells_.end(), pressed);
        if (it != cells_.end()) {
            SetCurrentCell(static_cast<int>(it - cells_.begin()));
        }
        area_->setFocus();
    });
    // This handler and the menu's commands act on the current cell, not on the sender, so
    // `pressed` has to arrive first.
    connect(cell, &GridCell::activated, this, [this](GridCell*) { OpenClick(); });
    connect(cell, &GridCell::menuRequested, this,
            [this](GridCell*, const QPoint& globalPos) { cellMenu_->popup(globalPos); });
    cells_.push_back(cell);
}

void TGridForm::ShowEmptyNote() {
    // Made on first need, then only moved: the label is in no layout, so LayoutCells comes here
    // again at each resize. Cells are added only in the constructor, so the note never has to give
    // way to one.
    if (emptyNote_ == nullptr) {
        emptyNote_ = new QLabel(tr("There are no cameras in this cabinet."), area_);
        emptyNote_->setObjectName(QStringLiteral("GridEmpty"));
        emptyNote_->setAlignment(Qt::AlignCenter);
    }
    emptyNote_->setGeometry(area_->rect());
    emptyNote_->show();
}

std::vector<std::int32_t> TGridForm::CameraIds() const {
    std::vector<std::int32_t> ids;
    for (const GridCell* cell : cells_) {
        ids.push_back(cell->CamId());
    }
    return ids;
}

GridCell* TGridForm::Cell(int index) const {
    // An index of -1, as in an empty grid, gives null, and the commands then do nothing.
    return index >= 0 && index < CellCount() ? cells_[static_cast<std::size_t>(index)] : nullptr;
}

GridCell* TGridForm::Current() const {
    return Cell(current_);
}

void TGridForm::SetColumns(int columns) {
    chosenColumns_ = std::clamp(columns, 0, kMostColumns);
    for (QAction* action : columnItems_->actions()) {
        // setChecked does not emit triggered, so this does not call SetColumns again.
        action->setChecked(action->data().toInt() == chosenColumns_);
    }
    LayoutCells();
}

void TGridForm::SetCurrentCell(int index) {
    if (index < 0 || index >= CellCount()) {
        return;
    }
    current_ = index;
    for (int i = 0; i < CellCount(); ++i) {
        cells_[static_cast<std::size_t>(i)]->SetCurrent(i == current_);
    }
}

void TGridForm::LayoutCells() {
    const QSize area = area_->size();
    if (cells_.empty()) {
        ShowEmptyNote();
        return;
    }
    // Kept for the arrow keys and ColumnsShown, which must use the grid on screen. Five cells in 3
    // chosen columns take 2 rows and leave one place free.
    shape_ = ShapeFor(CellCount(), chosenColumns_, area, kCameraAspect, GridCell::TextHeight(font()));
    for (int i = 0; i < CellCount(); ++i) {
        cells_[static_cast<std::size_t>(i)]->setGeometry(CellRect(shape_, i, area));
    }
}

void TGridForm::FollowVisibility() {
    const bool running = isVisible() && !isMinimized() && !closed_;
    // Several events may report the same state; the cells hear only of a real change, so
    // SetRunning is not repeated.
    if (running == running_) {
        return;
    }
    running_ = running;
    for (GridCell* cell : cells_) {
        cell->SetRunning(running);
    }
}

void TGridForm::Tick() {
    if (!running_) {
        return;
    }
    for (GridCell* cell : cells_) {
        cell->Feed().Tick();
    }
}

// The result says whether the camera is shown here, not whether its feed was restarted. The name
// is updated even when `restartFeed` is false.
bool TGridForm::CameraChanged(const CameraRecord& record, bool restartFeed) {
    bool shown = false;
    for (GridCell* cell : cells_) {
        if (cell->CamId() != record.CamID) {
            continue;
        }
        shown = true;
        cell->SetName(record.Desc);
        CameraFeed& feed = cell->Feed();
        const FeedCamera changed = FeedCameraOf(record);
        const FeedCamera& current = feed.Camera();
        // A new name alone leaves the cycle as it is.
        const bool fetchChanged = changed.url != current.url || changed.userId != current.userId ||
                                  changed.password != current.password || changed.interval != current.interval ||
                                  !(changed.extras == current.extras);
        if (restartFeed && fetchChanged) {
            // Read before Stop, which ends the cycle. The feed is started again only if it was
            // running, so a change made while the grid is paused does not set it fetching.
            const bool wasRunning = feed.Running();
            feed.Stop();
            feed.Forget();
            feed.TakeCamera(changed);
            if (wasRunning) {
                feed.Start(0);
            }
        }
    }
    return shown;
}

void TGridForm::CameraDeleted(std::int32_t camId) {
    const auto it =
        std::find_if(cells_.begin(), cells_.end(), [camId](GridCell* cell) { return cell->CamId() == camId; });
    if (it == cells_.end()) {
        return;
    }
    delete *it;
    cells_.erase(it);
    // With cell 2 of three current, deleting one leaves two cells and current_ becomes 1. Deleting
    // the only cell makes it -1, which SetCurrentCell ignores, and LayoutCells then puts up the
    // note.
    if (current_ >= CellCount()) {
        current_ = CellCount() - 1;
    }
    SetCurrentCell(current_);
    LayoutCells();
}

void TGridForm::OpenClick() {
    if (GridCell* cell = Current()) {
        host_.OpenCameraFromGrid(cell->CamId(), cell->Shown());
    }
}

void TGridForm::RefreshNowClick() {
    if (GridCell* cell = Current()) {
        cell->Feed().RefreshNow();
    }
}

void TGridForm::PropertiesClick() {
    if (GridCell* cell = Current()) {
        host_.EditCameraFromGrid(cell->CamId(), this);
    }
}

void TGridForm::WebsiteClick() {
    if (GridCell* cell = Current()) {
        host_.OpenWebsite(cell->CamId());
    }
}

void TGridForm::FullScreenClick() {
    if (isFullScreen()) {
        showNormal();
    } else {
        showFullScreen();
    }
    // A click has already toggled the checkable item, while Escape has not; taking the window's
    // real state suits both.
    fullScreenItem_->setChecked(isFullScreen());
}

void TGridForm::CloseClick() {
    close();
}

bool TGridForm::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
    // Arrows and Enter on the number pad carry KeypadModifier, so it is ignored here; a key with
    // Ctrl, Shift or Alt is left to others.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
    int dx = 0;
    int dy = 0;
    switch (key) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OpenClick();
        return true;
    case Qt::Key_Escape:
        if (isFullScreen()) {
            FullScreenClick();
            return true;
        }
        return false;
    default:
        return false;
    }
    // An arrow key counts as handled even at an edge, where StepCell returns the same index.
    SetCurrentCell(StepCell(shape_, current_, dx, dy));
    return true;
}

bool TGridForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_) {
        if (event->type() == QEvent::Resize) {
            // A widget has its new size by the time its Resize event arrives, so LayoutCells can
            // read it from area_.
            LayoutCells();
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (HandleKey(key->key(), key->modifiers())) {
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TGridForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FollowVisibility();
}

void TGridForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    FollowVisibility();
}

void TGridForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Minimising and restoring need not pass through showEvent or hideEvent, and the window system
    // can change full screen without the menu item.
    if (event->type() == QEvent::WindowStateChange) {
        FollowVisibility();
        fullScreenItem_->setChecked(isFullScreen());
    }
}

void TGridForm::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        // Set before FollowVisibility because the window is still visible during its close event.
        // It also keeps GridClosed to one call if another close event comes.
        closed_ = true;
        FollowVisibility();
        host_.GridClosed(*this);
    }
    event->accept();
}

} // namespace vexa
