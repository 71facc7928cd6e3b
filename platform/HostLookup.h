#pragma once

#include "platform/Sockets.h"

#include <QObject>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Host-name lookups for both address families, each on a short-lived thread of its own. The
// result is posted as window message `message` to the lookup target: wParam = the first IPv4
// address in network order (0 on failure or when only IPv6 addresses were found), lParam = 0
// or the Winsock error (WSAHOST_NOT_FOUND, WSATRY_AGAIN, WSANO_DATA, WSAENETDOWN,
// WSANO_RECOVERY). Every address found, in the resolver's order of preference, comes with the
// message: see DeliveredLookupAddresses. Names under the reserved "invalid" domain, and texts
// that cannot be host names (they hold a ':'), are answered WSAHOST_NOT_FOUND at once, without
// asking any name server.
void StartHostLookup(int message, std::string host);

// What a lookup found: addresses (ports 0) or a Winsock error.
struct LookupAnswer {
    std::vector<SockAddrIn> addresses;
    int error = 0;
};

// The same lookup on the caller's thread, for a worker that may block: the addresses found
// (ports 0) or the Winsock error, with the same rules for reserved and impossible names.
LookupAnswer LookupHostNow(const std::string& host);

// While the handler of a lookup message runs: the addresses found (ports 0), IPv6 and IPv4
// in the resolver's order. nullptr for a message that no lookup posted.
const std::vector<SockAddrIn>* DeliveredLookupAddresses();

// Replaces the system's resolver (called on the lookup threads, for every name that is looked
// up); an empty function restores it. Tests hand out prepared address lists with it.
using Resolver = std::function<LookupAnswer(const std::string& host)>;
void SetResolver(Resolver resolver);

// Where lookup results go; nullptr drops them (a lookup still running then posts nothing).
void SetLookupTarget(QObject* window);

// Lookup threads still running.
int RunningLookups();

// Waits until no lookup thread runs or `timeoutMs` passed; true when none runs.
bool WaitForLookups(int timeoutMs);

} // namespace platform
