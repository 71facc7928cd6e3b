// The window's side of the refresh cycle: it starts and stops the camera's feed, gives it the
// ticks, and shows what it reports in the status rows, the countdown and the picture age.
#include "viewer/camera/CameraForm.h"

#include "platform/gui/Metrics.h"
#include "viewer/camera/AgeLabelText.h"
#include "viewer/camera/CameraHost.h"
#include "viewer/camera/SelfResize.h"
#include "viewer/camera/StatusRows.h"
#include "viewer/feed/FeedRegistry.h"
#include "viewer/feed/FeedTexts.h"
#include "viewer/imaging/AutoSave.h"
#include "viewer/net/HttpCli.h"
#include "viewer/storage/CameraRecord.h"
#include "viewer/storage/SettingsRecord.h"

#include <QAction>
#include <QLabel>
#include <algorithm>

namespace vexa {

FeedCamera TCameraForm::FeedCameraOf(const CameraRecord& record) const {
    FeedCamera camera;
    camera.camId = record.CamID;
    camera.url = record.URL;
    camera.userId = record.UserID;
    camera.password = record.Password;
    camera.interval = std::clamp<int>(record.Interval, 0, 9999);
    camera.extras = CameraExtrasFile::AtPaths().Read(record.CamID);
    return camera;
}

void TCameraForm::ConnectFeed() {
    CameraFeed* feed = feed_.get();
    connect(feed, &CameraFeed::fetchNoticed, this,
            [this](const THttpCli& fetch) { statusRows_->Ensure(fetch, AgeLabelLeft()); });
    connect(feed, &CameraFeed::fetchText, this, [this](const THttpCli* fetch, const QString& text) {
        if (fetch != nullptr) {
            SetRowText(*fetch, text);
        } else {
            statusRows_->SetSourceText(text, AgeLabelLeft());
        }
    });
    connect(feed, &CameraFeed::fetchesDropped, this, [this] { statusRows_->DropGone(feed_->Fetches()); });
    connect(feed, &CameraFeed::fetchCounted, this, [this](const THttpCli& fetch) {
        if (QLabel* age = AgeLabelOf(fetch); age != nullptr && !fetch.Stream) {
            age->setText(AgeLabelText(fetch.AgeOffset, WinWidth(), age->x(), platform::PixelsPerInch(this)));
            age->adjustSize();
        }
    });
    connect(feed, &CameraFeed::ticked, this, [this] { FeedTicked(); });
    connect(feed, &CameraFeed::pictureArrived, this, [this](const CameraPicture& picture) { NewPicture(picture); });
    connect(feed, &CameraFeed::certificateRefused, this, [this] { TrustChoicesChanged(); });
}

void TCameraForm::StartTimer(int delay) {
    PRefreshNow->setEnabled(true);
    MRefreshNow->setEnabled(true);
    feed_->Start(delay);
}

void TCameraForm::ApplyCamera(const CameraRecord& record, int delay) {
    StopFetches();
    feed_->Forget();
    CopyCamera(record);
    feed_->TakeCamera(FeedCameraOf(record));
    TrustChoicesChanged();
    SaveNum = record.SaveNum;
    SetBoth(PAutoSave, MAutoSave, record.ASave);
    StartTimer(delay);
}

void TCameraForm::StopFetches() {
    PRefreshNow->setEnabled(false);
    MRefreshNow->setEnabled(false);
    SetTextBefore(*TimerStatus, QStringLiteral("not connected"), AgeLabelLeft());
    if (feed_) {
        feed_->Stop();
    }
    if (statusRows_) {
        statusRows_->DropSource();
    }
}

void TCameraForm::SetRowText(const THttpCli& fetch, const QString& text) {
    // A stream's row has no age of its own: its rates may use the whole width.
    statusRows_->SetText(fetch, text, fetch.Stream ? WinWidth() : AgeLabelLeft());
}

void TCameraForm::Tick() {
    feed_->Tick();
}

void TCameraForm::FeedTicked() {
    if (feed_->Running()) {
        SetTextBefore(*TimerStatus, TimerStatusText(feed_->Elapsed(), feed_->Interval()), AgeLabelLeft());
    }
    ImageStatus->setText(AgeLabelText(feed_->AgeOffset(), WinWidth(), ImageStatus->x(), platform::PixelsPerInch(this)));
    ImageStatus->adjustSize();
}

// A row came or went: the window follows the status panel while it is shown.
void TCameraForm::StatusHeightChanged(int delta) {
    SelfResize guard(*this, Busy);
    if (ShowsStatus()) {
        ChangeHeightBy(delta);
    }
    LayoutChildren();
}

void TCameraForm::NewPicture(const CameraPicture& picture) {
    ShowPicture(picture);
    PSaveAs->setEnabled(true);
    MSaveAs->setEnabled(true);
    SaveNewPicture(picture);
}

void TCameraForm::SaveNewPicture(const CameraPicture& picture) {
    if (!picture.autoSaves) {
        return;
    }
    const SettingsRecord& settings = host_.Settings();
    AutoSaveInput input;
    input.AutoSaveChecked = MAutoSave->isChecked();
    input.AutoSaveMaster = settings.AutoSaveMaster;
    input.DefSaveDir = settings.DefSaveDir;
    input.StartTime = picture.startTime;
    input.Picture = picture.jpeg;
    // A stream's frame has no bytes of its own: it is coded only when it is really saved.
    if (input.Picture.isEmpty() && picture.decoded && input.AutoSaveChecked && !input.AutoSaveMaster) {
        input.Picture = EncodeJpeg(*picture.decoded, kStreamFrameQuality);
    }
    PictureNameFields fields;
    fields.SaveDir = SaveDir;
    fields.SaveName = SaveName;
    fields.SaveDate = settings.SaveDate;
    fields.SaveTime = settings.SaveTime;
    fields.IncludeNum = settings.IncludeNum;
    fields.SaveFileDigits = settings.SaveFileDigits;
    fields.SaveNum = SaveNum;
    AutoSavePicture(input, fields, LastSaved);
    SaveNum = fields.SaveNum;
}

void TCameraForm::PRefreshNowClick() {
    feed_->RefreshNow();
}

} // namespace vexa
