#include "viewer/imaging/JpegCodec.h"

#include "platform/RegularFile.h"

#include "viewer/imaging/ExifOrientation.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <memory>
#include <new>
#include <utility>

namespace vexa {
namespace {

std::atomic<std::uint64_t>& DecodeCounter() {
    static std::atomic<std::uint64_t> counter{0};
    return counter;
}

// libjpeg reports through this: an error jumps back to the caller's setjmp instead of exiting.
// A warning about the picture data (cut short, damaged) is remembered: the decoder would make
// up what it could not read, and such a picture must not pass as a new one.
struct ErrorManager {
    jpeg_error_mgr pub;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    bool truncated = false;
    bool damaged = false;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr info, int level) {
    if (level >= 0) {
        return; // trace messages
    }
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
        err->truncated = true;
        break;
    case JWRN_JFIF_MAJOR:
    case JWRN_ADOBE_XFORM:
        break; // an unknown version of a marker the pixels do not depend on
    default:
        err->damaged = true;
        break;
    }
}

[[noreturn]] void Refuse(j_common_ptr info, const char* reason) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    std::snprintf(err->message, sizeof(err->message), "%s", reason);
    std::longjmp(err->jump, 1);
}

// Called as the scans and rows are read: stops a damaged picture at once instead of decoding the
// rest of it, and a progressive file with more scans than an encoder writes before it costs
// seconds of decoding.
void OnProgress(j_common_ptr info) {
    const auto* err = reinterpret_cast<ErrorManager*>(info->err);
    if (err->truncated) {
        Refuse(info, "picture data cut short");
    }
    if (err->damaged) {
        Refuse(info, "picture data damaged");
    }
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxProgressiveScans) {
        Refuse(info, "too many scans");
    }
}

void InstallErrorManager(ErrorManager& err, jpeg_common_struct& info) {
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = &OnError;
    err.pub.emit_message = &OnMessage;
    err.message[0] = '\0';
    err.progress = jpeg_progress_mgr{};
}

// Owns a decompressor from jpeg_create_decompress on; only plain data crosses the setjmp.
struct Decompressor {
    jpeg_decompress_struct info{};
    bool created = false;
    ~Decompressor() {
        if (created) {
            jpeg_destroy_decompress(&info);
        }
    }
};

struct Compressor {
    jpeg_compress_struct info{};
    bool created = false;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    ~Compressor() {
        if (created) {
            jpeg_destroy_compress(&info);
        }
        std::free(buffer);
    }
};

DecodeResult Failure(const QString& reason) {
    DecodeResult result;
    result.error = reason;
    return result;
}

// What a decode writes into: the viewer's 24-bit pictures, or the screen's 32-bit layout.
struct RgbTarget {
    using Picture = RgbPicture;
    static constexpr J_COLOR_SPACE kSpace = JCS_RGB;
    static constexpr int kComponents = 3;
    static bool Take(Picture& p, int w, int h) {
        p = RgbPicture(w, h);
        return true;
    }
    static Picture Orient(const Picture& p, int orientation) { return OrientPicture(p, orientation); }
};

struct ScreenTarget {
    using Picture = ScreenPicture;
    // libjpeg-turbo fills the pad byte with 0xff, as the layout wants.
    static constexpr J_COLOR_SPACE kSpace = ScreenLayout::kLittle ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    static constexpr int kComponents = 4;
    // Every row is written by the decode, or the picture is thrown away.
    static bool Take(Picture& p, int w, int h) {
        p = ScreenPicture::ToOverwrite(w, h);
        return true;
    }
    static Picture Orient(const Picture& p, int orientation) { return OrientPicture(p, orientation); }
};

// Rows of the screen's layout that the caller owns, of the size the picture has.
struct OutsideRows {
    std::uint8_t* first = nullptr;
    qsizetype stride = 0;
    PictureSize size;
    std::uint8_t* row(int y) const { return first + static_cast<qsizetype>(y) * stride; }
};

struct OutsideTarget {
    using Picture = OutsideRows;
    static constexpr J_COLOR_SPACE kSpace = ScreenTarget::kSpace;
    static constexpr int kComponents = 4;
    static bool Take(const Picture& p, int w, int h) { return p.size.width == w && p.size.height == h; }
};

// The smallest DCT scaling (1/8, 1/4, 1/2) whose picture still covers `atLeast` on both sides;
// 1 when none does or no size is asked for. The decoder rounds each scaled side up.
long long ScaledSide(long long side, int denominator) {
    return (side + denominator - 1) / denominator;
}

int ScaleDenominator(long long width, long long height, int atLeastWidth, int atLeastHeight) {
    if (atLeastWidth <= 0 || atLeastHeight <= 0) {
        return 1;
    }
    for (const int denominator : {8, 4, 2}) {
        if (ScaledSide(width, denominator) >= atLeastWidth && ScaledSide(height, denominator) >= atLeastHeight) {
            return denominator;
        }
    }
    return 1;
}

// The settings of every decode, once the header is read. `atLeast` is in the file's own
// orientation.
void SetDecodeParameters(jpeg_decompress_struct& info, J_COLOR_SPACE space, int atLeastWidth, int atLeastHeight) {
    info.scale_num = 1;
    info.scale_denom =
        static_cast<unsigned>(ScaleDenominator(info.image_width, info.image_height, atLeastWidth, atLeastHeight));
    info.out_color_space = space;
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    info.buffered_image = FALSE;
}

// Checked before the decoder starts: for a progressive file it keeps every coefficient of the
// whole picture, and a few bytes can claim gigabytes of them.
bool TooLarge(const jpeg_decompress_struct& info) {
    return static_cast<long long>(info.image_width) * info.image_height > kMaxDecodePixels;
}

bool Supported(const jpeg_decompress_struct& info, int components) {
    return info.output_components == components && info.output_width != 0 && info.output_height != 0;
}

// Everything that libjpeg may leave through longjmp lives in the caller's objects, so no
// destructor is skipped. `atLeast` is in the file's own orientation.
template <class Target>
bool RunDecode(Decompressor& d, ErrorManager& err, const QByteArray& data, typename Target::Picture& picture,
               QString& reason, PictureSize& fullSize, int atLeastWidth, int atLeastHeight) {
    if (setjmp(err.jump) != 0) {
        reason = QString::fromLatin1(err.message);
        return false;
    }
    jpeg_create_decompress(&d.info);
    d.created = true;
    err.progress.progress_monitor = &OnProgress;
    d.info.progress = &err.progress;
    jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&d.info, TRUE);
    SetDecodeParameters(d.info, Target::kSpace, atLeastWidth, atLeastHeight);
    fullSize = {static_cast<int>(d.info.image_width), static_cast<int>(d.info.image_height)};
    if (TooLarge(d.info)) {
        reason = QStringLiteral("picture too large");
        return false;
    }
    jpeg_start_decompress(&d.info);
    if (!Supported(d.info, Target::kComponents)) {
        reason = QStringLiteral("unsupported picture");
        return false;
    }
    try {
        if (!Target::Take(picture, static_cast<int>(d.info.output_width), static_cast<int>(d.info.output_height))) {
            reason = QStringLiteral("unsupported picture");
            return false;
        }
    } catch (const std::bad_alloc&) {
        reason = QStringLiteral("out of memory");
        return false;
    }
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = picture.row(static_cast<int>(d.info.output_scanline));
        jpeg_read_scanlines(&d.info, &row, 1);
        if (err.truncated || err.damaged) {
            break;
        }
    }
    if (!err.truncated && !err.damaged) {
        jpeg_finish_decompress(&d.info);
    }
    if (err.truncated) {
        reason = QStringLiteral("picture data cut short");
        return false;
    }
    if (err.damaged) {
        reason = QStringLiteral("picture data damaged");
        return false;
    }
    return true;
}

bool RunHeader(Decompressor& d, ErrorManager& err, std::FILE* file, const QByteArray* data) {
    if (setjmp(err.jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&d.info);
    d.created = true;
    if (data != nullptr) {
        jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(data->constData()),
                     static_cast<unsigned long>(data->size()));
    } else {
        jpeg_stdio_src(&d.info, file);
    }
    const int result = jpeg_read_header(&d.info, TRUE);
    return result == JPEG_HEADER_OK && !err.truncated && d.info.image_width > 0 && d.info.image_height > 0;
}

template <class Target>
bool RunEncode(Compressor& c, ErrorManager& err, const typename Target::Picture& picture, int width, int height,
               int quality) {
    if (setjmp(err.jump) != 0) {
        return false;
    }
    jpeg_create_compress(&c.info);
    c.created = true;
    jpeg_mem_dest(&c.info, &c.buffer, &c.size);
    c.info.image_width = static_cast<JDIMENSION>(width);
    c.info.image_height = static_cast<JDIMENSION>(height);
    c.info.input_components = Target::kComponents;
    c.info.in_color_space = Target::kSpace;
    jpeg_set_defaults(&c.info);
    jpeg_set_quality(&c.info, quality, TRUE);
    jpeg_start_compress(&c.info, TRUE);
    while (c.info.next_scanline < c.info.image_height) {
        JSAMPROW row = const_cast<std::uint8_t*>(picture.row(static_cast<int>(c.info.next_scanline)));
        jpeg_write_scanlines(&c.info, &row, 1);
    }
    jpeg_finish_compress(&c.info);
    return true;
}

template <class Target>
QByteArray Encode(const typename Target::Picture& picture, int width, int height, int quality) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    ErrorManager err;
    Compressor c;
    InstallErrorManager(err, *reinterpret_cast<jpeg_common_struct*>(&c.info));
    if (!RunEncode<Target>(c, err, picture, width, height, quality)) {
        return {};
    }
    return QByteArray(reinterpret_cast<const char*>(c.buffer), static_cast<qsizetype>(c.size));
}

// One counted decode of `data` into `picture` (in the file's own orientation): why it failed,
// or empty.
template <class Target>
QString DecodeInto(const QByteArray& data, typename Target::Picture& picture, PictureSize& fullSize, int atLeastWidth,
                   int atLeastHeight, bool counted = true) {
    if (counted) {
        DecodeCounter().fetch_add(1, std::memory_order_relaxed);
    }
    if (data.isEmpty()) {
        return QStringLiteral("empty file");
    }
    ErrorManager err;
    Decompressor d;
    InstallErrorManager(err, *reinterpret_cast<jpeg_common_struct*>(&d.info));
    QString reason;
    if (!RunDecode<Target>(d, err, data, picture, reason, fullSize, atLeastWidth, atLeastHeight)) {
        return reason.isEmpty() ? QStringLiteral("not a picture") : reason;
    }
    return {};
}

// Cameras mounted sideways or upside down say so in the header; every view, size rule and Save
// As then works on the picture as it should be looked at.
template <class Target, class Result>
void TurnUpright(Result& result, PictureSize fullSize, int orientation) {
    result.fullSize = orientation >= 5 ? PictureSize{fullSize.height, fullSize.width} : fullSize;
    if (orientation != 1) {
        result.picture = Target::Orient(result.picture, orientation);
    }
}

template <class Target, class Result>
Result Decode(const QByteArray& data, int atLeastWidth, int atLeastHeight, bool counted = true) {
    Result result;
    const int orientation = ReadExifOrientation(data);
    if (orientation >= 5) {
        std::swap(atLeastWidth, atLeastHeight); // the file's sides are the other way round
    }
    PictureSize fullSize;
    result.error = DecodeInto<Target>(data, result.picture, fullSize, atLeastWidth, atLeastHeight, counted);
    if (!result.error.isEmpty()) {
        result.picture = typename Target::Picture();
        return result;
    }
    TurnUpright<Target>(result, fullSize, orientation);
    return result;
}

} // namespace

std::uint64_t JpegDecodeCount() {
    return DecodeCounter().load(std::memory_order_relaxed);
}

DecodeResult DecodeJpeg(const QByteArray& data) {
    return Decode<RgbTarget, DecodeResult>(data, 0, 0);
}

DecodeResult DecodeJpegAtLeast(const QByteArray& data, int minWidth, int minHeight) {
    return Decode<RgbTarget, DecodeResult>(data, minWidth, minHeight);
}

ScreenDecodeResult DecodeJpegForScreen(const QByteArray& data) {
    return Decode<ScreenTarget, ScreenDecodeResult>(data, 0, 0);
}

ScreenDecodeResult DecodeJpegForScreenAtLeast(const QByteArray& data, int minWidth, int minHeight) {
    return Decode<ScreenTarget, ScreenDecodeResult>(data, minWidth, minHeight);
}

QString DecodeJpegForScreenInto(const QByteArray& data, PictureSize size, std::uint8_t* rows, qsizetype stride) {
    if (!data.isEmpty() && (ReadExifOrientation(data) != 1 || rows == nullptr)) {
        DecodeCounter().fetch_add(1, std::memory_order_relaxed);
        return QStringLiteral("unsupported picture");
    }
    OutsideRows target{rows, stride, size};
    PictureSize fullSize;
    return DecodeInto<OutsideTarget>(data, target, fullSize, 0, 0);
}

struct JpegArrivingDecode::State {
    enum class Stage { Header, Start, Rows, End, Done, Stopped };
    // What libjpeg reads from: the bytes at hand, by position, since the array may move
    // between calls.
    struct Source {
        jpeg_source_mgr pub{};
        State* state = nullptr;
    };

    PictureSize atLeast;
    ErrorManager err;
    Decompressor d;
    Source source;
    qsizetype position = 0; // of the next byte libjpeg reads
    qsizetype skip = 0;     // bytes libjpeg skipped that had not arrived yet
    bool last = false;      // every byte is at hand
    Stage stage = Stage::Header;
    int orientation = 1;
    PictureSize fullSize;
    ScreenPicture picture;

    void PointAt(const QByteArray& bytes) {
        const qsizetype skipped = std::min(skip, bytes.size() - position);
        position += skipped;
        skip -= skipped;
        source.pub.next_input_byte = reinterpret_cast<const JOCTET*>(bytes.constData()) + position;
        source.pub.bytes_in_buffer = static_cast<std::size_t>(bytes.size() - position);
    }
    void NoteRead(const QByteArray& bytes) {
        position = reinterpret_cast<const char*>(source.pub.next_input_byte) - bytes.constData();
    }
};

namespace {

using ArrivingState = JpegArrivingDecode::State;

ArrivingState& StateOf(j_decompress_ptr info) {
    return *reinterpret_cast<ArrivingState::Source*>(info->src)->state;
}

void NoSourceWork(j_decompress_ptr) {}

// Waits (libjpeg suspends) for bytes yet to come. Once all are in, reading beyond them is a
// picture cut short: left to the decode of all the bytes, which tells it as it always does.
boolean WaitForBytes(j_decompress_ptr info) {
    if (StateOf(info).last) {
        Refuse(reinterpret_cast<j_common_ptr>(info), "picture data cut short");
    }
    return FALSE;
}

void SkipArriving(j_decompress_ptr info, long count) {
    if (count <= 0) {
        return;
    }
    jpeg_source_mgr& src = *info->src;
    const auto wanted = static_cast<std::size_t>(count);
    if (wanted <= src.bytes_in_buffer) {
        src.next_input_byte += wanted;
        src.bytes_in_buffer -= wanted;
        return;
    }
    StateOf(info).skip += static_cast<qsizetype>(wanted - src.bytes_in_buffer);
    src.next_input_byte += src.bytes_in_buffer;
    src.bytes_in_buffer = 0;
}

// Goes as far as the bytes at hand allow, unless the decode is over; only plain data crosses the
// setjmp.
void Advance(ArrivingState& s, const QByteArray& bytes) {
    using Stage = ArrivingState::Stage;
    if (s.stage == Stage::Done || s.stage == Stage::Stopped) {
        return;
    }
    if (setjmp(s.err.jump) != 0) {
        s.stage = Stage::Stopped;
        return;
    }
    s.PointAt(bytes);
    if (s.stage == Stage::Header) {
        if (jpeg_read_header(&s.d.info, TRUE) == JPEG_SUSPENDED) {
            s.NoteRead(bytes);
            return;
        }
        // Every marker before the first scan is in: the Exif orientation can be read.
        s.orientation = ReadExifOrientation(bytes);
        PictureSize atLeast = s.atLeast;
        if (s.orientation >= 5) {
            std::swap(atLeast.width, atLeast.height);
        }
        SetDecodeParameters(s.d.info, ScreenTarget::kSpace, atLeast.width, atLeast.height);
        s.fullSize = {static_cast<int>(s.d.info.image_width), static_cast<int>(s.d.info.image_height)};
        s.stage = TooLarge(s.d.info) ? Stage::Stopped : Stage::Start;
    }
    if (s.stage == Stage::Start) {
        if (jpeg_start_decompress(&s.d.info) == FALSE) {
            s.NoteRead(bytes);
            return;
        }
        if (!Supported(s.d.info, ScreenTarget::kComponents)) {
            s.stage = Stage::Stopped;
            return;
        }
        try {
            ScreenTarget::Take(s.picture, static_cast<int>(s.d.info.output_width),
                               static_cast<int>(s.d.info.output_height));
        } catch (const std::bad_alloc&) {
            s.stage = Stage::Stopped;
            return;
        }
        s.stage = Stage::Rows;
    }
    while (s.stage == Stage::Rows && s.d.info.output_scanline < s.d.info.output_height) {
        JSAMPROW row = s.picture.row(static_cast<int>(s.d.info.output_scanline));
        if (jpeg_read_scanlines(&s.d.info, &row, 1) == 0) {
            s.NoteRead(bytes);
            return;
        }
        if (s.err.truncated || s.err.damaged) {
            s.stage = Stage::Stopped;
            return;
        }
    }
    if (s.stage == Stage::Rows) {
        s.stage = Stage::End;
    }
    if (s.stage == Stage::End) {
        if (jpeg_finish_decompress(&s.d.info) == FALSE) {
            s.NoteRead(bytes);
            return;
        }
        s.stage = s.err.truncated || s.err.damaged ? Stage::Stopped : Stage::Done;
    }
}

} // namespace

JpegArrivingDecode::JpegArrivingDecode(PictureSize atLeast) : state_(std::make_unique<State>()) {
    DecodeCounter().fetch_add(1, std::memory_order_relaxed);
    State& s = *state_;
    s.atLeast = atLeast;
    InstallErrorManager(s.err, *reinterpret_cast<jpeg_common_struct*>(&s.d.info));
    if (setjmp(s.err.jump) != 0) {
        s.stage = State::Stage::Stopped;
        return;
    }
    jpeg_create_decompress(&s.d.info);
    s.d.created = true;
    s.err.progress.progress_monitor = &OnProgress;
    s.d.info.progress = &s.err.progress;
    s.source.state = &s;
    s.source.pub.init_source = &NoSourceWork;
    s.source.pub.fill_input_buffer = &WaitForBytes;
    s.source.pub.skip_input_data = &SkipArriving;
    s.source.pub.resync_to_restart = &jpeg_resync_to_restart;
    s.source.pub.term_source = &NoSourceWork;
    s.d.info.src = &s.source.pub;
}

JpegArrivingDecode::~JpegArrivingDecode() = default;

PictureSize JpegArrivingDecode::AtLeast() const {
    return state_->atLeast;
}

int JpegArrivingDecode::RowsDecoded() const {
    const State& s = *state_;
    return s.stage == State::Stage::Stopped ? 0 : static_cast<int>(s.d.info.output_scanline);
}

void JpegArrivingDecode::Arrived(const QByteArray& data) {
    Advance(*state_, data);
}

ScreenDecodeResult JpegArrivingDecode::Finish(const QByteArray& data) {
    State& s = *state_;
    s.last = true;
    Advance(s, data);
    if (s.stage != State::Stage::Done) {
        s.stage = State::Stage::Stopped;
        // The same decode, begun again where its reasons are told: still counted as one.
        return Decode<ScreenTarget, ScreenDecodeResult>(data, s.atLeast.width, s.atLeast.height, false);
    }
    s.stage = State::Stage::Stopped;
    ScreenDecodeResult result;
    result.picture = std::move(s.picture);
    TurnUpright<ScreenTarget>(result, s.fullSize, s.orientation);
    return result;
}

std::optional<JpegShape> ReadJpegShape(const QByteArray& data) {
    if (!LooksLikeJpegHeader(data)) {
        return std::nullopt;
    }
    ErrorManager err;
    Decompressor d;
    InstallErrorManager(err, *reinterpret_cast<jpeg_common_struct*>(&d.info));
    if (!RunHeader(d, err, nullptr, &data)) {
        return std::nullopt;
    }
    const int orientation = ReadExifOrientation(data);
    const PictureSize size{static_cast<int>(d.info.image_width), static_cast<int>(d.info.image_height)};
    return JpegShape{orientation >= 5 ? PictureSize{size.height, size.width} : size, orientation == 1};
}

PictureSize DecodedSizeAtLeast(PictureSize full, PictureSize atLeast) {
    // Upright sides compare as the file's would: a turned file swaps both pairs.
    const int denominator = ScaleDenominator(full.width, full.height, atLeast.width, atLeast.height);
    return {static_cast<int>(ScaledSide(full.width, denominator)),
            static_cast<int>(ScaledSide(full.height, denominator))};
}

// As large as the biggest body a fetch keeps.
constexpr qint64 kMaxPictureFileBytes = qint64{64} << 20;

DecodeResult DecodeJpegFile(const QString& fileName) {
    // The start picture is a data file like the others: never a FIFO to wait on or a device.
    const platform::FileRead read = platform::ReadRegularFile(fileName, kMaxPictureFileBytes);
    if (read.outcome != platform::ReadOutcome::Read) {
        return Failure(read.reason);
    }
    return DecodeJpeg(read.bytes);
}

bool LooksLikeJpegHeader(const QByteArray& firstBytes) {
    return firstBytes.size() >= 3 && static_cast<unsigned char>(firstBytes[0]) == 0xFF &&
           static_cast<unsigned char>(firstBytes[1]) == 0xD8 && static_cast<unsigned char>(firstBytes[2]) == 0xFF;
}

bool LooksLikeJpegFile(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) && LooksLikeJpegHeader(file.read(3));
}

bool HasJpegHeader(const QString& fileName) {
    // The cheap look first: most bodies that are no picture are pages.
    if (!LooksLikeJpegFile(fileName)) {
        return false;
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        std::fopen(QFile::encodeName(fileName).constData(), "rb"), &std::fclose);
    if (!file) {
        return false;
    }
    ErrorManager err;
    Decompressor d;
    InstallErrorManager(err, *reinterpret_cast<jpeg_common_struct*>(&d.info));
    return RunHeader(d, err, file.get(), nullptr);
}

bool HasJpegHeader(const QByteArray& data) {
    if (!LooksLikeJpegHeader(data)) {
        return false;
    }
    ErrorManager err;
    Decompressor d;
    InstallErrorManager(err, *reinterpret_cast<jpeg_common_struct*>(&d.info));
    return RunHeader(d, err, nullptr, &data);
}

QByteArray EncodeJpeg(const RgbPicture& picture, int quality) {
    return Encode<RgbTarget>(picture, picture.width, picture.height, quality);
}

QByteArray EncodeJpeg(const ScreenPicture& picture, int quality) {
    return Encode<ScreenTarget>(picture, picture.width, picture.height, quality);
}

QString SaveJpegFile(const RgbPicture& picture, const QString& fileName, int quality) {
    const QByteArray bytes = EncodeJpeg(picture, quality);
    if (bytes.isEmpty()) {
        return QStringLiteral("There is no picture to save.");
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return file.errorString();
    }
    return {};
}

} // namespace vexa
