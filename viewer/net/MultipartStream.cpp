#include "viewer/net/MultipartStream.h"

#include <algorithm>
#include <cstring>

namespace vexa {
namespace {

// Boundary lines are at most 70 characters and part header lines are short; this leaves room.
constexpr qsizetype kMaxLine = 8192;
constexpr qsizetype kMaxPartHeader = 65536;

QByteArray WithoutLeadingDashes(const QByteArray& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == '-') {
        ++i;
    }
    return text.mid(i);
}

QByteArray TrimmedEnd(const QByteArray& line) {
    qsizetype n = line.size();
    while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t' || line[n - 1] == '\r')) {
        --n;
    }
    return line.left(n);
}

// Where `needle` next occurs in `hay` from `from` on, or -1. The C library's search is several
// times faster than QByteArray's on picture data, which is most of what a stream without part
// lengths is searched through.
qsizetype FindFrom(const QByteArray& hay, const QByteArray& needle, qsizetype from) {
    if (from < 0 || needle.isEmpty() || hay.size() - from < needle.size()) {
        return -1;
    }
    const void* hit = ::memmem(hay.constData() + from, static_cast<size_t>(hay.size() - from), needle.constData(),
                               static_cast<size_t>(needle.size()));
    return hit == nullptr ? -1 : static_cast<const char*>(hit) - hay.constData();
}

bool StartsWithJpeg(const char* data, qsizetype size) {
    return size >= 2 && static_cast<unsigned char>(data[0]) == 0xFF && static_cast<unsigned char>(data[1]) == 0xD8;
}

// A length as servers write it, blanks around it allowed; -1 when it is no number.
qsizetype ReadLength(const QByteArray& value) {
    const QByteArray digits = value.trimmed();
    if (digits.isEmpty() || digits.size() > 15) {
        return -1;
    }
    qsizetype n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return -1;
        }
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

MultipartStream::MultipartStream(const QByteArray& boundary) : boundary_(WithoutLeadingDashes(boundary.trimmed())) {}

bool MultipartStream::Fail() {
    phase_ = Phase::Broken;
    held_.clear();
    pos_ = 0;
    scanFrom_ = 0;
    return false;
}

MultipartStream::Result MultipartStream::Feed(const char* data, qsizetype size, std::vector<QByteArray>& frames) {
    if (phase_ == Phase::Broken) {
        return Result::PartTooLarge;
    }
    if (phase_ == Phase::Ended) {
        return Result::Ended;
    }
    held_.append(data, size);
    while (Step(frames)) {
    }
    if (phase_ == Phase::Broken) {
        return Result::PartTooLarge;
    }
    if (phase_ == Phase::Ended) {
        held_.clear();
        pos_ = 0;
        return Result::Ended;
    }
    if (pos_ > 0) {
        held_.remove(0, pos_);
        scanFrom_ = scanFrom_ > pos_ ? scanFrom_ - pos_ : 0;
        pos_ = 0;
    }
    return Result::More;
}

bool MultipartStream::Step(std::vector<QByteArray>& frames) {
    switch (phase_) {
    case Phase::Preamble:
        return StepPreamble();
    case Phase::Headers:
        return StepHeaders();
    case Phase::Data:
        return StepData(frames);
    case Phase::Ended:
    case Phase::Broken:
        return false;
    }
    return false;
}

bool MultipartStream::TakeLine(QByteArray& line) {
    const qsizetype end = held_.indexOf('\n', pos_);
    if (end < 0) {
        return false;
    }
    line = TrimmedEnd(held_.mid(pos_, end - pos_));
    pos_ = end + 1;
    return true;
}

bool MultipartStream::IsBoundaryLine(const QByteArray& line, bool& closing) const {
    if (boundary_.isEmpty() || !line.startsWith("--")) {
        return false;
    }
    const QByteArray rest = WithoutLeadingDashes(line);
    closing = rest.size() == boundary_.size() + 2 && rest.endsWith("--") && rest.startsWith(boundary_);
    return closing || rest == boundary_;
}

void MultipartStream::StartPart() {
    phase_ = Phase::Headers;
    partSeen_ = true;
    jpegType_ = true;
    length_ = -1;
    headerBytes_ = 0;
}

bool MultipartStream::StepPreamble() {
    const qsizetype pending = held_.size() - pos_;
    // Picture data where a boundary line was due: a part without boundary and headers.
    if (pending >= 2 && StartsWithJpeg(held_.constData() + pos_, pending)) {
        StartPart();
        phase_ = Phase::Data;
        scanFrom_ = pos_;
        return true;
    }
    QByteArray line;
    if (!TakeLine(line)) {
        // A line this long cannot be a boundary line, and no line starts inside it.
        if (pending > kMaxLine) {
            pos_ = held_.size();
        }
        return false;
    }
    if (line.isEmpty()) {
        return true;
    }
    bool closing = false;
    if (IsBoundaryLine(line, closing)) {
        if (closing) {
            phase_ = Phase::Ended;
            return false;
        }
        StartPart();
        return true;
    }
    if (partSeen_) {
        return true; // stray bytes between parts, e.g. after a length that was too short
    }
    // Before any part the first `--` line names the boundary, whatever the header said.
    const QByteArray named = WithoutLeadingDashes(line);
    if (line.startsWith("--") && !named.isEmpty()) {
        boundary_ = named;
        StartPart();
        return true;
    }
    // Part headers where the first boundary line was due.
    const QByteArray lower = line.toLower();
    if (lower.startsWith("content-type:") || lower.startsWith("content-length:")) {
        StartPart();
        HeaderLine(line);
        return true;
    }
    return true;
}

void MultipartStream::HeaderLine(const QByteArray& line) {
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) {
        return;
    }
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-type") {
        const QByteArray type = value.toLower();
        jpegType_ = type.contains("jpeg") || type.contains("jpg");
    } else if (name == "content-length") {
        length_ = ReadLength(value);
    }
}

bool MultipartStream::StepHeaders() {
    // Picture data right after the boundary line: a part without headers or empty line.
    if (pos_ < held_.size() && static_cast<unsigned char>(held_[pos_]) == 0xFF) {
        phase_ = Phase::Data;
        scanFrom_ = pos_;
        return true;
    }
    const qsizetype before = pos_;
    QByteArray line;
    if (!TakeLine(line)) {
        if (held_.size() - pos_ > kMaxLine || headerBytes_ + held_.size() - pos_ > kMaxPartHeader) {
            return Fail();
        }
        return false;
    }
    headerBytes_ += pos_ - before;
    if (headerBytes_ > kMaxPartHeader) {
        return Fail();
    }
    if (line.isEmpty()) {
        if (length_ > kMaxStreamPart) {
            return Fail();
        }
        phase_ = Phase::Data;
        scanFrom_ = pos_;
        return true;
    }
    bool closing = false;
    if (IsBoundaryLine(line, closing)) {
        if (closing) {
            phase_ = Phase::Ended;
            return false;
        }
        StartPart(); // an empty part
        return true;
    }
    HeaderLine(line);
    return true;
}

bool MultipartStream::StepData(std::vector<QByteArray>& frames) {
    if (length_ < 0) {
        return StepDataToBoundary(frames);
    }
    if (held_.size() - pos_ < length_) {
        return false;
    }
    EndPart(pos_ + length_, frames);
    return true;
}

void MultipartStream::EndPart(qsizetype dataEnd, std::vector<QByteArray>& frames) {
    const char* data = held_.constData() + pos_;
    const qsizetype size = dataEnd - pos_;
    if (jpegType_ && StartsWithJpeg(data, size)) {
        frames.emplace_back(data, size);
    }
    pos_ = dataEnd;
    phase_ = Phase::Preamble;
}

bool MultipartStream::StepDataToBoundary(std::vector<QByteArray>& frames) {
    if (boundary_.isEmpty()) {
        // The stream began with picture data and no boundary is known: the first line that
        // starts with `--` after a line end names it.
        bool lineCut = false;
        for (qsizetype at = held_.indexOf("\n--", scanFrom_); at >= 0; at = held_.indexOf("\n--", at + 1)) {
            const qsizetype end = held_.indexOf('\n', at + 3);
            if (end < 0) {
                scanFrom_ = at;
                lineCut = true;
                break;
            }
            const QByteArray named = WithoutLeadingDashes(TrimmedEnd(held_.mid(at + 1, end - at - 1)));
            if (!named.isEmpty() && named.size() <= 200) {
                boundary_ = named;
                break;
            }
        }
        if (boundary_.isEmpty()) {
            if (held_.size() - pos_ > kMaxStreamPart) {
                return Fail();
            }
            if (!lineCut) {
                scanFrom_ = std::max(scanFrom_, held_.size() - 3);
            }
            return false;
        }
        scanFrom_ = pos_;
    }
    const qsizetype n = boundary_.size();
    for (qsizetype hit = FindFrom(held_, boundary_, std::max(scanFrom_, pos_)); hit >= 0;
         hit = FindFrom(held_, boundary_, hit + 1)) {
        qsizetype lineStart = hit;
        while (lineStart > pos_ && held_[lineStart - 1] == '-') {
            --lineStart;
        }
        if (hit - lineStart < 2 || (lineStart > pos_ && held_[lineStart - 1] != '\n')) {
            continue;
        }
        // What follows the boundary decides: a line end, blanks, or the closing dashes.
        if (hit + n + 1 >= held_.size()) {
            scanFrom_ = lineStart; // look again with more bytes
            return false;
        }
        const char after = held_[hit + n];
        const bool closing = after == '-' && held_[hit + n + 1] == '-';
        if (!closing && after != '\r' && after != '\n' && after != ' ' && after != '\t') {
            continue;
        }
        // The line end before the boundary line belongs to the boundary.
        qsizetype dataEnd = lineStart;
        if (dataEnd > pos_ && held_[dataEnd - 1] == '\n') {
            --dataEnd;
            if (dataEnd > pos_ && held_[dataEnd - 1] == '\r') {
                --dataEnd;
            }
        }
        if (dataEnd - pos_ > kMaxStreamPart) {
            return Fail();
        }
        EndPart(dataEnd, frames);
        pos_ = lineStart;
        return true;
    }
    if (held_.size() - pos_ > kMaxStreamPart + n + 8) {
        return Fail();
    }
    // A boundary cut off at the end is found next time, dashes included.
    scanFrom_ = std::max(pos_, held_.size() - n - 1);
    return false;
}

} // namespace vexa
