#pragma once

#include "viewer/feed/CameraFeed.h"
#include "viewer/monitor/MonitorColumns.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class QTreeWidgetItem;

namespace vexa {

class MonitorHost;
struct CameraRecord;

// One camera on the monitor list, a view of the camera's feed in the monitor's policy: the
// feed checks the picture in the background every interval; the entry writes what it reports
// into its row and opens the camera window (with the alarm, when set) for a changed picture
// younger than the settings' MInterval. It then stays quiet until the main window resumes it
// after that window closed.
//
// With the settings' StaleFactor set, a picture unchanged for longer than that many intervals
// shows "stale" (the alarm sounding once) until a changed one arrives, which says "recovered".
//
// The feed is the entry's own: it runs only while no window of the camera is open, and hands
// the window the picture it found.
class TCamMon {
public:
    explicit TCamMon(MonitorHost& host);
    ~TCamMon();
    TCamMon(const TCamMon&) = delete;
    TCamMon& operator=(const TCamMon&) = delete;

    // Starts or restarts watching; the first check comes `delay` seconds after the last tick.
    void Resume(std::int32_t delay);
    // Stops watching because the camera window is open: "window open", every fetch ends.
    void Stop();
    // Once a second from the main window's timer.
    void Tick();
    // The camera's properties changed: forgets what it knew and, unless stopped, restarts.
    void UpdateFromCamera(const CameraRecord& record, std::int32_t delay);
    // Takes the camera's address, login, interval and side-file extras; starts nothing.
    void TakeCamera(const CameraRecord& record);
    // The checksum of a picture seen in the camera's window: not news when it comes again.
    void TakeLastCrc(std::uint32_t crc) { feed_->SetLastCrc(crc); }

    bool Watching() const { return watching_; }
    std::uint32_t LastCrc() const { return feed_->LastCrc(); }
    platform::DateTime AgeOffset() const { return feed_->AgeOffset(); }
    std::int32_t Elapsed() const { return feed_->Elapsed(); }
    std::int32_t Interval() const { return feed_->Interval(); }
    // Whether the picture has stood still too long.
    bool Stale() const { return feed_->Stale(); }
    const std::vector<std::unique_ptr<THttpCli>>& Fetches() const { return feed_->Fetches(); }
    CameraFeed& Feed() const { return *feed_; }

    // The text the entry last wrote into a column (kColumnImageAge .. kColumnConnection).
    const QString& ColumnText(MonitorColumn column) const { return columns_[column]; }

    std::int32_t CamID = 0;
    QTreeWidgetItem* Item = nullptr; // the row; owned by the list

private:
    void Ticked();
    void NewPicture(const CameraPicture& picture);
    void StaleChanged(bool stale);
    void SetColumn(MonitorColumn column, const QString& text);

    MonitorHost& host_;
    std::unique_ptr<CameraFeed> feed_;
    bool watching_ = true;
    std::array<QString, 4> columns_;
};

} // namespace vexa
