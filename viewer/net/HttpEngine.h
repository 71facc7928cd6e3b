#pragma once

#include "platform/WindowMessage.h"
#include "viewer/net/HttpCli.h"
#include "viewer/net/UrlRequest.h"

#include <QObject>
#include <functional>
#include <vector>

namespace vexa {

// The event-driven HTTP/1.0 client. Everything runs on the thread of the event loop; socket
// events and lookup results arrive as messages at the hidden socket window, which finds the
// fetch by walking the registered owners (FetchOwner.h). Nothing here throws.

// The socket window's message for a connect that failed before it was pending (wParam: the
// fetch's Serial).
constexpr int kConnectFailedMessage = 1026;

// Lookup message numbers, used in turn.
constexpr int kFirstLookupMsg = 5120;
constexpr int kLastLookupMsg = 9216;

// Creates the socket window and resets the lookup numbers; DoneSockets destroys it again.
// Called once around the event loop (and by tests around each engine test).
void InitSockets();
void DoneSockets();
QObject* SocketWindow();

// The next lookup message number.
int LookupCounter();

// Starts a fetch whose record the owner filled (FetchOwner::StartNewFetch does both).
void StartFetch(THttpCli& fetch, const ProxySetting& proxy);

// Drops the connection without a word to the owner and forgets what the response brought
// (status, length, dates, body bytes, TLS state), so the same fetch can ask again: with an
// answer to a challenge, or at a moved picture's new address.
void ForgetResponse(THttpCli& fetch);

// Ends a fetch: closes its socket, orphans its lookup, Status := 404, State := fsClosed.
void CloseFetch(THttpCli& fetch);

// The steps, called from the socket window (public for tests).
void ConnectFetch(THttpCli& fetch);
void LookupDone(THttpCli& fetch, std::uint32_t address, int error);
// With every address the lookup found (ports 0), tried in turn until a connect succeeds.
void LookupDone(THttpCli& fetch, const std::vector<platform::SockAddrIn>& addresses, int error);
// A pending connect failed (ConnectError tells why), or took too long while other addresses
// wait: on to the next address; with none left the fetch ends at once with the code for
// ConnectError (FetchFailure.h), FetchFinished, then CloseFetch.
void ConnectFailed(THttpCli& fetch);
void ConnectDone(THttpCli& fetch);
void SendMore(THttpCli& fetch);
void ServerClosed(THttpCli& fetch);

// Reads once from the fetch's socket and handles the bytes (ResponseReader.h).
void ReadFetch(THttpCli& fetch);

// The socket window's message handler.
void SockWndProc(const platform::WindowMessage& message);

} // namespace vexa
