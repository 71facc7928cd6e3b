#include "viewer/monitor/CamMon.h"

#include "platform/Clock.h"
#include "viewer/camera/CameraStatusText.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/monitor/MonitorHost.h"
#include "viewer/net/HttpCli.h"
#include "viewer/storage/CameraRecord.h"
#include "viewer/storage/SettingsRecord.h"
#include "viewer/util/DateTime.h"
#include "viewer/util/FileCrc.h"

#include <QFile>
#include <QFileInfo>
#include <QTreeWidgetItem>
#include <cmath>

namespace vexa {
namespace {

constexpr int kRetrySeconds = 5;
// Ages are counted in these days per second, as every shown age is.
constexpr double kAgeDaysPerSecond = 0.000011574;

// A picture kept for the desktop's notice; a body beyond any camera's picture is not kept.
constexpr qint64 kMaxKeptPicture = 16 * 1024 * 1024;

QByteArray ReadPicture(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxKeptPicture) {
        return {};
    }
    return file.readAll();
}

const QString& WindowOpenText() {
    static const QString text = QStringLiteral("window open");
    return text;
}

} // namespace

TCamMon::TCamMon(MonitorHost& host) : FetchOwner(Kind::Monitor), host_(host) {}

TCamMon::~TCamMon() = default;

void TCamMon::SetColumn(MonitorColumn column, const QString& text) {
    // Most ticks write what the row shows already; the list repaints only for a change.
    if (columns_[column] == text) {
        return;
    }
    columns_[column] = text;
    if (Item != nullptr) {
        Item->setText(column, text);
    }
}

void TCamMon::Resume(std::int32_t delay) {
    LastKnownModified = 0;
    // Counted from the main timer's last tick, which Tick measures against; from the clock, an
    // entry resumed late in a second would start its check a tick late.
    const platform::DateTime lastTick = host_.Settings().LastTick;
    const platform::DateTime base = lastTick > 0 ? lastTick : platform::Now();
    RefreshStart = base - (Interval - delay) / kSecondsPerDay;
    Elapsed = Interval - delay;
    Watching = true;
    stale_.Start(base);
    Tick();
}

void TCamMon::Stop() {
    if (!Watching) {
        return;
    }
    Watching = false;
    SetColumn(kColumnTimer, QString());
    SetColumn(kColumnConnection, QString());
    SetColumn(kColumnImageAge, WindowOpenText());
    CloseAllFetches();
}

void TCamMon::Tick() {
    TickFetches();
    if (!Watching) {
        return;
    }
    const platform::DateTime lastTick = host_.Settings().LastTick;
    Elapsed = static_cast<std::int32_t>(std::nearbyint((lastTick - RefreshStart) * kSecondsPerDay));
    if (Elapsed >= Interval) {
        Elapsed = 0;
        RefreshStart = lastTick;
        StartCheck();
    }
    SetColumn(kColumnTimer, QString::asprintf("%d/%d", Elapsed, Interval));
    SetColumn(kColumnImageAge, AgeText(true, AgeOffset));
}

void TCamMon::UpdateFromCamera(const CameraRecord& record, std::int32_t delay) {
    const bool restart = columns_[kColumnImageAge] != WindowOpenText();
    if (restart) {
        Stop();
    }
    AgeOffset = kAgeNotMeasured;
    LastKnownModified = 0;
    LastCrc = 0;
    AddressCache = platform::SockAddrIn{};
    TakeCamera(record);
    if (restart) {
        Resume(delay);
    }
}

void TCamMon::TakeCamera(const CameraRecord& record) {
    CamID = record.CamID;
    URL = record.URL;
    UserName = record.UserID;
    Password = record.Password;
    Interval = record.Interval;
    Extras = CameraExtrasFile::AtPaths().Read(record.CamID);
}

void TCamMon::StartCheck() {
    const SettingsRecord& settings = host_.Settings();
    FetchSettings fetchSettings;
    fetchSettings.Proxy = ProxySetting{settings.Proxy.toUtf8(), settings.ProxyPort.toUtf8()};
    fetchSettings.FetchTimeout = settings.FetchTimeout;
    FetchSource camera{URL.toUtf8(), UserName.toUtf8(), Password.toUtf8()};
    camera.PinnedFingerprint = Extras.pinnedFingerprint;
    camera.FollowRedirects = Extras.followRedirects;
    StartNewFetch(camera, fetchSettings);
}

void TCamMon::FetchAborting(THttpCli&) {
    SetColumn(kColumnConnection, QStringLiteral("aborting..."));
}

void TCamMon::FetchTimedOut(THttpCli&) {
    SetColumn(kColumnConnection, QStringLiteral("timeout"));
}

void TCamMon::FetchStateChanged(THttpCli& fetch) {
    const QString text = FetchStateText(fetch.State);
    if (!text.isEmpty()) {
        SetColumn(kColumnConnection, text);
    }
}

void TCamMon::FetchHeaderDone(THttpCli& fetch) {
    // The base has taken a newer Last-Modified already, so equality means it was newer here.
    if (fetch.LastModified != 0 && fetch.LastModified == LastKnownModified && AgeOffset == kAgeNotMeasured) {
        AgeOffset = fetch.AgeOffset == kAgeNotMeasured ? kAgeUnknown : fetch.AgeOffset;
    }
}

void TCamMon::FetchProgress(THttpCli& fetch) {
    SetColumn(kColumnConnection, ProgressText(fetch.Received, fetch.ContentLength));
}

void TCamMon::RetrySoon() {
    const platform::DateTime lastTick = host_.Settings().LastTick;
    Elapsed = Interval - kRetrySeconds;
    RefreshStart = lastTick - (Interval - kRetrySeconds) / kSecondsPerDay;
    LastKnownModified = 0;
}

void TCamMon::FetchFinished(THttpCli& fetch) {
    const bool hasBody = fetch.Status < 300;
    const qint64 size = hasBody ? QFileInfo(fetch.TempFile).size() : 0;
    const std::uint32_t crc = hasBody && size > 0 ? FileCRC32(fetch.TempFile) : 0;
    FetchJudgement judgement = JudgeFetch(fetch.Status, size, crc, LastCrc);
    // An error or login page answered with 200 is no picture: retried like an empty one, never
    // taken for a change. A body equal to the last picture was a picture already.
    if (judgement.action == FetchAction::NewPicture && !HasJpegHeader(fetch.TempFile)) {
        judgement = {QStringLiteral("bad image"), FetchAction::Retry};
    }
    if (judgement.action == FetchAction::SameImage || fetch.Status == 304) {
        SameAsBefore(judgement.text, fetch);
        return;
    }
    switch (judgement.action) {
    case FetchAction::None:
    case FetchAction::SameImage:
        if (!judgement.text.isEmpty()) {
            SetColumn(kColumnConnection, judgement.text);
        }
        return;
    case FetchAction::Retry:
        SetColumn(kColumnConnection, judgement.text);
        RetrySoon();
        return;
    case FetchAction::NewPicture:
        break;
    }
    LastCrc = crc;
    lastPicture_ = ReadPicture(fetch.TempFile);
    const bool recovered = stale_.Changed(RefreshStart) == StaleWatch::Event::Recovered;
    double age = 0;
    if (fetch.AgeOffset == kAgeNotMeasured) {
        fetch.AgeOffset = kAgeUnknown;
    } else {
        age = std::nearbyint((platform::Now() + fetch.AgeOffset) / kAgeDaysPerSecond);
    }
    if (age > host_.Settings().MInterval) {
        SetColumn(kColumnConnection, recovered ? QStringLiteral("recovered") : QStringLiteral("image old"));
        if (recovered) {
            host_.CameraStaleChanged(CamID, false, lastPicture_);
        }
        return;
    }
    NewPicture(fetch);
}

void TCamMon::SameAsBefore(const QString& text, const THttpCli& fetch) {
    const SettingsRecord& settings = host_.Settings();
    // Counted to the start of the newest check, which for a check that outlasted its interval
    // is later than its own start.
    const StaleWatch::Event event = stale_.Unchanged(RefreshStart, Interval, settings.StaleFactor);
    SetColumn(kColumnConnection, stale_.Stale() ? QStringLiteral("stale") : text);
    if (event != StaleWatch::Event::BecameStale) {
        return;
    }
    // The checksum may have come from the camera's window: the picture is then this body.
    if (lastPicture_.isEmpty() && fetch.Status < 300) {
        lastPicture_ = ReadPicture(fetch.TempFile);
    }
    host_.CameraStaleChanged(CamID, true, lastPicture_);
    if (settings.Alarm) {
        host_.PlayAlarm(settings.AlarmName);
    }
}

void TCamMon::NewPicture(const THttpCli& fetch) {
    AgeOffset = fetch.AgeOffset;
    // Copies: Stop disposes of the fetch and its file.
    const QString pictureFile = fetch.TempFile;
    const platform::SockAddrIn address = AddressCache;
    host_.OpenCameraWindow(CamID, address, pictureFile);
    Stop();
    const SettingsRecord& settings = host_.Settings();
    if (settings.Alarm) {
        host_.PlayAlarm(settings.AlarmName);
    }
}

} // namespace vexa
