#pragma once

#include <QByteArray>
#include <cstdint>

namespace vexa {

// Undoes `Transfer-Encoding: chunked` as the bytes come, in pieces of any size: sizes in hex,
// extensions and trailers dropped. Lines are bounded, so a server cannot make it hold more than
// a few kilobytes besides the data it hands on.
class ChunkedBody {
public:
    enum class Result : std::uint8_t {
        More,      // all bytes taken; the body goes on
        Complete,  // the last chunk and the trailers are in; bytes after them were not taken
        Malformed, // the framing is broken; nothing after the fault was taken
    };

    // Appends the data of the chunks in `data` to `out`.
    Result Feed(const char* data, qsizetype size, QByteArray& out);

    bool complete() const { return phase_ == Phase::Done; }

private:
    enum class Phase : std::uint8_t { Size, Extension, SizeLineEnd, Data, DataCr, DataLf, Trailer, Done, Broken };

    Result Fail();

    Phase phase_ = Phase::Size;
    std::uint64_t remaining_ = 0; // data bytes left in the current chunk, or the size read so far
    int digits_ = 0;              // hex digits of the size line so far
    int lineLength_ = 0;          // bytes of the current size or trailer line
    int trailerBytes_ = 0;        // bytes of all trailer lines
};

} // namespace vexa
