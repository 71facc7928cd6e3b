#pragma once

#include <QByteArray>
#include <cstdint>

namespace vexa {

// What an answer's Content-Type says of its body.
struct BodyType {
    enum class Kind : std::uint8_t {
        Picture, // one picture (or whatever came): stored whole
        Stream,  // a multipart stream of pictures
        Unsure,  // application/octet-stream: the body's first bytes decide (SniffStream)
    };
    Kind kind = Kind::Picture;
    QByteArray boundary; // as given, quotes removed; may be empty
};

// Reads a Content-Type value as it came (the boundary is case-sensitive): multipart/x-mixed-replace
// and multipart/mixed are streams, application/octet-stream is decided by the body, the rest is
// a picture. Parameters may be quoted and have blanks around the `=`.
BodyType ClassifyBody(const QByteArray& contentType);

// For an Unsure body: a stream when its first bytes other than line ends and blanks are `--`.
enum class Sniffed : std::uint8_t { Undecided, Picture, Stream };
Sniffed SniffStream(const QByteArray& start);

} // namespace vexa
