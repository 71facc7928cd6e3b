#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace vexa {

struct CameraRecord;
class TGridForm;

// The main window's open grid windows, in opening order, one per key (a cabinet, or a set of
// chosen cameras). It owns them; a window taken off the list is released once its close
// handling has finished.
class GridWindowList {
public:
    GridWindowList();
    ~GridWindowList();
    GridWindowList(const GridWindowList&) = delete;
    GridWindowList& operator=(const GridWindowList&) = delete;

    TGridForm* Find(const QString& key) const;
    TGridForm& Add(std::unique_ptr<TGridForm> grid);
    // Takes the grid off the list and releases it after the current event.
    void Remove(TGridForm& grid);
    std::vector<TGridForm*> Windows() const;

    void TickAll() const;
    void CameraChanged(const CameraRecord& record, bool restartFeeds) const;
    void CameraDeleted(std::int32_t camId) const;

private:
    std::vector<std::unique_ptr<TGridForm>> grids_;
};

} // namespace vexa
