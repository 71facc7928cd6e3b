#include "viewer/monitor/CamMon.h"

#include "viewer/feed/FeedTexts.h"
#include "viewer/monitor/MonitorHost.h"
#include "viewer/storage/CameraRecord.h"
#include "viewer/storage/SettingsRecord.h"
#include "viewer/util/AgeText.h"

#include <QTreeWidgetItem>

namespace vexa {
namespace {

const QString& WindowOpenText() {
    static const QString text = QStringLiteral("window open");
    return text;
}

} // namespace

TCamMon::TCamMon(MonitorHost& host)
    : host_(host), feed_(std::make_unique<CameraFeed>(host.Settings(), FeedPolicy::Monitor())) {
    CameraFeed* feed = feed_.get();
    QObject::connect(feed, &CameraFeed::fetchText, feed,
                     [this](const THttpCli*, const QString& text) { SetColumn(kColumnConnection, text); });
    QObject::connect(feed, &CameraFeed::ticked, feed, [this] { Ticked(); });
    QObject::connect(feed, &CameraFeed::pictureArrived, feed,
                     [this](const CameraPicture& picture) { NewPicture(picture); });
    QObject::connect(feed, &CameraFeed::staleChanged, feed, [this](bool stale) { StaleChanged(stale); });
}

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
    watching_ = true;
    feed_->Start(delay);
}

void TCamMon::Stop() {
    if (!watching_) {
        return;
    }
    watching_ = false;
    SetColumn(kColumnTimer, QString());
    SetColumn(kColumnConnection, QString());
    SetColumn(kColumnImageAge, WindowOpenText());
    feed_->Stop();
}

void TCamMon::Tick() {
    feed_->Tick();
}

void TCamMon::Ticked() {
    if (!watching_) {
        return;
    }
    SetColumn(kColumnTimer, TimerColumnText(feed_->Elapsed(), feed_->Interval()));
    SetColumn(kColumnImageAge, AgeText(true, feed_->AgeOffset()));
}

void TCamMon::UpdateFromCamera(const CameraRecord& record, std::int32_t delay) {
    const bool restart = columns_[kColumnImageAge] != WindowOpenText();
    if (restart) {
        Stop();
    }
    feed_->Forget();
    TakeCamera(record);
    if (restart) {
        Resume(delay);
    }
}

void TCamMon::TakeCamera(const CameraRecord& record) {
    CamID = record.CamID;
    FeedCamera camera;
    camera.camId = record.CamID;
    camera.url = record.URL;
    camera.userId = record.UserID;
    camera.password = record.Password;
    camera.interval = record.Interval;
    camera.extras = CameraExtrasFile::AtPaths().Read(record.CamID);
    feed_->TakeCamera(camera);
}

void TCamMon::NewPicture(const CameraPicture& picture) {
    // Copies: Stop disposes of the fetch that brought them.
    const CameraPicture handed = picture;
    const platform::SockAddrIn address = feed_->AddressCache;
    host_.OpenCameraWindow(CamID, address, handed);
    Stop();
    const SettingsRecord& settings = host_.Settings();
    if (settings.Alarm) {
        host_.PlayAlarm(settings.AlarmName);
    }
}

void TCamMon::StaleChanged(bool stale) {
    host_.StaleChanged(CamID, stale, feed_->NewestPicture());
    const SettingsRecord& settings = host_.Settings();
    if (stale && settings.Alarm) {
        host_.PlayAlarm(settings.AlarmName);
    }
}

} // namespace vexa
