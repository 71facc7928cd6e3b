#include "viewer/net/ResponseReader.h"

#include "viewer/net/DigestRetry.h"
#include "viewer/net/FetchOwner.h"
#include "viewer/net/HttpDate.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/net/Redirect.h"
#include "viewer/net/StreamType.h"

#include <QFile>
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
        fetch.ContentLength = ReadLengthAfter(p);
    }
    if (const char* p = find("date:")) {
        fetch.ServerDate = ParseHttpDate(std::string_view(p));
    }
    if (const char* p = find("last-modified:")) {
        fetch.LastModified = ParseHttpDate(std::string_view(p));
    }
    if (find("transfer-encoding:") != nullptr) {
        const QList<QByteArray> codings = HeaderValues(QByteArray(header), "transfer-encoding");
        // Chunked is always the last coding applied; a length sent beside it means nothing.
        if (!codings.isEmpty() && codings.last().split(',').last().trimmed() == "chunked") {
            fetch.Chunked = std::make_unique<ChunkedBody>();
            fetch.ContentLength = 0;
        }
    }
}

// Ends a fetch whose body will not fit, or cannot be read: nothing of it is kept.
void EndUnfit(THttpCli& fetch, bool THttpCli::*reason) {
    fetch.*reason = true;
    fetch.Body.reset();
    if (!fetch.TempFile.isEmpty()) {
        QFile::remove(fetch.TempFile);
    }
    NotifyFinished(fetch);
    CloseFetch(fetch);
}

// Ends a fetch whose header passed the limit; what the server sends after it is not read.
void EndHeaderTooLarge(THttpCli& fetch) {
    fetch.Held.reset();
    fetch.HeldLen = 0;
    fetch.Status = kStatusHeaderTooLarge;
    NotifyFinished(fetch);
    CloseFetch(fetch);
}

void StoreBody(THttpCli& fetch, const char* data, qsizetype n) {
    if (n <= 0) {
        return;
    }
    if (n > kMaxBodyBytes - fetch.Received) {
        EndUnfit(fetch, &THttpCli::BodyTooLarge);
        return;
    }
    // Written before the owner hears of it: a handler may run a nested event loop, and another
    // fetch's read would then refill the shared buffer that `data` points into.
    if (fetch.Body) {
        fetch.Body->write(data, n);
    }
    fetch.Received += static_cast<std::int32_t>(n);
    NotifyProgress(fetch);
}

void FeedStream(THttpCli& fetch, const char* data, qsizetype n) {
    fetch.StreamBytes += n;
    std::vector<QByteArray> frames;
    const MultipartStream::Result result = fetch.Stream->Feed(data, n, frames);
    for (const QByteArray& frame : frames) {
        ++fetch.Frames;
        NotifyFrame(fetch, frame);
        if (fetch.Disposed || fetch.State != fsReceivingBody) {
            return;
        }
    }
    if (result == MultipartStream::Result::PartTooLarge) {
        EndUnfit(fetch, &THttpCli::BodyTooLarge);
    } else if (result == MultipartStream::Result::Ended) {
        NotifyFinished(fetch);
        CloseFetch(fetch);
    }
}

// Decoded body bytes: into the stream reader, into Body, or held while the first bytes have
// yet to tell which.
void RouteBody(THttpCli& fetch, const char* data, qsizetype n) {
    if (fetch.StreamUnsure) {
        fetch.Sniffed.append(data, n);
        const Sniffed kind = SniffStream(fetch.Sniffed);
        if (kind == Sniffed::Undecided) {
            return;
        }
        fetch.StreamUnsure = false;
        if (kind == Sniffed::Stream) {
            fetch.Stream = std::make_unique<MultipartStream>(ClassifyBody(fetch.ContentType).boundary);
        }
        const QByteArray held = std::move(fetch.Sniffed);
        fetch.Sniffed.clear();
        RouteBody(fetch, held.constData(), held.size());
        return;
    }
    if (fetch.Stream) {
        FeedStream(fetch, data, n);
        return;
    }
    StoreBody(fetch, data, n);
}

// Body bytes as they came off the wire: a chunked body is decoded first, and ends the fetch
// at its last chunk, since the server need not close the connection then.
void TakeBody(THttpCli& fetch, const char* data, qsizetype n) {
    if (!fetch.Chunked) {
        RouteBody(fetch, data, n);
        return;
    }
    QByteArray decoded;
    const ChunkedBody::Result result = fetch.Chunked->Feed(data, n, decoded);
    if (!decoded.isEmpty()) {
        RouteBody(fetch, decoded.constData(), decoded.size());
    }
    if (fetch.Disposed || fetch.State != fsReceivingBody) {
        return;
    }
    if (result == ChunkedBody::Result::Malformed) {
        EndUnfit(fetch, &THttpCli::BodyMalformed);
    } else if (result == ChunkedBody::Result::Complete) {
        NotifyFinished(fetch);
        CloseFetch(fetch);
    }
}

// The header is complete (or taken as missing): tell the owner, then pick the next state.
// False when the owner ended the fetch meanwhile.
bool EndHeader(THttpCli& fetch) {
    // A Digest challenge answered on a new connection is part of the same fetch: the owner
    // hears only of the answer to it.
    if (fetch.Status == 401 && RetryWithDigest(fetch)) {
        return false;
    }
    if (IsRedirectStatus(fetch.Status) && FollowRedirect(fetch)) {
        return false;
    }
    fetch.RawHeader.clear();
    // The answer decides whether a picture or a stream of them comes.
    if (fetch.Status >= 200 && fetch.Status < 300) {
        const BodyType type = ClassifyBody(fetch.ContentType);
        if (type.kind == BodyType::Kind::Stream) {
            fetch.Stream = std::make_unique<MultipartStream>(type.boundary);
        }
        fetch.StreamUnsure = type.kind == BodyType::Kind::Unsure;
    }
    NotifyHeaderDone(fetch);
    if (fetch.Disposed || fetch.State != fsAwaitingHeader) {
        return false;
    }
    fetch.State = fetch.Status >= 300 ? fsRejected : fsReceivingBody;
    if (fetch.State == fsReceivingBody && !fetch.Stream && fetch.ContentLength > kMaxBodyBytes) {
        EndUnfit(fetch, &THttpCli::BodyTooLarge);
        return false;
    }
    return true;
}

} // namespace

namespace {

std::int64_t ReadNumberUpTo(const char* p, std::int64_t most) {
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
        const int digit = *p - '0';
        if (value > (most - digit) / 10) {
            return 0;
        }
        value = value * 10 + digit;
    }
    return any ? value : 0;
}

} // namespace

QList<QByteArray> HeaderValues(const QByteArray& header, const QByteArray& name) {
    QList<QByteArray> values;
    for (const QByteArray& line : header.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name) {
            values << line.mid(colon + 1).trimmed();
        }
    }
    return values;
}

std::int32_t ReadNumberAfter(const char* p) {
    return static_cast<std::int32_t>(ReadNumberUpTo(p, std::numeric_limits<std::int32_t>::max()));
}

std::int64_t ReadLengthAfter(const char* p) {
    return ReadNumberUpTo(p, std::numeric_limits<std::int64_t>::max());
}

void ReadFetchWith(THttpCli& fetch, const ReceiveFunction& receive) {
    // An owner may let go of the record in a notification; it stays valid until we return.
    const DispatchScope scope;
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
            if (pending > kMaxHeldHeader) {
                EndHeaderTooLarge(fetch);
                return;
            }
            fetch.HeldLen = static_cast<std::int32_t>(pending);
            if (pending > 0) {
                fetch.Held = std::make_unique<char[]>(static_cast<size_t>(pending));
                std::memcpy(fetch.Held.get(), start, static_cast<size_t>(pending));
            }
            return;
        }
        if (terminator - start > kMaxHeldHeader) {
            EndHeaderTooLarge(fetch);
            return;
        }
        fetch.HeldLen = 0;
        char* header = start;
        char* bodyStart = const_cast<char*>(terminator) + terminatorLength;
        *const_cast<char*>(terminator) = 0;
        const QByteArray raw(header);
        if (fetch.FollowRedirects || (!fetch.UserName.isEmpty() && !fetch.DigestTried)) {
            fetch.RawHeader = raw;
        }
        // The boundary is case-sensitive: kept before the header is lower-cased.
        const QList<QByteArray> types = HeaderValues(raw, "content-type");
        fetch.ContentType = types.isEmpty() ? QByteArray() : types.first();
        for (char* c = header; *c != 0; ++c) {
            if (*c >= 'A' && *c <= 'Z') {
                *c = static_cast<char>(*c - 'A' + 'a');
            }
        }
        ParseHeader(fetch, header);
        start = bodyStart;
        // The body bytes of this read leave the shared buffer before the owner hears of the
        // header: a nested event loop there could let another fetch's read overwrite them.
        if (start >= gReceiveBuffer && start < gReceiveBuffer + sizeof(gReceiveBuffer) && end > start) {
            block = std::make_unique<char[]>(static_cast<size_t>(end - start) + 1);
            std::memcpy(block.get(), start, static_cast<size_t>(end - start));
            end = block.get() + (end - start);
            start = block.get();
        }
        if (!EndHeader(fetch)) {
            return;
        }
    }
    if (fetch.State == fsReceivingBody) {
        TakeBody(fetch, start, end - start);
    }
}

} // namespace vexa
