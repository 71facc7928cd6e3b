#include "platform/HostLookup.h"

#include "platform/Sockets.h"
#include "platform/WindowMessage.h"

#include <QPointer>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

namespace platform {
namespace {

std::mutex gMutex;
std::condition_variable gIdle;
QObject* gTarget = nullptr; // guarded by gMutex; cleared before the target goes away
int gRunning = 0;

struct LookupResult {
    std::uint32_t address = 0;
    int error = 0;
};

LookupResult Resolve(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    LookupResult result;
    if (rc == 0) {
        for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
            if (a->ai_family == AF_INET && a->ai_addr != nullptr) {
                result.address = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
                break;
            }
        }
        ::freeaddrinfo(found);
        if (result.address == 0) {
            result.error = WSANO_DATA;
        }
        return result;
    }
    switch (rc) {
    case EAI_NONAME:
        result.error = WSAHOST_NOT_FOUND;
        break;
    case EAI_AGAIN:
        result.error = WSATRY_AGAIN;
        break;
    case EAI_NODATA:
    case EAI_ADDRFAMILY:
        result.error = WSANO_DATA;
        break;
    case EAI_SYSTEM:
        result.error = (errno == ENETDOWN || errno == ENETUNREACH) ? WSAENETDOWN : WSANO_RECOVERY;
        break;
    default:
        result.error = WSANO_RECOVERY;
        break;
    }
    return result;
}

} // namespace

void StartHostLookup(int message, std::string host) {
    {
        std::lock_guard lock(gMutex);
        ++gRunning;
    }
    std::thread([message, host = std::move(host)] {
        const LookupResult result = Resolve(host);
        std::lock_guard lock(gMutex);
        if (gTarget != nullptr) {
            PostWindowMessage(gTarget, WindowMessage{message, static_cast<quintptr>(result.address),
                                                     static_cast<qintptr>(result.error)});
        }
        --gRunning;
        gIdle.notify_all();
    }).detach();
}

void SetLookupTarget(QObject* window) {
    std::lock_guard lock(gMutex);
    gTarget = window;
}

int RunningLookups() {
    std::lock_guard lock(gMutex);
    return gRunning;
}

bool WaitForLookups(int timeoutMs) {
    std::unique_lock lock(gMutex);
    return gIdle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return gRunning == 0; });
}

} // namespace platform
