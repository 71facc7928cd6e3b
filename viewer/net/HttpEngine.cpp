#include "viewer/net/HttpEngine.h"

#include "platform/HostLookup.h"
#include "platform/Sockets.h"
#include "viewer/net/DigestRetry.h"
#include "viewer/net/FetchFailure.h"
#include "viewer/net/FetchOwner.h"
#include "viewer/net/ResponseReader.h"
#include "viewer/net/SecureTransport.h"

#include <QFileDevice>
#include <memory>

namespace vexa {
namespace {

std::unique_ptr<platform::MessageWindow> gSocketWindow;
int gLookupCounter = kFirstLookupMsg;
std::uint64_t gFetchSerial = 0;

constexpr int kSelectEvents =
    platform::FD_READ | platform::FD_WRITE | platform::FD_ACCEPT | platform::FD_CONNECT | platform::FD_CLOSE;

void SendPending(THttpCli& fetch) {
    if (fetch.Request.isEmpty()) {
        return;
    }
    const int sent =
        platform::SendSocket(fetch.Socket, fetch.Request.constData(), static_cast<int>(fetch.Request.size()));
    if (sent > 0) {
        fetch.Request.remove(0, sent);
    }
}

void DropSocket(THttpCli& fetch) {
    if (fetch.Socket != platform::kInvalidSocket) {
        platform::AsyncSelect(fetch.Socket, gSocketWindow.get(), platform::kSocketMessage, 0);
        platform::CloseSocket(fetch.Socket);
        fetch.Socket = platform::kInvalidSocket;
    }
}

// Moves on to the next address the lookup found, dropping the failed attempt's socket.
bool TakeNextAddress(THttpCli& fetch) {
    if (fetch.NextAddresses.empty()) {
        return false;
    }
    DropSocket(fetch);
    fetch.Address = fetch.NextAddresses.front();
    fetch.NextAddresses.erase(fetch.NextAddresses.begin());
    return true;
}

enum class Attempt { Issued, Failed, Stopped };

Attempt ConnectOnce(THttpCli& fetch) {
    fetch.AttemptTicks = 0;
    fetch.Socket =
        platform::CreateTcpSocket(fetch.Address.family == platform::kAfInet6 ? platform::kAfInet6 : platform::kAfInet);
    if (fetch.Socket == platform::kInvalidSocket) {
        fetch.ConnectError = platform::LastSocketError(); // e.g. no IPv6 on this machine
        return Attempt::Failed;
    }
    if (!platform::AsyncSelect(fetch.Socket, gSocketWindow.get(), platform::kSocketMessage, kSelectEvents)) {
        return Attempt::Stopped;
    }
    const int rc = platform::ConnectSocket(fetch.Socket, fetch.Address);
    if (rc == 0 || rc == platform::WSAEWOULDBLOCK) {
        return Attempt::Issued;
    }
    fetch.ConnectError = rc;
    return Attempt::Failed;
}

enum class Issue { Pending, Failed, Stopped };

// Connects to Address, then to the addresses left while each fails at once, until one is
// pending or none is left.
Issue IssueConnect(THttpCli& fetch) {
    for (;;) {
        switch (ConnectOnce(fetch)) {
        case Attempt::Issued:
            return Issue::Pending;
        case Attempt::Stopped:
            return Issue::Stopped;
        case Attempt::Failed:
            if (!TakeNextAddress(fetch)) {
                DropSocket(fetch);
                return Issue::Failed;
            }
            break;
        }
    }
}

// Every address failed: the fetch ends at once with what the last one said.
void EndConnectFailure(THttpCli& fetch) {
    fetch.Status = ConnectFailureStatus(fetch.ConnectError);
    NotifyFinished(fetch);
    CloseFetch(fetch);
}

// A failure found while the fetch is being started or moved on is told from the event loop,
// never inside the owner's own call.
void PostConnectFailure(const THttpCli& fetch) {
    platform::PostWindowMessage(gSocketWindow.get(), {kConnectFailedMessage, static_cast<quintptr>(fetch.Serial), 0});
}

} // namespace

void InitSockets() {
    gLookupCounter = kFirstLookupMsg;
    if (!gSocketWindow) {
        gSocketWindow = std::make_unique<platform::MessageWindow>(&SockWndProc);
        gSocketWindow->setObjectName(QStringLiteral("VexaSockWin"));
    }
    platform::SetLookupTarget(gSocketWindow.get());
}

void DoneSockets() {
    platform::SetLookupTarget(nullptr);
    gSocketWindow.reset();
}

QObject* SocketWindow() {
    return gSocketWindow.get();
}

int LookupCounter() {
    return gLookupCounter;
}

void StartFetch(THttpCli& fetch, const ProxySetting& proxy) {
    fetch.Serial = ++gFetchSerial;
    fetch.Proxy = proxy;
    ComposeRequest(fetch, proxy);
    fetch.FirstRequest = fetch.Request;
    AnswerRememberedDigest(fetch);
    fetch.NextAddresses.clear();
    if (fetch.Address.IsSet()) {
        ConnectFetch(fetch);
        return;
    }
    if (platform::NumericAddress(fetch.Host.constData(), fetch.Port, fetch.Address)) {
        ConnectFetch(fetch);
        return;
    }
    fetch.Address = platform::SockAddrIn{};
    fetch.State = fsResolving;
    NotifyStateChanged(fetch);
    fetch.LookupMsg = gLookupCounter;
    gLookupCounter = gLookupCounter >= kLastLookupMsg ? kFirstLookupMsg : gLookupCounter + 1;
    platform::StartHostLookup(fetch.LookupMsg, fetch.Host.toStdString());
}

void ConnectFetch(THttpCli& fetch) {
    switch (IssueConnect(fetch)) {
    case Issue::Pending:
        fetch.State = fsConnecting;
        NotifyStateChanged(fetch);
        break;
    case Issue::Failed:
        PostConnectFailure(fetch);
        break;
    case Issue::Stopped:
        break; // the owner's time-out ends it
    }
}

void ConnectFailed(THttpCli& fetch) {
    if (fetch.State != fsConnecting) {
        return;
    }
    if (!TakeNextAddress(fetch)) {
        EndConnectFailure(fetch);
        return;
    }
    if (IssueConnect(fetch) == Issue::Failed) {
        PostConnectFailure(fetch);
    }
}

void LookupDone(THttpCli& fetch, std::uint32_t address, int error) {
    platform::SockAddrIn v4;
    v4.family = platform::kAfInet;
    v4.addr = address;
    LookupDone(fetch, std::vector<platform::SockAddrIn>{v4}, error);
}

void LookupDone(THttpCli& fetch, const std::vector<platform::SockAddrIn>& addresses, int error) {
    fetch.LookupMsg = 0;
    switch (error) {
    case 0:
        if (addresses.empty()) {
            break; // the owner's time-out ends it
        }
        fetch.NextAddresses = addresses;
        for (platform::SockAddrIn& a : fetch.NextAddresses) {
            a.port = platform::HostToNetShort(fetch.Port);
        }
        fetch.Address = fetch.NextAddresses.front();
        fetch.NextAddresses.erase(fetch.NextAddresses.begin());
        ConnectFetch(fetch);
        break;
    case platform::WSAENETDOWN:
        fetch.Status = kStatusNetworkDown;
        NotifyFinished(fetch);
        break;
    case platform::WSAHOST_NOT_FOUND:
    case platform::WSATRY_AGAIN:
    case platform::WSANO_DATA:
        fetch.Status = kStatusNoSuchHost;
        NotifyFinished(fetch);
        break;
    default:
        break; // the owner's time-out ends it
    }
}

void ConnectDone(THttpCli& fetch) {
    fetch.NextAddresses.clear(); // this address answers; a new connection of the fetch goes there too
    fetch.State = fsAwaitingHeader;
    NotifyStateChanged(fetch);
    RequestTail(fetch);
    if (fetch.IsSecure()) {
        StartSecure(fetch);
        return;
    }
    SendPending(fetch);
}

void SendMore(THttpCli& fetch) {
    if (fetch.IsSecure()) {
        SendSecure(fetch);
        return;
    }
    SendPending(fetch);
}

void ReadFetch(THttpCli& fetch) {
    if (fetch.IsSecure()) {
        ReadSecure(fetch);
        return;
    }
    const platform::SocketHandle socket = fetch.Socket;
    ReadFetchWith(fetch, [socket](char* into, int capacity) { return platform::RecvSocket(socket, into, capacity); });
}

void ServerClosed(THttpCli& fetch) {
    NotifyFinished(fetch);
    CloseFetch(fetch);
}

void ForgetResponse(THttpCli& fetch) {
    if (fetch.Socket != platform::kInvalidSocket) {
        platform::AsyncSelect(fetch.Socket, gSocketWindow.get(), platform::kSocketMessage, 0);
        platform::CloseSocket(fetch.Socket);
        fetch.Socket = platform::kInvalidSocket;
    }
    fetch.Status = kStatusNone;
    fetch.ContentLength = 0;
    fetch.Received = 0;
    fetch.ServerDate = 0;
    fetch.LastModified = 0;
    fetch.Held.reset();
    fetch.HeldLen = 0;
    fetch.Chunked.reset();
    fetch.ContentType.clear();
    fetch.Stream.reset();
    fetch.StreamUnsure = false;
    fetch.Sniffed.clear();
    fetch.StreamBytes = 0;
    fetch.Frames = 0;
    if (auto* file = qobject_cast<QFileDevice*>(fetch.Body.get())) {
        file->resize(0);
        file->seek(0);
    } else if (fetch.Body) {
        // A body kept in memory starts over.
        fetch.Body->reset();
    }
    fetch.Tls.reset();
    fetch.Outgoing.clear();
    fetch.Incoming.clear();
}

void CloseFetch(THttpCli& fetch) {
    if (fetch.Socket != platform::kInvalidSocket) {
        platform::AsyncSelect(fetch.Socket, gSocketWindow.get(), platform::kSocketMessage, 0);
        platform::ShutdownSocket(fetch.Socket);
        platform::CloseSocket(fetch.Socket);
        fetch.Socket = platform::kInvalidSocket;
    }
    fetch.LookupMsg = 0;
    fetch.Status = kStatusClosed;
    fetch.State = fsClosed;
}

void SockWndProc(const platform::WindowMessage& message) {
    const DispatchScope scope;
    if (message.message == platform::kSocketMessage) {
        if (static_cast<platform::SocketHandle>(message.wParam) == platform::kInvalidSocket) {
            return;
        }
        if (const int error = platform::SelectError(message.lParam); error != 0) {
            // A refused or unreachable address is passed over for the next one, and the last
            // one ends the fetch; other errors are left to the time-out.
            if (platform::SelectEvent(message.lParam) == platform::FD_CONNECT) {
                if (THttpCli* fetch = FindFetchBySocket(static_cast<platform::SocketHandle>(message.wParam))) {
                    if (fetch->State == fsConnecting) {
                        fetch->ConnectError = error;
                    }
                    ConnectFailed(*fetch);
                }
            }
            return;
        }
        THttpCli* fetch = FindFetchBySocket(static_cast<platform::SocketHandle>(message.wParam));
        if (fetch == nullptr) {
            return;
        }
        switch (platform::SelectEvent(message.lParam)) {
        case platform::FD_READ:
            ReadFetch(*fetch);
            break;
        case platform::FD_WRITE:
            SendMore(*fetch);
            break;
        case platform::FD_CONNECT:
            ConnectDone(*fetch);
            break;
        case platform::FD_CLOSE:
            ServerClosed(*fetch);
            break;
        default:
            break;
        }
        return;
    }
    if (message.message == kConnectFailedMessage) {
        // Dropped when the fetch was aborted or timed out meanwhile.
        if (THttpCli* fetch = FindFetchBySerial(static_cast<std::uint64_t>(message.wParam));
            fetch != nullptr && !fetch->Done && fetch->State != fsClosed) {
            EndConnectFailure(*fetch);
        }
        return;
    }
    if (message.message >= kFirstLookupMsg && message.message <= kLastLookupMsg) {
        if (THttpCli* fetch = FindFetchByLookup(message.message)) {
            if (const auto* addresses = platform::DeliveredLookupAddresses()) {
                LookupDone(*fetch, *addresses, static_cast<int>(message.lParam));
            } else {
                LookupDone(*fetch, static_cast<std::uint32_t>(message.wParam), static_cast<int>(message.lParam));
            }
        }
    }
}

} // namespace vexa
