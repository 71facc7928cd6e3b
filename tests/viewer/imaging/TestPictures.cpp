#include "tests/viewer/imaging/TestPictures.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <random>
#include <vector>

namespace vexa::test {

RgbPicture TexturedPicture(int width, int height, std::uint32_t seed) {
    RgbPicture p(width, height);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = p.row(y);
        for (int x = 0; x < width; ++x) {
            const int edge = (x * 7 / std::max(width, 1) + y * 5 / std::max(height, 1)) % 2 ? 60 : 0;
            const int grain = static_cast<int>(random() % 24);
            row[3 * x] = static_cast<std::uint8_t>((x * 255 / std::max(width, 1) + edge + grain) % 256);
            row[3 * x + 1] = static_cast<std::uint8_t>((y * 255 / std::max(height, 1) + grain * 2) % 256);
            row[3 * x + 2] = static_cast<std::uint8_t>(((x ^ y) * 3 + edge * 2 + grain) % 256);
        }
    }
    return p;
}

RgbPicture NoisePicture(int width, int height, std::uint32_t seed) {
    RgbPicture p(width, height);
    std::mt19937 random(seed);
    for (auto& v : p.pixels) {
        v = static_cast<std::uint8_t>(random() & 0xFF);
    }
    return p;
}

QByteArray MakeJpeg(JpegKind kind, int width, int height) {
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    switch (kind) {
    case JpegKind::Grayscale:
        info.input_components = 1;
        info.in_color_space = JCS_GRAYSCALE;
        break;
    case JpegKind::Cmyk:
        info.input_components = 4;
        info.in_color_space = JCS_CMYK;
        break;
    default:
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        break;
    }
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (kind == JpegKind::Progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    const RgbPicture source = TexturedPicture(width, height);
    std::vector<unsigned char> line(static_cast<std::size_t>(width) * 4);
    while (info.next_scanline < info.image_height) {
        const std::uint8_t* in = source.row(static_cast<int>(info.next_scanline));
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < info.input_components; ++c) {
                line[static_cast<std::size_t>(x * info.input_components + c)] = in[3 * x + (c % 3)];
            }
        }
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray out(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return out;
}

qsizetype ScanDataOffset(const QByteArray& jpeg) {
    const qsizetype sos = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    if (sos < 0 || sos + 4 > jpeg.size()) {
        return -1;
    }
    const int length = (static_cast<unsigned char>(jpeg[sos + 2]) << 8) | static_cast<unsigned char>(jpeg[sos + 3]);
    return sos + 2 + length;
}

std::vector<NamedJpeg> DamagedJpegs() {
    const QByteArray good = MakeJpeg(JpegKind::Rgb, 640, 480);
    const qsizetype scan = ScanDataOffset(good);
    const QByteArray end("\xFF\xD9", 2);
    QByteArray flipped = good;
    // The first bit of the scan data starts the first Huffman code: every code after it is
    // read out of step.
    flipped[scan] = static_cast<char>(flipped[scan] ^ 0x80);
    return {
        {"headers and end marker, no scan data", good.left(scan) + end},
        {"cut at half and closed", good.left(scan + (good.size() - scan) / 2) + end},
        {"one bit flipped in the scan data", flipped},
    };
}

QByteArray JpegWithManyScans(int width, int height, int extraScans) {
    const QByteArray base = MakeJpeg(JpegKind::Progressive, width, height);
    const qsizetype sof = base.indexOf(QByteArray("\xFF\xC2", 2));
    const char firstComponent = base[sof + 10];
    // An AC table with the one code "0" for an end-of-band run of 2^13 + 13 more bits.
    QByteArray extra("\xFF\xC4\x00\x14\x10\x01", 6);
    extra += QByteArray(15, '\0');
    extra += '\xD0';
    // Blocks of the first component; the run covers exactly them.
    const int blocks = ((width + 7) / 8) * ((height + 7) / 8);
    const int run = blocks - 8192; // 0..8191 for pictures of 8192..16383 blocks
    // Bits: "0", then the 13 run bits, then 1s up to the byte end.
    const unsigned bits = (static_cast<unsigned>(run) << 2) | 0x3u;
    QByteArray scan("\xFF\xDA\x00\x08\x01", 5);
    scan += firstComponent;
    scan += QByteArray("\x00\x01\x3F\x00", 4);
    scan += static_cast<char>((bits >> 8) & 0xFF);
    scan += static_cast<char>(bits & 0xFF);
    for (int i = 0; i < extraScans; ++i) {
        extra += scan;
    }
    return base.left(base.size() - 2) + extra + base.right(2);
}

bool PadsAreOpaque(const ScreenPicture& p) {
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.row(y)[4 * x + ScreenLayout::kPad] != 0xff) {
                return false;
            }
        }
    }
    return true;
}

} // namespace vexa::test
