// Judging what a fetch (or a source) brought, and the camera's trust choices.
#include "viewer/feed/CameraFeed.h"

#include "viewer/feed/FeedTexts.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/imaging/PictureChange.h"
#include "viewer/net/HttpCli.h"
#include "viewer/storage/SettingsRecord.h"

#include <cmath>

namespace vexa {
namespace {

// Ages are counted in these days per second, as every shown age is.
constexpr double kAgeDaysPerSecond = 0.000011574;

} // namespace

void CameraFeed::Judge(THttpCli& fetch, const QByteArray& body, std::uint32_t crc) {
    const bool hasBody = fetch.Status < 300 && !body.isEmpty();
    FetchJudgement judgement = JudgeFetch(fetch.Status, hasBody ? body.size() : 0, hasBody ? crc : 0, lastCrc_);
    NoteRefusedCertificate(fetch);
    // An error or login page answered with 200 is no picture: retried like an empty one, never
    // taken for a change. A body equal to the last picture was a picture already.
    if (!policy_.decodesToJudge && judgement.action == FetchAction::NewPicture && !HasJpegHeader(body)) {
        judgement = {QStringLiteral("bad image"), FetchAction::Retry};
    }
    if (policy_.warnsStale && (judgement.action == FetchAction::SameImage || fetch.Status == 304)) {
        Unchanged(&fetch, judgement.text);
        return;
    }
    if (!judgement.text.isEmpty() && (judgement.action != FetchAction::NewPicture || policy_.reportsFinished)) {
        emit fetchText(&fetch, judgement.text);
    }
    switch (judgement.action) {
    case FetchAction::None:
    case FetchAction::SameImage:
        return;
    case FetchAction::Retry:
        RetrySoon();
        return;
    case FetchAction::NewPicture:
        break;
    }
    CameraPicture picture;
    picture.jpeg = body;
    // Kept as long as the picture is shown: without the room the body grew into as it arrived.
    picture.jpeg.squeeze();
    picture.crc = crc;
    picture.ageOffset = fetch.AgeOffset;
    picture.startTime = fetch.StartTime;
    TakeNewPicture(&fetch, std::move(picture));
}

void CameraFeed::OfferPicture(CameraPicture candidate) {
    if (candidate.empty()) {
        return;
    }
    if (candidate.crc == lastCrc_) {
        if (policy_.warnsStale) {
            Unchanged(nullptr, QStringLiteral("same image"));
        }
        return;
    }
    if (!policy_.decodesToJudge && !HasJpegHeader(candidate.jpeg)) {
        return;
    }
    TakeNewPicture(nullptr, std::move(candidate));
}

void CameraFeed::OfferFrame(std::shared_ptr<const ScreenPicture> frame, platform::DateTime ageOffset) {
    if (!frame || frame->empty()) {
        return;
    }
    if (policy_.comparesFrames) {
        const bool changed = !lastFrame_ || PictureChanged(*lastFrame_, *frame);
        lastFrame_ = frame;
        if (!changed) {
            Unchanged(nullptr, QStringLiteral("same image"));
            return;
        }
    }
    CameraPicture picture;
    picture.decoded = std::move(frame);
    TakeFrame(std::move(picture), ageOffset);
}

void CameraFeed::OfferFrame(std::shared_ptr<const VideoFrame> frame, platform::DateTime ageOffset) {
    if (!frame || frame->empty()) {
        return;
    }
    // Judging compares pictures: only then is the frame converted here.
    if (policy_.comparesFrames) {
        OfferFrame(frame->Picture(), ageOffset);
        return;
    }
    CameraPicture picture;
    picture.frame = std::move(frame);
    TakeFrame(std::move(picture), ageOffset);
}

void CameraFeed::TakeFrame(CameraPicture picture, platform::DateTime ageOffset) {
    picture.ageOffset = ageOffset;
    picture.startTime = platform::Now();
    picture.autoSaves = frameSaveDue_;
    frameSaveDue_ = false;
    TakeNewPicture(nullptr, std::move(picture));
}

void CameraFeed::Unchanged(const THttpCli* fetch, const QString& text) {
    // Counted to the start of the newest check, which for a check that outlasted its interval
    // is later than its own start.
    const bool wasStale = stale_.Stale();
    stale_.Unchanged(refreshStart_, camera_.interval, settings_.StaleFactor);
    emit fetchText(fetch, stale_.Stale() ? QStringLiteral("stale") : text);
    if (stale_.Stale() != wasStale) {
        emit staleChanged(stale_.Stale());
    }
}

void CameraFeed::TakeNewPicture(const THttpCli* fetch, CameraPicture picture) {
    if (policy_.decodesToJudge && !picture.HoldsDecoded()) {
        // A body that does not decode (an error page, a damaged picture) is no new picture: the
        // one shown keeps its checksum, age and saved files, so that the retry is judged afresh.
        // Decoded once, at the size the views show it: they paint from this decode.
        QString error;
        if (!DecodeToJudge(picture, error)) {
            emit fetchText(fetch, QStringLiteral("bad image"));
            RetrySoon();
            return;
        }
    }
    if (picture.ageOffset == kAgeNotMeasured) {
        picture.ageOffset = kAgeUnknown;
    }
    if (!picture.jpeg.isEmpty()) {
        lastCrc_ = picture.crc;
    }
    newest_ = picture;
    newest_.shownBy = nullptr;
    if (!newest_.jpeg.isEmpty()) {
        newest_.decoded.reset(); // the bytes will do
        newest_.reduced.reset();
    }
    if (policy_.watchesAge) {
        const bool wasStale = stale_.Stale();
        const bool recovered = stale_.Changed(refreshStart_) == StaleWatch::Event::Recovered;
        if (wasStale) {
            emit staleChanged(false);
        }
        const double age = picture.ageOffset == kAgeUnknown
                               ? 0
                               : std::nearbyint((platform::Now() + picture.ageOffset) / kAgeDaysPerSecond);
        if (age > settings_.MInterval) {
            emit fetchText(fetch, recovered ? QStringLiteral("recovered") : QStringLiteral("image old"));
            return;
        }
    }
    ageOffset_ = picture.ageOffset;
    picture_ = picture;
    // The feed keeps the bytes; the decoded picture belongs to the views that show it.
    picture_.decoded.reset();
    picture_.reduced.reset();
    picture_.frame.reset();
    picture_.shownBy = nullptr;
    emit pictureArrived(picture);
}

bool CameraFeed::DecodeToJudge(CameraPicture& picture, QString& error) {
    const QSize box = DecodeBox();
    // Mostly done while the bytes came, unless the views changed size meanwhile.
    if (arriving_ && arriving_->AtLeast() == PictureSize{box.width(), box.height()}) {
        return picture.TakeDecode(arriving_->Finish(picture.jpeg), &error);
    }
    // The one view, at full size, and a picture that is announced whenever it decodes.
    if (decodeTarget_ != nullptr && box.isEmpty() && !policy_.watchesAge && views_.size() == 1 &&
        views_.contains(decodeView_) && !picture.jpeg.isEmpty()) {
        if (const std::optional<JpegShape> shape = ReadJpegShape(picture.jpeg);
            shape && shape->upright && decodeTarget_->TakesDecode(shape->size)) {
            switch (decodeTarget_->DecodeAndShow(picture.jpeg, shape->size, error)) {
            case DecodeTarget::Outcome::Shown:
                picture.fullSize = shape->size;
                picture.shownBy = decodeView_;
                return true;
            case DecodeTarget::Outcome::Failed:
                return false;
            case DecodeTarget::Outcome::NotTaken:
                break;
            }
        }
    }
    return picture.DecodeAtLeast({box.width(), box.height()}, &error);
}

void CameraFeed::NoteRefusedCertificate(const THttpCli& fetch) {
    if (fetch.Status != kStatusUntrusted && fetch.Status != kStatusCertChanged) {
        return;
    }
    refusedFingerprint_ = fetch.PeerFingerprint;
    refusedChanged_ = fetch.Status == kStatusCertChanged;
    emit certificateRefused();
}

bool CameraFeed::StoreExtras(const CameraExtras& changed, QString* error) {
    if (!CameraExtrasFile::AtPaths().Write(camera_.camId, changed, error)) {
        return false;
    }
    camera_.extras = changed;
    return true;
}

bool CameraFeed::TrustRefusedCertificate(QString* error) {
    if (refusedFingerprint_.isEmpty()) {
        return true;
    }
    CameraExtras changed = camera_.extras;
    changed.pinnedFingerprint = refusedFingerprint_;
    if (!StoreExtras(changed, error)) {
        return false;
    }
    refusedFingerprint_.clear();
    RefreshNow();
    return true;
}

bool CameraFeed::SetFollowRedirects(bool follow, QString* error) {
    CameraExtras changed = camera_.extras;
    changed.followRedirects = follow;
    return StoreExtras(changed, error);
}

} // namespace vexa
