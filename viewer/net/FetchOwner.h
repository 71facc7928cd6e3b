#pragma once

#include "platform/Sockets.h"
#include "viewer/net/DigestMemory.h"
#include "viewer/net/HttpCli.h"
#include "viewer/net/UrlRequest.h"

#include <QByteArray>
#include <memory>
#include <vector>

namespace vexa {

// What a fetch needs of a camera.
struct FetchSource {
    QByteArray URL;
    QByteArray UserID;
    QByteArray Password;
    QByteArray PinnedFingerprint{}; // https: the certificate the user trusts for this camera
    bool FollowRedirects{};         // the camera's choice; off, "relocated" is then shown
};

// What a fetch needs of the program's settings.
struct FetchSettings {
    ProxySetting Proxy;
    int FetchTimeout = 30; // owner ticks (seconds) before a running fetch times out
};

// The duties shared by both kinds of fetch owner (camera window, monitor entry): starting
// fetches with the aborts of older ones, the address cache, the picture age from the header,
// finishing, and the per-tick time-out and disposal. Subclasses add their texts by overriding
// the notifications; the base has done its part when they are called.
//
// Owners register themselves on construction, so the socket window can find the fetch of a
// message: monitor entries are walked first, then camera windows, each in registration order.
class FetchOwner {
public:
    enum class Kind { Monitor, CameraWindow };

    explicit FetchOwner(Kind kind);
    virtual ~FetchOwner(); // closes and disposes of every fetch at once
    FetchOwner(const FetchOwner&) = delete;
    FetchOwner& operator=(const FetchOwner&) = delete;

    Kind kind() const { return kind_; }

    // Aborts the fetches still resolving, connecting or awaiting the header, then creates,
    // fills and starts a new one at the end of the list. Returns it (owned by the list).
    THttpCli& StartNewFetch(const FetchSource& camera, const FetchSettings& settings);

    // The one-second tick: disposes of lingering fetches, counts down, times out, and moves a
    // connect that hangs on to the next address the lookup found.
    void TickFetches();

    // Closes and disposes of every fetch at once (the owner stops watching).
    void CloseAllFetches();
    // Closes and disposes of the oldest fetch at once, whatever its state.
    void DropOldestFetch();

    const std::vector<std::unique_ptr<THttpCli>>& Fetches() const { return fetches_; }

    // The newest Last-Modified seen; sent back as If-Modified-Since. The owner may preset it.
    platform::DateTime LastKnownModified = 0;

    // The address of the first fetch that reached the connect (of several found, the one that
    // connected); later fetches skip the lookup.
    platform::SockAddrIn AddressCache;

    // The camera's Digest challenge once it sent one: later plain http requests answer it
    // directly and send no Basic credentials. Kept for the run, like the address cache.
    DigestMemory Digest;

    // Engine side: the base's duties, then the notification below.
    void HandleStateChanged(THttpCli& fetch);
    void HandleHeaderDone(THttpCli& fetch);
    void HandleProgress(THttpCli& fetch);
    void HandleFinished(THttpCli& fetch);
    void HandleFrame(THttpCli& fetch, const QByteArray& frame);

protected:
    // Where a new fetch's body goes; by default a new temporary file (TempFile), removed when
    // the fetch is disposed of. An owner that keeps bodies in memory returns its own device.
    virtual std::unique_ptr<QIODevice> NewBody(THttpCli& fetch);

    // State became fsResolving, fsConnecting or fsAwaitingHeader.
    virtual void FetchStateChanged(THttpCli& fetch) { (void)fetch; }
    // The header is complete (Status, ContentLength, ServerDate, LastModified set; AgeOffset
    // computed), before any body byte is stored.
    virtual void FetchHeaderDone(THttpCli& fetch) { (void)fetch; }
    // A chunk of body bytes arrived (Received already counts it).
    virtual void FetchProgress(THttpCli& fetch) { (void)fetch; }
    // The server closed the connection, or the fetch ended without a response: the lookup or
    // every connect failed, the header was too large (Status holds the result code, see
    // FetchFailure.h). A body file is closed already; any other body device is freed after the
    // call.
    virtual void FetchFinished(THttpCli& fetch) { (void)fetch; }
    // A stream brought a complete picture (a JPEG part; Frames already counts it). The time-out
    // starts again with each one.
    virtual void FetchFrame(THttpCli& fetch, const QByteArray& frame) {
        (void)fetch;
        (void)frame;
    }
    // An older fetch is being aborted by a new start ("aborting...").
    virtual void FetchAborting(THttpCli& fetch) { (void)fetch; }
    // A running fetch ran out of time ("timeout").
    virtual void FetchTimedOut(THttpCli& fetch) { (void)fetch; }

private:
    Kind kind_;
    std::vector<std::unique_ptr<THttpCli>> fetches_;
};

// The live owners in walking order: monitor entries first, then camera windows.
std::vector<FetchOwner*> FetchOwnersInOrder();

// The fetch whose socket (or pending lookup) matches, walking the owners in order; nullptr.
THttpCli* FindFetchBySocket(platform::SocketHandle socket);
THttpCli* FindFetchByLookup(int lookupMsg);
THttpCli* FindFetchBySerial(std::uint64_t serial);

// Engine to owner: calls the owner's handler, if the fetch still has one.
void NotifyStateChanged(THttpCli& fetch);
void NotifyHeaderDone(THttpCli& fetch);
void NotifyProgress(THttpCli& fetch);
void NotifyFinished(THttpCli& fetch);
void NotifyFrame(THttpCli& fetch, const QByteArray& frame);

// While the socket window handles a message, records let go of are kept alive until the
// message is done, so the engine never touches freed memory after a notification.
class DispatchScope {
public:
    DispatchScope();
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
};

// Frees a record's Held, Body, TempFile and labels, and the record itself (deferred while a
// DispatchScope is open).
void DisposeFetch(std::unique_ptr<THttpCli> fetch);

} // namespace vexa
