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

} // namespace vexa::test
