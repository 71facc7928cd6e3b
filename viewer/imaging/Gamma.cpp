#include "viewer/imaging/Gamma.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VEXA_GAMMA_X86 1
#endif

namespace vexa {
namespace {

// `in` and `out` may be the same bytes.
void MapBytesPlain(const std::uint8_t* in, std::uint8_t* out, std::size_t n, const GammaTable& table) {
    std::size_t x = 0;
    // Eight bytes per step through a register, so the loads need not wait for the stores.
    for (; x + 8 <= n; x += 8) {
        std::uint64_t word;
        std::memcpy(&word, in + x, 8);
        std::uint64_t mapped = 0;
        for (int b = 0; b < 8; ++b) {
            mapped |= static_cast<std::uint64_t>(table[(word >> (8 * b)) & 0xFF]) << (8 * b);
        }
        std::memcpy(out + x, &mapped, 8);
    }
    for (; x < n; ++x) {
        out[x] = table[in[x]];
    }
}

#if defined(VEXA_GAMMA_X86)

bool CpuHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Only this function is built for AVX2; it runs only after CpuHasAvx2. The table is split into
// sixteen 16-byte slices, looked up with byte shuffles: a shuffle yields 0 where the index byte
// has its top bit set. Within each half of the table (values below 128, values from 128), the
// index steps down by 16 per slice, so a byte whose high nibble is j sees slices 0..j of its half
// and zeros after; storing each slice as the XOR with the slice before it makes those lookups
// XOR back to slice j itself. The byte's own top bit then picks the half.
__attribute__((target("avx2"))) void MapBytesAvx2(const std::uint8_t* in, std::uint8_t* out, std::size_t n,
                                                  const GammaTable& table) {
    __m256i lowDelta[8];
    __m256i highDelta[8];
    __m128i lowBefore = _mm_setzero_si128();
    __m128i highBefore = _mm_setzero_si128();
    for (int k = 0; k < 8; ++k) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&table[16 * k]));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&table[128 + 16 * k]));
        lowDelta[k] = _mm256_broadcastsi128_si256(_mm_xor_si128(low, lowBefore));
        highDelta[k] = _mm256_broadcastsi128_si256(_mm_xor_si128(high, highBefore));
        lowBefore = low;
        highBefore = high;
    }
    const __m256i step = _mm256_set1_epi8(16);
    const __m256i topBit = _mm256_set1_epi8(static_cast<char>(0x80));
    std::size_t x = 0;
    for (; x + 32 <= n; x += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
        __m256i lowIndex = v;
        __m256i highIndex = _mm256_xor_si256(v, topBit);
        __m256i low = _mm256_shuffle_epi8(lowDelta[0], lowIndex);
        __m256i high = _mm256_shuffle_epi8(highDelta[0], highIndex);
        for (int k = 1; k < 8; ++k) {
            lowIndex = _mm256_sub_epi8(lowIndex, step);
            highIndex = _mm256_sub_epi8(highIndex, step);
            low = _mm256_xor_si256(low, _mm256_shuffle_epi8(lowDelta[k], lowIndex));
            high = _mm256_xor_si256(high, _mm256_shuffle_epi8(highDelta[k], highIndex));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_blendv_epi8(low, high, v));
    }
    MapBytesPlain(in + x, out + x, n - x, table);
}

#else

bool CpuHasAvx2() {
    return false;
}

void MapBytesAvx2(const std::uint8_t* in, std::uint8_t* out, std::size_t n, const GammaTable& table) {
    MapBytesPlain(in, out, n, table);
}

#endif

void MapBytes(GammaKernel kernel, const std::uint8_t* in, std::uint8_t* out, std::size_t n, const GammaTable& table) {
    if (kernel != GammaKernel::Plain && CpuHasAvx2()) {
        MapBytesAvx2(in, out, n, table);
    } else {
        MapBytesPlain(in, out, n, table);
    }
}

// Rows without padding are one run of bytes, so narrow pictures keep the vector loop busy.
void MapPicture(GammaKernel kernel, const RgbPicture& source, RgbPicture& destination, const GammaTable& table) {
    if (source.empty()) {
        return;
    }
    const std::size_t bytes = 3 * static_cast<std::size_t>(source.width);
    if (source.stride == static_cast<int>(bytes) && destination.stride == static_cast<int>(bytes)) {
        MapBytes(kernel, source.row(0), destination.row(0), bytes * static_cast<std::size_t>(source.height), table);
        return;
    }
    for (int y = 0; y < source.height; ++y) {
        MapBytes(kernel, source.row(y), destination.row(y), bytes, table);
    }
}

} // namespace

GammaTable MakeGammaTable(int position) {
    position = std::clamp(position, kGammaMin, kGammaMax);
    const double e = 1.0 / (position * 0.01);
    GammaTable table{};
    for (int v = 0; v < 256; ++v) {
        const double value = std::nearbyint(255.0 * std::pow(v / 255.0, e));
        table[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
    }
    return table;
}

bool GammaKernelAvailable(GammaKernel kernel) {
    return kernel != GammaKernel::Avx2 || CpuHasAvx2();
}

void ApplyGammaTableWith(GammaKernel kernel, RgbPicture& picture, const GammaTable& table) {
    MapPicture(kernel, picture, picture, table);
}

void ApplyGammaTable(RgbPicture& picture, const GammaTable& table) {
    ApplyGammaTableWith(GammaKernel::Auto, picture, table);
}

void ApplyGammaTable(ScreenPicture& picture, const GammaTable& table) {
    if (picture.empty()) {
        return;
    }
    // One run over every byte: the pad byte is 0xff, which a gamma curve keeps.
    MapBytes(GammaKernel::Auto, picture.row(0), picture.row(0), picture.byteCount(), table);
    if (table[0xff] == 0xff) {
        return;
    }
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* p = picture.row(y) + ScreenLayout::kPad;
        for (int x = 0; x < picture.width; ++x, p += 4) {
            *p = 0xff;
        }
    }
}

void MapGammaTableWith(GammaKernel kernel, const RgbPicture& source, RgbPicture& destination, const GammaTable& table) {
    if (destination.width != source.width || destination.height != source.height) {
        destination = RgbPicture(source.width, source.height);
    }
    MapPicture(kernel, source, destination, table);
}

void ApplyGammaInto(const RgbPicture& picture, int position, RgbPicture& adjusted) {
    MapGammaTableWith(GammaKernel::Auto, picture, adjusted, MakeGammaTable(position));
}

RgbPicture ApplyGamma(const RgbPicture& picture, int position) {
    RgbPicture adjusted;
    ApplyGammaInto(picture, position, adjusted);
    return adjusted;
}

QString GammaText(int position) {
    return QString::number(position * 0.01, 'f', 2);
}

} // namespace vexa
