#include "viewer/net/FetchOwner.h"

#include "platform/Clock.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/util/TempName.h"

#include <QFile>
#include <algorithm>

namespace vexa {
namespace {

std::vector<FetchOwner*>& Owners(FetchOwner::Kind kind) {
    static std::vector<FetchOwner*> monitors;
    static std::vector<FetchOwner*> cameraWindows;
    return kind == FetchOwner::Kind::Monitor ? monitors : cameraWindows;
}

int gDispatchDepth = 0;
std::vector<std::unique_ptr<THttpCli>>& Graveyard() {
    static std::vector<std::unique_ptr<THttpCli>> graveyard;
    return graveyard;
}

FetchOwner* OwnerOf(const THttpCli& fetch) {
    if (fetch.Disposed) {
        return nullptr;
    }
    return fetch.CameraWindow != nullptr ? fetch.CameraWindow : fetch.Monitor;
}

template <typename Match>
THttpCli* FindFetch(Match match) {
    for (const FetchOwner::Kind kind : {FetchOwner::Kind::Monitor, FetchOwner::Kind::CameraWindow}) {
        for (const FetchOwner* owner : Owners(kind)) {
            for (const auto& fetch : owner->Fetches()) {
                if (fetch && match(*fetch)) {
                    return fetch.get();
                }
            }
        }
    }
    return nullptr;
}

} // namespace

FetchOwner::FetchOwner(Kind kind) : kind_(kind) {
    Owners(kind).push_back(this);
}

FetchOwner::~FetchOwner() {
    CloseAllFetches();
    auto& owners = Owners(kind_);
    owners.erase(std::remove(owners.begin(), owners.end(), this), owners.end());
}

THttpCli& FetchOwner::StartNewFetch(const FetchSource& camera, const FetchSettings& settings) {
    for (const auto& older : fetches_) {
        if (older &&
            (older->State == fsResolving || older->State == fsConnecting || older->State == fsAwaitingHeader)) {
            FetchAborting(*older);
            older->Done = true;
            older->Countdown = LingerTicks;
            CloseFetch(*older);
        }
    }
    auto record = std::make_unique<THttpCli>();
    THttpCli& fetch = *record;
    fetches_.push_back(std::move(record));
    fetch.URL = camera.URL;
    fetch.UserName = camera.UserID;
    fetch.Password = camera.Password;
    fetch.PinnedFingerprint = camera.PinnedFingerprint;
    fetch.FollowRedirects = camera.FollowRedirects;
    fetch.IfModifiedSince = LastKnownModified;
    fetch.Body = NewBody(fetch);
    fetch.Countdown = settings.FetchTimeout;
    fetch.FrameTimeout = settings.FetchTimeout;
    fetch.Address = AddressCache;
    fetch.Digest = &Digest;
    fetch.StartTime = kind_ == Kind::CameraWindow ? platform::Now() : 0;
    if (kind_ == Kind::CameraWindow) {
        fetch.CameraWindow = this;
    } else {
        fetch.Monitor = this;
    }
    StartFetch(fetch, settings.Proxy);
    return fetch;
}

std::unique_ptr<QIODevice> FetchOwner::NewBody(THttpCli& fetch) {
    fetch.TempFile = NewTempName();
    auto body = std::make_unique<QFile>(fetch.TempFile);
    // Unbuffered: body pieces are large already, a buffer would only copy them once more.
    // A failure to open shows as an empty picture.
    body->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    return body;
}

void FetchOwner::DropOldestFetch() {
    if (fetches_.empty()) {
        return;
    }
    std::unique_ptr<THttpCli> oldest = std::move(fetches_.front());
    fetches_.erase(fetches_.begin());
    if (oldest) {
        CloseFetch(*oldest);
        DisposeFetch(std::move(oldest));
    }
}

void FetchOwner::TickFetches() {
    // A handler may close this owner's fetches; the records stay valid until the pass is done.
    const DispatchScope scope;
    // Indexed, since a notification may start another fetch and grow the list.
    for (size_t i = 0; i < fetches_.size(); ++i) {
        THttpCli* fetch = fetches_[i].get();
        if (fetch == nullptr) {
            continue;
        }
        if (fetch->Done && fetch->Countdown <= 0) {
            DisposeFetch(std::move(fetches_[i]));
        } else if (fetch->Countdown > 0) {
            --fetch->Countdown;
            if (fetch->State == fsConnecting && !fetch->NextAddresses.empty() &&
                ++fetch->AttemptTicks >= kConnectAttemptTicks) {
                ConnectFailed(*fetch);
            }
        } else {
            FetchTimedOut(*fetch);
            if (fetch->Disposed) {
                continue;
            }
            fetch->Done = true;
            fetch->Countdown = LingerTicks;
            CloseFetch(*fetch);
        }
    }
    fetches_.erase(std::remove(fetches_.begin(), fetches_.end(), nullptr), fetches_.end());
}

void FetchOwner::CloseAllFetches() {
    std::vector<std::unique_ptr<THttpCli>> all;
    all.swap(fetches_);
    for (auto& fetch : all) {
        if (fetch) {
            CloseFetch(*fetch);
            DisposeFetch(std::move(fetch));
        }
    }
}

void FetchOwner::HandleStateChanged(THttpCli& fetch) {
    // The address is kept once it is the fetch's last chance or once it answered, so a server
    // whose first address refuses is remembered by the one that connected.
    const bool settled =
        fetch.State == fsAwaitingHeader || (fetch.State == fsConnecting && fetch.NextAddresses.empty());
    if (settled && !AddressCache.IsSet()) {
        AddressCache = fetch.Address;
    }
    FetchStateChanged(fetch);
}

void FetchOwner::HandleHeaderDone(THttpCli& fetch) {
    if (fetch.ServerDate != 0 && fetch.LastModified != 0) {
        fetch.AgeOffset = fetch.ServerDate - fetch.LastModified - platform::Now();
    }
    if (fetch.LastModified > LastKnownModified) {
        LastKnownModified = fetch.LastModified;
    }
    FetchHeaderDone(fetch);
}

void FetchOwner::HandleProgress(THttpCli& fetch) {
    FetchProgress(fetch);
}

void FetchOwner::HandleFinished(THttpCli& fetch) {
    fetch.Countdown = LingerTicks;
    fetch.Done = true;
    // A body file is closed before the owner reads it; a body in memory is the owner's to take.
    if (qobject_cast<QFileDevice*>(fetch.Body.get()) != nullptr) {
        fetch.Body.reset();
    }
    FetchFinished(fetch);
    fetch.Body.reset();
}

void FetchOwner::HandleFrame(THttpCli& fetch, const QByteArray& frame) {
    fetch.Countdown = fetch.FrameTimeout;
    FetchFrame(fetch, frame);
}

std::vector<FetchOwner*> FetchOwnersInOrder() {
    std::vector<FetchOwner*> all = Owners(FetchOwner::Kind::Monitor);
    const auto& windows = Owners(FetchOwner::Kind::CameraWindow);
    all.insert(all.end(), windows.begin(), windows.end());
    return all;
}

THttpCli* FindFetchBySocket(platform::SocketHandle socket) {
    return FindFetch([socket](const THttpCli& f) { return f.Socket == socket; });
}

THttpCli* FindFetchByLookup(int lookupMsg) {
    return FindFetch([lookupMsg](const THttpCli& f) { return f.LookupMsg == lookupMsg; });
}

THttpCli* FindFetchBySerial(std::uint64_t serial) {
    return FindFetch([serial](const THttpCli& f) { return f.Serial == serial; });
}

void NotifyStateChanged(THttpCli& fetch) {
    if (FetchOwner* owner = OwnerOf(fetch)) {
        owner->HandleStateChanged(fetch);
    }
}

void NotifyHeaderDone(THttpCli& fetch) {
    if (FetchOwner* owner = OwnerOf(fetch)) {
        owner->HandleHeaderDone(fetch);
    }
}

void NotifyProgress(THttpCli& fetch) {
    if (FetchOwner* owner = OwnerOf(fetch)) {
        owner->HandleProgress(fetch);
    }
}

void NotifyFinished(THttpCli& fetch) {
    if (FetchOwner* owner = OwnerOf(fetch)) {
        owner->HandleFinished(fetch);
    }
}

void NotifyFrame(THttpCli& fetch, const QByteArray& frame) {
    if (FetchOwner* owner = OwnerOf(fetch)) {
        owner->HandleFrame(fetch, frame);
    }
}

DispatchScope::DispatchScope() {
    ++gDispatchDepth;
}

DispatchScope::~DispatchScope() {
    if (--gDispatchDepth == 0) {
        Graveyard().clear();
    }
}

void DisposeFetch(std::unique_ptr<THttpCli> fetch) {
    if (!fetch) {
        return;
    }
    if (fetch->Socket != platform::kInvalidSocket) {
        CloseFetch(*fetch);
    }
    fetch->LookupMsg = 0;
    fetch->Held.reset();
    fetch->HeldLen = 0;
    fetch->Body.reset();
    if (!fetch->TempFile.isEmpty()) {
        QFile::remove(fetch->TempFile);
    }
    delete fetch->StatusLabel.data();
    delete fetch->AgeLabel.data();
    fetch->CameraWindow = nullptr;
    fetch->Monitor = nullptr;
    fetch->Digest = nullptr;
    fetch->Disposed = true;
    if (gDispatchDepth > 0) {
        Graveyard().push_back(std::move(fetch));
    }
}

} // namespace vexa
