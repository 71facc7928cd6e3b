/*
 * Turns binary PPM bytes into an RgbPicture and back, and loads a picture file by looking at its
 * leading bytes. Decoding moves one HeaderCursor through the data in a fixed order: the "P6" mark,
 * width, height, maxval, then a single whitespace byte. After that, position() is the offset of
 * the first pixel byte. A rejected input comes back as a DecodeResult whose error text is set.
 */
#include "viewer/imaging/PpmFile.h"

#include <QFile>
#include <cstring>

namespace vexa {
namespace {

// Reads the header fields of a P6 file through a bounds-checked cursor.
class HeaderCursor {
public:
    explicit HeaderCursor(const QByteArray& data) : data_(data) {}

    bool literal(const char* text) {
        const auto n = static_cast<qsizetype>(std::strlen(text));
        // The length is tested first, so memcmp stays inside data shorter than the text; a
        // mismatch leaves pos_ where it was.
        if (data_.size() - pos_ < n || std::memcmp(data_.constData() + pos_, text, static_cast<std::size_t>(n)) != 0) {
            return false;
        }
        pos_ += n;
        return true;
    }

    // Whitespace and comments before a number, then the number (at most 65535 here).
    bool number(int& value) {
        skipSpaceAndComments();
        value = 0;
        qsizetype digits = 0;
        while (pos_ < data_.size() && data_[pos_] >= '0' && data_[pos_] <= '9') {
            value = value * 10 + (data_[pos_] - '0');
            ++pos_;
            // A sixth digit fails, leading zeros included, so value stays far below the int limit:
            // 99999 passes, 000255 does not.
            if (++digits > 5) {
                return false;
            }
        }
        return digits > 0;
    }

    // Exactly one whitespace byte ends the header.
    bool endOfHeader() {
        // Taking more than one byte would eat pixels, since a first colour byte of 10 or 32 looks
        // like whitespace.
        if (pos_ >= data_.size() || !isSpace(data_[pos_])) {
            return false;
        }
        ++pos_;
        return true;
    }

    qsizetype position() const { return pos_; }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

    void skipSpaceAndComments() {
        while (pos_ < data_.size()) {
            if (isSpace(data_[pos_])) {
                ++pos_;
            } else if (data_[pos_] == '#') {
                while (pos_ < data_.size() && data_[pos_] != '\n') {
                    ++pos_;
                }
            } else {
                break;
            }
        }
    }

    // Held by reference, so the byte array must outlive the cursor.
    const QByteArray& data_;
    qsizetype pos_ = 0;
};

DecodeResult Failure(const char* reason) {
    DecodeResult result;
    result.error = QString::fromLatin1(reason);
    return result;
}

} // namespace

DecodeResult DecodePpm(const QByteArray& data) {
    HeaderCursor cursor(data);
    int width = 0;
    int height = 0;
    int maxval = 0;
    if (!cursor.literal("P6")) {
        return Failure("not a binary PPM file");
    }
    if (!cursor.number(width) || !cursor.number(height) || !cursor.number(maxval) || !cursor.endOfHeader()) {
        return Failure("bad PPM header");
    }
    if (maxval != 255) {
        return Failure("only PPM files with maxval 255 are read");
    }
    // Widened before multiplying: 99999 × 99999 is within what number() accepts but overflows a
    // 32-bit int.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxDecodePixels) {
        return Failure("bad PPM size");
    }
    const qsizetype bytes = static_cast<qsizetype>(width) * height * 3;
    // A 2 × 2 picture needs 12 bytes here; extra bytes after the pixels are ignored.
    if (data.size() - cursor.position() < bytes) {
        return Failure("PPM data cut short");
    }
    DecodeResult result;
    result.picture = RgbPicture(width, height);
    // One copy is enough because the constructor sets stride to exactly 3 × width.
    std::memcpy(result.picture.pixels.data(), data.constData() + cursor.position(), static_cast<std::size_t>(bytes));
    return result;
}

QByteArray EncodePpm(const RgbPicture& picture) {
    QByteArray out =
        QByteArray("P6\n") + QByteArray::number(picture.width) + ' ' + QByteArray::number(picture.height) + "\n255\n";
    const qsizetype header = out.size();
    const qsizetype rowBytes = 3 * static_cast<qsizetype>(picture.width);
    out.resize(header + rowBytes * picture.height);
    // Copied row by row because stride may exceed 3 × width, while the file holds no padding.
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(out.data() + header + rowBytes * y, picture.row(y), static_cast<std::size_t>(rowBytes));
    }
    return out;
}

DecodeResult DecodePictureFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        DecodeResult result;
        result.error = file.errorString();
        return result;
    }
    const QByteArray data = file.readAll();
    if (data.startsWith("P6")) {
        return DecodePpm(data);
    }
    // Whatever lacks the P6 mark lands here, even an empty file.
    return DecodeJpeg(data);
}

} // namespace vexa
