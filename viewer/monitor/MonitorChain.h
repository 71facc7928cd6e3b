#pragma once

#include <QTreeWidgetItem>
#include <cstdint>
#include <memory>
#include <vector>

class QTreeWidget;

namespace vexa {

class MonitorHost;
class TCamMon;
struct CameraRecord;

// A row of the monitor list: it knows its entry, as the entry knows its row.
class MonitorRow : public QTreeWidgetItem {
public:
    explicit MonitorRow(TCamMon& entry);
    TCamMon& Entry() const { return entry_; }
    // The camera names sort as the camera list's do.
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    TCamMon& entry_;
};

// The main window's monitor entries in the order they were added, each with its row in the
// monitor list. Not stored: the list starts empty with every program start.
class MonitorChain {
public:
    MonitorChain(MonitorHost& host, QTreeWidget& list);
    ~MonitorChain(); // removes every entry in chain order
    MonitorChain(const MonitorChain&) = delete;
    MonitorChain& operator=(const MonitorChain&) = delete;

    // Puts the camera on the list: it is watched with its first check after `delay` seconds,
    // or stopped at once when its window is open. nullptr when the camera has no record.
    TCamMon* Add(std::int32_t camId, std::int32_t delay);

    // Stops the entry, deletes its row and destroys it. With an empty chain, or an entry not
    // in it, shows "MainForm lost a monitor (2)" or "(1)" and does nothing else.
    bool Remove(TCamMon& entry);
    void RemoveAll();

    // The entry of the first row watching the camera, or nullptr.
    TCamMon* FindByCamera(std::int32_t camId) const;
    // The entry of a row of the list, or nullptr for anything else.
    static TCamMon* EntryOfRow(const QTreeWidgetItem* row);
    // The entries of the selected rows, in row order.
    std::vector<TCamMon*> SelectedEntries() const;
    // Every entry in chain order.
    std::vector<TCamMon*> Entries() const;
    bool IsEmpty() const { return entries_.empty(); }

    // One heartbeat for every entry, in chain order.
    void TickAll();

    // The camera's record changed: its row takes the new name and its entry the new record.
    void CameraChanged(const CameraRecord& record);
    // A new refresh interval for every camera: the camera's entry, if any, takes the record and
    // starts again after `delay` seconds. False when the camera is not watched.
    bool RestartEntry(const CameraRecord& record, std::int32_t delay);
    // The camera's window opened by other means: its entry stops watching.
    void CameraWindowOpened(std::int32_t camId);
    // The camera's window closed: its entry takes the window's last checksum (when there is
    // one), so the picture just seen is not reported again, and resumes at once.
    void CameraWindowClosed(std::int32_t camId, std::uint32_t lastCrc);
    // The camera was deleted: its entry goes.
    void CameraDeleted(std::int32_t camId);

    QTreeWidget& List() const { return list_; }

private:
    MonitorHost& host_;
    QTreeWidget& list_;
    std::vector<std::unique_ptr<TCamMon>> entries_;
};

} // namespace vexa
