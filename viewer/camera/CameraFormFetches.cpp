// The window's side of the refresh cycle: it starts and stops the camera's feed, gives it the
// ticks, and shows what it reports in the status rows, the countdown and the picture age.
#include "viewer/camera/CameraForm.h"

#include "platform/gui/Metrics.h"
#include "viewer/camera/AgeLabelText.h"
#include "viewer/camera/CameraHost.h"
#include "viewer/camera/CameraMenus.h"
#include "viewer/camera/PictureSaves.h"
#include "viewer/camera/SelfResize.h"
#include "viewer/camera/StatusRows.h"
#include "viewer/feed/FeedRegistry.h"
#include "viewer/feed/FeedTexts.h"
#include "viewer/net/HttpCli.h"
#include "viewer/storage/CameraRecord.h"
#include "viewer/storage/SettingsRecord.h"

#include <QLabel>
#include <algorithm>
#include <utility>

namespace vexa {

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
    menus_->SetEnabled(CameraCommand::RefreshNow, true);
    // A feed that another view runs (a grid cell) goes on as it is: its picture is on screen
    // already and the next fetch is due when the cycle says.
    const bool restart = feed_->Running() && feed_->Joined(this);
    feed_->Join(this, delay);
    if (restart) {
        feed_->Start(delay);
    }
}

void TCameraForm::ApplyCamera(const CameraRecord& record, int delay) {
    StopFetches();
    // The camera changed for every view of it.
    feed_->Stop();
    feed_->Forget();
    CopyCamera(record);
    feed_->TakeCamera(FeedCameraOf(record));
    TrustChoicesChanged();
    saves_->SetNumber(record.SaveNum);
    menus_->SetChecked(CameraCommand::AutoSave, record.ASave);
    StartTimer(delay);
}

void TCameraForm::StopFetches() {
    menus_->SetEnabled(CameraCommand::RefreshNow, false);
    SetTextBefore(*TimerStatus, QStringLiteral("not connected"), AgeLabelLeft());
    if (feed_) {
        feed_->Leave(this);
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
    // A finished fetch that makes way for the next one in the same tick takes its row with it
    // as the new one's row comes: the window changes its height once, by what the rows add up to.
    rowsHeld_ = {true, false, 0};
    feed_->Tick();
    const HeldRows held = std::exchange(rowsHeld_, {});
    if (held.changed) {
        StatusHeightChanged(held.delta);
    }
}

void TCameraForm::FeedTicked() {
    if (feed_->Running()) {
        SetTextBefore(*TimerStatus, TimerStatusText(feed_->Elapsed(), feed_->Interval()), AgeLabelLeft());
    }
    ImageStatus->setText(AgeLabelText(feed_->AgeOffset(), WinWidth(), ImageStatus->x(), platform::PixelsPerInch(this)));
    ImageStatus->adjustSize();
}

// A row came or went: the window follows the status panel while it is shown. Nothing is
// painted in between, and what stayed in place is not painted again (a window whose size
// changed still paints all of itself).
void TCameraForm::StatusHeightChanged(int delta) {
    if (rowsHeld_.holding) {
        rowsHeld_.changed = true;
        rowsHeld_.delta += delta;
        return;
    }
    SelfResize guard(*this, Busy, SelfResize::Painting::Left);
    if (ShowsStatus()) {
        ChangeHeightBy(delta);
    }
    LayoutChildren();
}

void TCameraForm::NewPicture(const CameraPicture& picture) {
    ShowPicture(picture);
    menus_->SetEnabled(CameraCommand::SaveAs, true);
    saves_->AutoSave(picture, host_.Settings(), menus_->Checked(CameraCommand::AutoSave));
}

void TCameraForm::PRefreshNowClick() {
    feed_->RefreshNow();
}

} // namespace vexa
