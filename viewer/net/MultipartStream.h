#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace vexa {

// The largest part of a picture stream taken; a longer one ends the stream.
constexpr qsizetype kMaxStreamPart = qsizetype{16} * 1024 * 1024;

// Reads a multipart picture stream as the bytes come, in pieces of any size, and hands on each
// complete JPEG part. It takes what real servers send besides the textbook form: a header
// boundary with or without its leading dashes, or none at all, or one the body does not use
// (the first `--` line before any part then names it); a stream that starts with an empty line,
// with part headers or with picture data instead of a boundary line; parts with or without a
// Content-Length (without one, a part runs to the next boundary line), lengths padded with
// blanks, part headers in any case or none. Parts that are not JPEG are skipped. Everything it
// holds is bounded by the part limit.
class MultipartStream {
public:
    enum class Result : std::uint8_t {
        More,         // all bytes taken; the stream goes on
        PartTooLarge, // a part (or its header) passed the limit: the stream is broken
        Ended,        // the closing boundary came: nothing more is read
    };

    // `boundary` as the Content-Type header gave it (quotes removed), or empty.
    explicit MultipartStream(const QByteArray& boundary);

    // Appends every JPEG part completed by these bytes to `frames`, oldest first.
    Result Feed(const char* data, qsizetype size, std::vector<QByteArray>& frames);

    // The boundary in use, without leading dashes; empty while not known yet.
    const QByteArray& boundary() const { return boundary_; }

private:
    enum class Phase : std::uint8_t { Preamble, Headers, Data, Ended, Broken };

    // One step on the held bytes; false when it needs more of them.
    bool Step(std::vector<QByteArray>& frames);
    bool StepPreamble();
    bool StepHeaders();
    bool StepData(std::vector<QByteArray>& frames);
    bool StepDataToBoundary(std::vector<QByteArray>& frames);
    // The next whole line from the held bytes, without its line end; false when none is complete.
    bool TakeLine(QByteArray& line);
    bool IsBoundaryLine(const QByteArray& line, bool& closing) const;
    void HeaderLine(const QByteArray& line);
    void StartPart();
    void EndPart(qsizetype dataEnd, std::vector<QByteArray>& frames);
    bool Fail();

    QByteArray held_;        // bytes not taken yet, from pos_ on
    qsizetype pos_ = 0;      // where the untaken bytes start in held_
    qsizetype scanFrom_ = 0; // a part without length: where the boundary search goes on
    QByteArray boundary_;    // without leading dashes
    Phase phase_ = Phase::Preamble;
    bool partSeen_ = false; // a part began: the boundary is no longer learnt from the body
    bool jpegType_ = true;  // the part's Content-Type allows a JPEG (or there is none)
    qsizetype length_ = -1; // the part's Content-Length; -1 = none or unreadable
    qsizetype headerBytes_ = 0;
};

} // namespace vexa
