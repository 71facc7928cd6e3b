#pragma once

#include <QObject>
#include <string>

namespace platform {

// Host-name lookups, each on a short-lived thread of its own. The result is posted as window
// message `message` to the lookup target: wParam = the first IPv4 address in network order
// (0 on failure), lParam = 0 or the Winsock error (WSAHOST_NOT_FOUND, WSATRY_AGAIN,
// WSANO_DATA, WSAENETDOWN, WSANO_RECOVERY).
void StartHostLookup(int message, std::string host);

// Where lookup results go; nullptr drops them (a lookup still running then posts nothing).
void SetLookupTarget(QObject* window);

// Lookup threads still running.
int RunningLookups();

// Waits until no lookup thread runs or `timeoutMs` passed; true when none runs.
bool WaitForLookups(int timeoutMs);

} // namespace platform
