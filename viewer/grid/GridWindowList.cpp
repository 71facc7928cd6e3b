/*
 * Keeps the open grid windows and passes heartbeats and camera changes on to each in opening
 * order. Find lets a caller look for a key before Add, which itself does not check for duplicates.
 */
#include "viewer/grid/GridWindowList.h"

#include "viewer/grid/GridForm.h"

#include <algorithm>

namespace vexa {

GridWindowList::GridWindowList() = default;
// Defined here, where TGridForm is complete, as unique_ptr needs to delete it.
GridWindowList::~GridWindowList() = default;

TGridForm* GridWindowList::Find(const QString& key) const {
    for (const auto& grid : grids_) {
        if (grid->Key() == key) {
            return grid.get();
        }
    }
    return nullptr;
}

TGridForm& GridWindowList::Add(std::unique_ptr<TGridForm> grid) {
    grids_.push_back(std::move(grid));
    return *grids_.back();
}

void GridWindowList::Remove(TGridForm& grid) {
    const auto it =
        std::find_if(grids_.begin(), grids_.end(), [&grid](const auto& held) { return held.get() == &grid; });
    if (it != grids_.end()) {
        // Its close is still under way: Qt releases it when the event is done.
        it->release()->deleteLater();
        // The entry is null after release, so erasing it deletes no window.
        grids_.erase(it);
    }
}

// The list is a copy, so a window removed during a loop over it does not upset the iteration.
std::vector<TGridForm*> GridWindowList::Windows() const {
    std::vector<TGridForm*> windows;
    for (const auto& grid : grids_) {
        windows.push_back(grid.get());
    }
    return windows;
}

void GridWindowList::TickAll() const {
    for (TGridForm* grid : Windows()) {
        grid->Tick();
    }
}

void GridWindowList::CameraChanged(const CameraRecord& record, bool restartFeeds) const {
    bool restart = restartFeeds;
    for (TGridForm* grid : Windows()) {
        // One restart reaches every view of the shared feed.
        if (grid->CameraChanged(record, restart)) {
            // Later grids still get the new name.
            restart = false;
        }
    }
}

void GridWindowList::CameraDeleted(std::int32_t camId) const {
    for (TGridForm* grid : Windows()) {
        grid->CameraDeleted(camId);
    }
}

} // namespace vexa
