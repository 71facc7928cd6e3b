/*
 * Finds the orientation in a JPEG's Exif block and rearranges pixels to match it.
 * ReadExifOrientation walks the marker segments up to the first Exif one and hands its TIFF block
 * to OrientationFromTiff, which reads through TiffReader so that offsets taken from the data stay
 * inside the block. The two OrientPicture overloads share OrientPixels and differ only in bytes
 * per pixel and in how the result is allocated. Nothing is kept between calls.
 */
#include "viewer/imaging/ExifOrientation.h"

#include <cstdint>
#include <cstring>
#include <functional>

namespace vexa {
namespace {

constexpr int kUpright = 1;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;

// Bounds-checked reads from the TIFF block in either byte order.
class TiffReader {
public:
    TiffReader(const std::uint8_t* data, std::size_t size, bool bigEndian)
        : data_(data), size_(size), bigEndian_(bigEndian) {}

    bool U16(std::size_t at, std::uint16_t& out) const {
        // Testing `at` first keeps the unsigned subtraction from wrapping: in a block of 10 bytes,
        // at 9 leaves 1 and fails, and at 11 never reaches the subtraction.
        if (at > size_ || size_ - at < 2) {
            return false;
        }
        out = bigEndian_ ? static_cast<std::uint16_t>(data_[at] << 8 | data_[at + 1])
                         : static_cast<std::uint16_t>(data_[at + 1] << 8 | data_[at]);
        return true;
    }
    bool U32(std::size_t at, std::uint32_t& out) const {
        std::uint16_t a = 0;
        std::uint16_t b = 0;
        if (!U16(at, a) || !U16(at + 2, b)) {
            return false;
        }
        // The halves are already in the right byte order, but which one is high still depends on
        // it: little-endian 08 00 00 00 gives a = 8, b = 0 and so 8.
        out = bigEndian_ ? (std::uint32_t{a} << 16 | b) : (std::uint32_t{b} << 16 | a);
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    bool bigEndian_;
};

int OrientationFromTiff(const std::uint8_t* tiff, std::size_t size) {
    if (size < 8) {
        return kUpright;
    }
    bool bigEndian = false;
    if (std::memcmp(tiff, "II*\0", 4) == 0) {
        bigEndian = false;
    } else if (std::memcmp(tiff, "MM\0*", 4) == 0) {
        bigEndian = true;
    } else {
        return kUpright;
    }
    const TiffReader reader(tiff, size, bigEndian);
    std::uint32_t ifd = 0;
    std::uint16_t count = 0;
    // The directory's offset counts from the start of the TIFF block and may hold any 32-bit
    // value; reading the entry count there also rejects an offset beyond the block.
    if (!reader.U32(4, ifd) || !reader.U16(ifd, count)) {
        return kUpright;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        // Two bytes of count come first, then 12 bytes an entry: with the directory at 8, entry 1
        // starts at 8 + 2 + 12 = 22.
        const std::size_t entry = std::size_t{ifd} + 2 + std::size_t{i} * 12;
        std::uint16_t tag = 0;
        std::uint16_t type = 0;
        std::uint32_t values = 0;
        std::uint16_t value = 0;
        // A claimed count larger than the block ends here, at the first entry that does not fit.
        if (!reader.U16(entry, tag) || !reader.U16(entry + 2, type) || !reader.U32(entry + 4, values) ||
            !reader.U16(entry + 8, value)) {
            return kUpright;
        }
        if (tag == kOrientationTag) {
            // A single short sits in the first two bytes of the value field in either byte order,
            // so the 16-bit read at entry + 8 suffices. The first orientation entry decides, even
            // when its value is unusable.
            return type == kTypeShort && values == 1 && value >= 1 && value <= 8 ? value : kUpright;
        }
    }
    return kUpright;
}

} // namespace

int ReadExifOrientation(const QByteArray& jpeg) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(jpeg.constData());
    const std::size_t size = static_cast<std::size_t>(jpeg.size());
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) {
        return kUpright;
    }
    std::size_t pos = 2;
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF) {
            return kUpright;
        }
        const std::uint8_t marker = data[pos + 1];
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) { // scan or end: no metadata after this
            return kUpright;
        }
        // Segment lengths are big-endian whatever the TIFF block uses, and count their own two
        // bytes but not the marker. The loop condition keeps size - pos - 2 from wrapping.
        const std::size_t length = std::size_t{data[pos + 2]} << 8 | data[pos + 3];
        if (length < 2 || length > size - pos - 2) {
            return kUpright;
        }
        const std::uint8_t* body = data + pos + 4;
        const std::size_t bodySize = length - 2;
        if (marker == 0xE1 && bodySize >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0) {
            return OrientationFromTiff(body + 6, bodySize - 6);
        }
        // Two marker bytes plus the length: a segment at 2 with length 16 puts the next marker at
        // 20.
        pos += 2 + length;
    }
    return kUpright;
}

namespace {

// out (ow × oh) from the picture of w × h, `size` bytes a pixel.
void OrientPixels(int orientation, int w, int h, int size, const std::function<const std::uint8_t*(int)>& in,
                  const std::function<std::uint8_t*(int)>& out, int ow, int oh) {
    // The loops run over the result and look up the source pixel for each place, so every result
    // pixel is written exactly once.
    for (int y = 0; y < oh; ++y) {
        std::uint8_t* dst = out(y);
        for (int x = 0; x < ow; ++x) {
            int sx = x;
            int sy = y;
            switch (orientation) {
            case 2:
                sx = w - 1 - x;
                break;
            case 3:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            case 4:
                sy = h - 1 - y;
                break;
            case 5:
                sx = y;
                sy = x;
                break;
            case 6:
                // A 4 × 3 picture becomes 3 × 4: result (0, 0) takes source (0, 2), so the bottom
                // left corner moves to the top left, a clockwise quarter turn.
                sx = y;
                sy = h - 1 - x;
                break;
            case 7:
                sx = w - 1 - y;
                sy = h - 1 - x;
                break;
            case 8:
                sx = w - 1 - y;
                sy = x;
                break;
            default:
                break;
            }
            std::memcpy(dst + size * x, in(sy) + size * sx, static_cast<std::size_t>(size));
        }
    }
}

} // namespace

RgbPicture OrientPicture(const RgbPicture& picture, int orientation) {
    if (orientation < 2 || orientation > 8 || picture.empty()) {
        return picture;
    }
    // Must match the cases in OrientPixels that exchange x and y; otherwise its source coordinates
    // would leave the picture.
    const bool swaps = orientation >= 5;
    RgbPicture out(swaps ? picture.height : picture.width, swaps ? picture.width : picture.height);
    OrientPixels(
        orientation, picture.width, picture.height, 3, [&](int y) { return picture.row(y); },
        [&](int y) { return out.row(y); }, out.width, out.height);
    return out;
}

ScreenPicture OrientPicture(const ScreenPicture& picture, int orientation) {
    if (orientation < 2 || orientation > 8 || picture.empty()) {
        return picture.Copy();
    }
    const bool swaps = orientation >= 5;
    ScreenPicture out =
        ScreenPicture::ToOverwrite(swaps ? picture.height : picture.width, swaps ? picture.width : picture.height);
    // Four bytes a pixel carry the pad byte along with the colours, so the whole of each result
    // pixel comes from the source.
    OrientPixels(
        orientation, picture.width, picture.height, 4, [&](int y) { return picture.row(y); },
        [&](int y) { return out.row(y); }, out.width, out.height);
    return out;
}

} // namespace vexa
