#include "platform/HostLookup.h"

#include "platform/LookupDispatch.h"
#include "platform/Sockets.h"
#include "platform/WindowMessage.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <string_view>
#include <sys/socket.h>
#include <thread>

namespace platform {
namespace {

std::mutex gMutex;
std::condition_variable gIdle;
QObject* gTarget = nullptr; // guarded by gMutex; cleared before the target goes away
int gRunning = 0;
Resolver gResolver; // guarded by gMutex

thread_local const std::vector<SockAddrIn>* tDelivered = nullptr;

class LookupMessageEvent : public MessageEvent {
public:
    LookupMessageEvent(const WindowMessage& message, std::vector<SockAddrIn> addresses)
        : MessageEvent(message), addresses_(std::move(addresses)) {}
    const std::vector<SockAddrIn>& addresses() const { return addresses_; }

private:
    std::vector<SockAddrIn> addresses_;
};

std::uint32_t FirstIpv4(const std::vector<SockAddrIn>& addresses) {
    for (const SockAddrIn& a : addresses) {
        if (a.family == kAfInet) {
            return a.addr;
        }
    }
    return 0;
}

// Names under the reserved "invalid" domain never exist: answer at once, as resolvers are
// asked to, instead of sending a query that no server can answer.
bool IsReservedInvalidName(std::string host) {
    while (!host.empty() && host.back() == '.') {
        host.pop_back();
    }
    static constexpr std::string_view kInvalid = "invalid";
    if (host.size() < kInvalid.size()) {
        return false;
    }
    const std::string_view tail = std::string_view(host).substr(host.size() - kInvalid.size());
    const bool match = std::equal(tail.begin(), tail.end(), kInvalid.begin(),
                                  [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return match && (host.size() == kInvalid.size() || host[host.size() - kInvalid.size() - 1] == '.');
}

void AddUnique(std::vector<SockAddrIn>& list, const SockAddrIn& address) {
    if (address.IsSet() && std::find(list.begin(), list.end(), address) == list.end()) {
        list.push_back(address);
    }
}

LookupAnswer SystemResolve(const std::string& host) {
    addrinfo hints{};
    // Both families, in the order the system prefers (its address-selection rules). No
    // AI_ADDRCONFIG: it would hide ::1 on a machine whose only IPv6 address is the loopback.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    LookupAnswer result;
    if (rc == 0) {
        for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
            if (a->ai_addr == nullptr) {
                continue;
            }
            SockAddrIn address;
            if (a->ai_family == AF_INET) {
                address.family = kAfInet;
                address.addr = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
            } else if (a->ai_family == AF_INET6) {
                address.family = kAfInet6;
                const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr;
                std::copy(std::begin(v6.s6_addr), std::end(v6.s6_addr), address.addr6.begin());
            }
            AddUnique(result.addresses, address);
        }
        ::freeaddrinfo(found);
        if (result.addresses.empty()) {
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

LookupAnswer Resolve(const std::string& host) {
    if (IsReservedInvalidName(host)) {
        return LookupAnswer{{}, WSAHOST_NOT_FOUND};
    }
    // A ':' is in no host name: the text is an IPv6 address or nothing, never worth a query
    // (an address with a zone such as "fe80::1%eth0" is among the nothings).
    if (host.find(':') != std::string::npos) {
        SockAddrIn literal;
        if (NumericAddress(host.c_str(), 0, literal)) {
            return LookupAnswer{{literal}, 0};
        }
        return LookupAnswer{{}, WSAHOST_NOT_FOUND};
    }
    Resolver resolver;
    {
        std::lock_guard lock(gMutex);
        resolver = gResolver;
    }
    LookupAnswer answer = resolver ? resolver(host) : SystemResolve(host);
    if (answer.error != 0) {
        answer.addresses.clear();
    } else if (answer.addresses.empty()) {
        answer.error = WSANO_DATA;
    }
    return answer;
}

} // namespace

void StartHostLookup(int message, std::string host) {
    {
        std::lock_guard lock(gMutex);
        ++gRunning;
    }
    std::thread([message, host = std::move(host)] {
        LookupAnswer result = Resolve(host);
        std::lock_guard lock(gMutex);
        if (gTarget != nullptr) {
            const WindowMessage posted{message, static_cast<quintptr>(FirstIpv4(result.addresses)),
                                       static_cast<qintptr>(result.error)};
            QCoreApplication::postEvent(gTarget, new LookupMessageEvent(posted, std::move(result.addresses)));
        }
        --gRunning;
        gIdle.notify_all();
    }).detach();
}

LookupAnswer LookupHostNow(const std::string& host) {
    return Resolve(host);
}

const std::vector<SockAddrIn>* DeliveredLookupAddresses() {
    return tDelivered;
}

void SetResolver(Resolver resolver) {
    std::lock_guard lock(gMutex);
    gResolver = std::move(resolver);
}

namespace detail {

LookupDeliveryScope::LookupDeliveryScope(const MessageEvent& event) : previous_(tDelivered) {
    if (const auto* lookup = dynamic_cast<const LookupMessageEvent*>(&event)) {
        tDelivered = &lookup->addresses();
    } else {
        tDelivered = nullptr;
    }
}

LookupDeliveryScope::~LookupDeliveryScope() {
    tDelivered = previous_;
}

} // namespace detail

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
