#pragma once

#include "viewer/imaging/DisplaySize.h"
#include "viewer/imaging/RgbPicture.h"
#include "viewer/imaging/ScreenPicture.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace vexa {

// The outcome of a decode: a picture, or an empty picture and a one-line reason.
struct DecodeResult {
    RgbPicture picture;
    QString error;        // empty on success
    PictureSize fullSize; // upright, at the picture's own size, whatever the scaling
    bool ok() const { return error.isEmpty(); }
};

// Decodes a JPEG at full size into 24-bit colour with the accurate integer DCT and smooth
// upsampling, turned upright as its Exif orientation says; grayscale pictures come out as
// colour. Every decoder error, every warning about damaged picture data (a picture cut short,
// a scan ended early, a bad code), a picture larger than kMaxDecodePixels and one with more
// than kMaxProgressiveScans scans end as a failure, never as a crash or an exit.
DecodeResult DecodeJpeg(const QByteArray& data);
// As DecodeJpeg, but through the decoder's own scaling at the smallest of 1/8, 1/4 and 1/2 of
// the size (each side rounded up) that still covers minWidth × minHeight upright; at full size
// when none does. Far cheaper than a full decode for a picture shown small.
DecodeResult DecodeJpegAtLeast(const QByteArray& data, int minWidth, int minHeight);

struct ScreenDecodeResult {
    ScreenPicture picture;
    QString error;        // empty on success
    PictureSize fullSize; // upright, at the picture's own size, whatever the scaling
    bool ok() const { return error.isEmpty(); }
};

// As DecodeJpeg, straight into the screen's 32-bit layout (the same colours), so a window
// paints it without converting.
ScreenDecodeResult DecodeJpegForScreen(const QByteArray& data);
// As DecodeJpegAtLeast, into the screen's layout: the same colours as DecodeJpegAtLeast gives.
// A scaled decode still reads every byte of the picture data, so it fails for exactly the files
// and reasons a full one does.
ScreenDecodeResult DecodeJpegForScreenAtLeast(const QByteArray& data, int minWidth, int minHeight);
// As DecodeJpegForScreen, straight into rows the caller owns (`stride` bytes apart, the first
// at `rows`) for an upright picture of `size` (ReadJpegShape says which): the same bytes and the
// same failures, with the same reasons; nothing is written outside the picture's rows. Counted as
// a decode. On failure the rows may be partly written.
QString DecodeJpegForScreenInto(const QByteArray& data, PictureSize size, std::uint8_t* rows, qsizetype stride);

// DecodeJpegForScreenAtLeast of a picture whose bytes are still arriving, done as far as the
// bytes allow each time more came, so that little is left once the last one is in. It gives the
// pictures and failures, with the same reasons, that DecodeJpegForScreenAtLeast gives for all
// the bytes: wherever it cannot go on cleanly (damaged or cut-short data, a refused picture) it
// stops and Finish decodes the bytes afresh. Counted as one decode from the moment it is made,
// whether it is finished or let go.
class JpegArrivingDecode {
public:
    // `atLeast` as DecodeJpegForScreenAtLeast takes it; empty for the full size.
    explicit JpegArrivingDecode(PictureSize atLeast);
    ~JpegArrivingDecode();
    JpegArrivingDecode(const JpegArrivingDecode&) = delete;
    JpegArrivingDecode& operator=(const JpegArrivingDecode&) = delete;

    PictureSize AtLeast() const;
    // How many rows of the picture are decoded so far (0 once stopped).
    int RowsDecoded() const;
    // `data` holds every byte so far, the earlier ones unchanged (the array may have moved).
    void Arrived(const QByteArray& data);
    // `data` is all of the picture.
    ScreenDecodeResult Finish(const QByteArray& data);

    struct State; // its layout lives with the codec

private:
    std::unique_ptr<State> state_;
};

// A picture's upright size, and whether it is stored upright, from its header alone; nullopt
// when HasJpegHeader says no.
struct JpegShape {
    PictureSize size;
    bool upright = true;
};
std::optional<JpegShape> ReadJpegShape(const QByteArray& data);

// The size DecodeJpegAtLeast and DecodeJpegForScreenAtLeast give for an upright picture of
// `full` asked to cover `atLeast` (an empty one asks for the full size).
PictureSize DecodedSizeAtLeast(PictureSize full, PictureSize atLeast);
DecodeResult DecodeJpegFile(const QString& fileName);

// How many decodes DecodeJpeg has begun in this process, so a benchmark can tell what was
// decoded (thread-safe).
std::uint64_t JpegDecodeCount();

// Refuses headers that would need more memory than any camera picture does.
constexpr long long kMaxDecodePixels = 1LL << 27;

// More scans than any encoder writes (a full progression takes about ten): each one costs a
// pass over the whole picture, so a file of repeated scans would keep the decoder busy for
// minutes.
constexpr int kMaxProgressiveScans = 100;

// Whether the bytes start like a JPEG file (start-of-image marker followed by another marker):
// a cheap look at a body before it is taken for a picture. The decode has the last word.
bool LooksLikeJpegHeader(const QByteArray& firstBytes);
bool LooksLikeJpegFile(const QString& fileName);

// Whether the file starts with a JPEG header the decoder reads (every marker up to the first
// scan, with a picture size). Reads no further than the header, so it costs far less than a
// decode; tells a picture from an error page before anything is done with it.
bool HasJpegHeader(const QString& fileName);
bool HasJpegHeader(const QByteArray& data);

// The quality Save As writes.
constexpr int kSaveQuality = 80;

// The quality frames of video streams are written at (auto save, vexa-fetch): they were
// compressed once already, and a second lossy pass at 80 shows its blocks.
constexpr int kStreamFrameQuality = 90;

// Encodes a picture as a colour JPEG. Returns an empty array for an empty picture.
QByteArray EncodeJpeg(const RgbPicture& picture, int quality = kSaveQuality);
// The same bytes as for the picture's 24-bit copy.
QByteArray EncodeJpeg(const ScreenPicture& picture, int quality = kSaveQuality);

// Encodes and writes the picture; the file is replaced only once it is completely written.
// Returns an empty text on success, otherwise the reason.
QString SaveJpegFile(const RgbPicture& picture, const QString& fileName, int quality = kSaveQuality);

} // namespace vexa
