#pragma once

#include "platform/Clock.h"
#include "viewer/monitor/StaleWatch.h"
#include "viewer/net/FetchOwner.h"
#include "viewer/storage/CameraExtras.h"
#include "viewer/util/AgeText.h"

#include <QString>
#include <array>
#include <cstdint>

class QTreeWidgetItem;

namespace vexa {

class MonitorHost;
struct CameraRecord;

// The columns of a monitor row: the camera's name, then the three the entry writes.
enum MonitorColumn : int {
    kColumnWatching = 0,
    kColumnImageAge = 1,
    kColumnTimer = 2,
    kColumnConnection = 3,
};

// One camera on the monitor list: checks its picture in the background every Interval seconds,
// writes what it sees into its row, and opens the camera window (with the alarm, when set) for
// a changed picture younger than the settings' MInterval. It then stays quiet until the main
// window resumes it after that window closed.
//
// With the settings' StaleFactor set, a picture unchanged for longer than that many intervals
// shows "stale" (the alarm sounding once) until a changed one arrives, which says "recovered".
//
// The entry's server address cache and its Last-Modified (sent as If-Modified-Since) are the
// fetch owner's AddressCache and LastKnownModified; finished fetches are disposed of by the
// owner's ticks.
class TCamMon : public FetchOwner {
public:
    explicit TCamMon(MonitorHost& host);
    ~TCamMon() override;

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

    // Whether the picture has stood still too long.
    bool Stale() const { return stale_.Stale(); }

    // The text the entry last wrote into a column (kColumnImageAge .. kColumnConnection).
    const QString& ColumnText(MonitorColumn column) const { return columns_[column]; }

    platform::DateTime AgeOffset = kAgeNotMeasured; // age of the picture shown in the row
    bool Watching = true;                           // false while the camera window is open
    std::int32_t CamID = 0;
    std::int32_t Elapsed = 0;  // whole seconds since the current check started
    std::int32_t Interval = 0; // seconds between checks
    platform::DateTime RefreshStart = 0;
    QTreeWidgetItem* Item = nullptr; // the row; owned by the list
    std::uint32_t LastCrc = 0;       // checksum of the last picture accepted; 0 = none
    QString URL, UserName, Password;
    CameraExtras Extras; // the pinned certificate and the redirect switch, from the side file

protected:
    void FetchStateChanged(THttpCli& fetch) override;
    void FetchHeaderDone(THttpCli& fetch) override;
    void FetchProgress(THttpCli& fetch) override;
    void FetchFinished(THttpCli& fetch) override;
    void FetchAborting(THttpCli& fetch) override;
    void FetchTimedOut(THttpCli& fetch) override;

private:
    void StartCheck();
    void RetrySoon();
    void NewPicture(const THttpCli& fetch);
    void SameAsBefore(const QString& text, const THttpCli& fetch);
    void SetColumn(MonitorColumn column, const QString& text);

    MonitorHost& host_;
    std::array<QString, 4> columns_;
    StaleWatch stale_;
    QByteArray lastPicture_; // the picture of LastCrc, for the stale report
};

} // namespace vexa
