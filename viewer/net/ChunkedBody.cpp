#include "viewer/net/ChunkedBody.h"

#include <algorithm>

namespace vexa {
namespace {

// A size line with its extensions, and the trailer section as a whole; real servers send a
// few bytes of each.
constexpr int kMaxLine = 4096;
constexpr int kMaxTrailers = 65536;
// Sixteen hex digits would overflow the byte counts downstream long before they mattered.
constexpr int kMaxSizeDigits = 15;

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

ChunkedBody::Result ChunkedBody::Fail() {
    phase_ = Phase::Broken;
    return Result::Malformed;
}

ChunkedBody::Result ChunkedBody::Feed(const char* data, qsizetype size, QByteArray& out) {
    qsizetype i = 0;
    while (i < size) {
        const char c = data[i];
        switch (phase_) {
        case Phase::Size: {
            const int value = HexValue(c);
            if (value >= 0) {
                if (++digits_ > kMaxSizeDigits) {
                    return Fail();
                }
                remaining_ = remaining_ * 16 + static_cast<std::uint64_t>(value);
            } else if (digits_ == 0) {
                return Fail();
            } else if (c == ';' || c == ' ' || c == '\t') {
                phase_ = Phase::Extension;
            } else if (c == '\r') {
                phase_ = Phase::SizeLineEnd;
            } else if (c == '\n') {
                phase_ = remaining_ == 0 ? Phase::Trailer : Phase::Data;
                lineLength_ = 0;
            } else {
                return Fail();
            }
            ++i;
            break;
        }
        case Phase::Extension:
            if (c == '\n') {
                phase_ = remaining_ == 0 ? Phase::Trailer : Phase::Data;
                lineLength_ = 0;
            } else if (++lineLength_ > kMaxLine) {
                return Fail();
            } else if (c == '\r') {
                phase_ = Phase::SizeLineEnd;
            }
            ++i;
            break;
        case Phase::SizeLineEnd:
            if (c != '\n') {
                return Fail();
            }
            phase_ = remaining_ == 0 ? Phase::Trailer : Phase::Data;
            lineLength_ = 0;
            ++i;
            break;
        case Phase::Data: {
            const qsizetype n = static_cast<qsizetype>(std::min<std::uint64_t>(remaining_, size - i));
            out.append(data + i, n);
            i += n;
            remaining_ -= static_cast<std::uint64_t>(n);
            if (remaining_ == 0) {
                phase_ = Phase::DataCr;
            }
            break;
        }
        case Phase::DataCr:
            // A bare LF after the data is taken as well; anything else means the size lied.
            if (c == '\r') {
                phase_ = Phase::DataLf;
            } else if (c == '\n') {
                phase_ = Phase::Size;
                digits_ = 0;
            } else {
                return Fail();
            }
            ++i;
            break;
        case Phase::DataLf:
            if (c != '\n') {
                return Fail();
            }
            phase_ = Phase::Size;
            digits_ = 0;
            ++i;
            break;
        case Phase::Trailer:
            ++i;
            if (++trailerBytes_ > kMaxTrailers) {
                return Fail();
            }
            if (c == '\n') {
                if (lineLength_ == 0) {
                    phase_ = Phase::Done;
                    return Result::Complete;
                }
                lineLength_ = 0;
            } else if (c != '\r' || lineLength_ > 0) {
                ++lineLength_;
            }
            break;
        case Phase::Done:
            return Result::Complete;
        case Phase::Broken:
            return Result::Malformed;
        }
    }
    if (phase_ == Phase::Done) {
        return Result::Complete;
    }
    return phase_ == Phase::Broken ? Result::Malformed : Result::More;
}

} // namespace vexa
