#pragma once

#include "viewer/net/HttpCli.h"

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <functional>

namespace vexa {

// One receive call: fills at most `capacity` bytes at `into`; returns the count, 0 at the end
// of the stream or -1 on failure (both add no bytes).
using ReceiveFunction = std::function<int(char* into, int capacity)>;

// Largest single read, and the largest response header taken; a longer one, ended or not,
// ends the fetch with kStatusHeaderTooLarge.
constexpr int kReceiveSize = 24576;
constexpr int kMaxHeldHeader = 65536;

// ReadFetch with the receive call given: reads once and handles the bytes according to the
// fetch's State (header reassembly in Held, status, length and dates, the body into Body),
// telling the owner FetchHeaderDone and FetchProgress. Each chunk is in Body before the owner
// hears of it. A body longer than kMaxBodyBytes, or declared so, ends the fetch at once:
// BodyTooLarge is set, TempFile deleted, and the owner told FetchFinished. A chunked body is
// stored decoded (the limit counts decoded bytes); its last chunk ends the fetch as a server
// close would, and broken framing ends it like a body too large, with BodyMalformed set.
void ReadFetchWith(THttpCli& fetch, const ReceiveFunction& receive);

// The values of every `name:` line (name in lower case) of a header kept as it came, in order,
// with the blanks around them taken off.
QList<QByteArray> HeaderValues(const QByteArray& header, const QByteArray& name);

// The number after the keyword at `p` (a 0-terminated header): skip to the first blank, CR or
// LF, step over it, read decimal digits. 0 when there are none or they overflow 32 bits.
std::int32_t ReadNumberAfter(const char* p);

// The same for a body length: 0 when the digits overflow 63 bits.
std::int64_t ReadLengthAfter(const char* p);

} // namespace vexa
