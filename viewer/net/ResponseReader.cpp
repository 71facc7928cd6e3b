#include "viewer/net/ResponseReader.h"

#include "viewer/net/FetchOwner.h"
#include "viewer/net/HttpDate.h"

#include <cstring>
#include <limits>
#include <string_view>

namespace vexa {
namespace {

// One buffer for every fetch that holds no partial header: data plus a terminating 0.
char gReceiveBuffer[kReceiveSize + 1];

// Tried in this order; the first that occurs anywhere wins, even if another occurs earlier.
constexpr std::string_view kTerminators[] = {"\r\n\r\n", "\n\r\n\r", "\r\r", "\n\n"};

// Reads the keywords of a complete, 0-terminated, lower-cased header into the fetch.
void ParseHeader(THttpCli& fetch, const char* header) {
    const std::string_view text(header);
    const auto find = [&](std::string_view keyword) -> const char* {
        const size_t at = text.find(keyword);
        return at == std::string_view::npos ? nullptr : header + at;
    };
    if (const char* p = find("http/")) {
        fetch.Status = ReadNumberAfter(p);
    }
    if (const char* p = find("content-length:")) {
        fetch.ContentLength = ReadNumberAfter(p);
    }
    if (const char* p = find("date:")) {
        fetch.ServerDate = ParseHttpDate(std::string_view(p));
    }
    if (const char* p = find("last-modified:")) {
        fetch.LastModified = ParseHttpDate(std::string_view(p));
    }
}

void StoreBody(THttpCli& fetch, const char* data, qsizetype n) {
    if (n <= 0) {
        return;
    }
    // A server may send more than 2 GiB before the time-out: the count stops at its largest
    // value instead of wrapping to a negative one.
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    fetch.Received = n >= kMost - fetch.Received ? kMost : fetch.Received + static_cast<std::int32_t>(n);
    NotifyProgress(fetch);
    if (fetch.Body) {
        fetch.Body->write(data, n);
    }
}

// The header is complete (or taken as missing): tell the owner, then pick the next state.
void EndHeader(THttpCli& fetch) {
    NotifyHeaderDone(fetch);
    fetch.State = fetch.Status >= 300 ? fsRejected : fsReceivingBody;
}

} // namespace

std::int32_t ReadNumberAfter(const char* p) {
    while (*p != 0 && *p != ' ' && *p != '\r' && *p != '\n') {
        ++p;
    }
    if (*p != 0) {
        ++p;
    }
    std::int64_t value = 0;
    bool any = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        any = true;
        value = value * 10 + (*p - '0');
        if (value > std::numeric_limits<std::int32_t>::max()) {
            return 0;
        }
    }
    return any ? static_cast<std::int32_t>(value) : 0;
}

void ReadFetchWith(THttpCli& fetch, const ReceiveFunction& receive) {
    std::unique_ptr<char[]> block;
    char* start = gReceiveBuffer;
    char* readAt = gReceiveBuffer;
    if (fetch.HeldLen > 0 && fetch.Held) {
        block = std::make_unique<char[]>(static_cast<size_t>(fetch.HeldLen) + kReceiveSize + 1);
        std::memcpy(block.get(), fetch.Held.get(), static_cast<size_t>(fetch.HeldLen));
        start = block.get();
        readAt = start + fetch.HeldLen;
        fetch.Held.reset();
    }
    const int got = receive ? receive(readAt, kReceiveSize) : -1;
    char* end = got > 0 ? readAt + got : readAt;
    *end = 0;

    if (fetch.State == fsAwaitingHeader) {
        const std::string_view text(start); // up to the first 0 byte
        const char* terminator = nullptr;
        size_t terminatorLength = 0;
        for (const std::string_view t : kTerminators) {
            if (const size_t at = text.find(t); at != std::string_view::npos) {
                terminator = start + at;
                terminatorLength = t.size();
                break;
            }
        }
        if (terminator == nullptr) {
            const qsizetype pending = end - start;
            if (pending <= kMaxHeldHeader) {
                fetch.HeldLen = static_cast<std::int32_t>(pending);
                if (pending > 0) {
                    fetch.Held = std::make_unique<char[]>(static_cast<size_t>(pending));
                    std::memcpy(fetch.Held.get(), start, static_cast<size_t>(pending));
                }
                return;
            }
            // A header this long is not one: take everything as the body of a response
            // without a header, so memory stays bounded.
            fetch.HeldLen = 0;
            EndHeader(fetch);
        } else {
            fetch.HeldLen = 0;
            char* header = start;
            char* bodyStart = const_cast<char*>(terminator) + terminatorLength;
            *const_cast<char*>(terminator) = 0;
            for (char* c = header; *c != 0; ++c) {
                if (*c >= 'A' && *c <= 'Z') {
                    *c = static_cast<char>(*c - 'A' + 'a');
                }
            }
            ParseHeader(fetch, header);
            EndHeader(fetch);
            start = bodyStart;
        }
    }
    if (fetch.State == fsReceivingBody) {
        StoreBody(fetch, start, end - start);
    }
}

} // namespace vexa
