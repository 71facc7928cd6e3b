// Only the functions marked VEXA_AVX2 are compiled for AVX2 (and only that: no FMA, so every
// product is rounded before it is added). The rest of this file, and every inline function it
// takes from headers, stays plain code, so the linker can never pick an AVX2 copy of a shared
// inline function for a processor without it. Lanes hold independent sums; each sum adds the
// same terms in the same order as the plain passes, so the bytes are identical.
#include "viewer/imaging/ScaleKernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define VEXA_AVX2 __attribute__((target("avx2")))

#include <cstring>

namespace vexa::scale {
namespace {

constexpr int kLanes = 8;

// dst[b * 8 + l] = rows[l][offset + b] for b in 0..15.
VEXA_AVX2 inline void Transpose8x16(const std::uint8_t* const* rows, int offset, std::uint8_t* dst) {
    __m128i a[8];
    for (int l = 0; l < 8; ++l) {
        a[l] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[l] + offset));
    }
    const __m128i t0 = _mm_unpacklo_epi8(a[0], a[1]);
    const __m128i t1 = _mm_unpackhi_epi8(a[0], a[1]);
    const __m128i t2 = _mm_unpacklo_epi8(a[2], a[3]);
    const __m128i t3 = _mm_unpackhi_epi8(a[2], a[3]);
    const __m128i t4 = _mm_unpacklo_epi8(a[4], a[5]);
    const __m128i t5 = _mm_unpackhi_epi8(a[4], a[5]);
    const __m128i t6 = _mm_unpacklo_epi8(a[6], a[7]);
    const __m128i t7 = _mm_unpackhi_epi8(a[6], a[7]);
    const __m128i u0 = _mm_unpacklo_epi16(t0, t2);
    const __m128i u1 = _mm_unpackhi_epi16(t0, t2);
    const __m128i u2 = _mm_unpacklo_epi16(t1, t3);
    const __m128i u3 = _mm_unpackhi_epi16(t1, t3);
    const __m128i u4 = _mm_unpacklo_epi16(t4, t6);
    const __m128i u5 = _mm_unpackhi_epi16(t4, t6);
    const __m128i u6 = _mm_unpacklo_epi16(t5, t7);
    const __m128i u7 = _mm_unpackhi_epi16(t5, t7);
    __m128i* out = reinterpret_cast<__m128i*>(dst);
    _mm_storeu_si128(out + 0, _mm_unpacklo_epi32(u0, u4));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi32(u0, u4));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi32(u1, u5));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi32(u1, u5));
    _mm_storeu_si128(out + 4, _mm_unpacklo_epi32(u2, u6));
    _mm_storeu_si128(out + 5, _mm_unpackhi_epi32(u2, u6));
    _mm_storeu_si128(out + 6, _mm_unpacklo_epi32(u3, u7));
    _mm_storeu_si128(out + 7, _mm_unpackhi_epi32(u3, u7));
}

// rows[l][offset + b] = src[b * 8 + l] for b in 0..15.
VEXA_AVX2 inline void Transpose16x8(const std::uint8_t* src, std::uint8_t* const* rows, int offset) {
    const __m128i pair = _mm_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
    __m128i w[8];
    for (int m = 0; m < 8; ++m) {
        w[m] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16 * m)), pair);
    }
    const __m128i p0 = _mm_unpacklo_epi16(w[0], w[1]);
    const __m128i p1 = _mm_unpackhi_epi16(w[0], w[1]);
    const __m128i p2 = _mm_unpacklo_epi16(w[2], w[3]);
    const __m128i p3 = _mm_unpackhi_epi16(w[2], w[3]);
    const __m128i p4 = _mm_unpacklo_epi16(w[4], w[5]);
    const __m128i p5 = _mm_unpackhi_epi16(w[4], w[5]);
    const __m128i p6 = _mm_unpacklo_epi16(w[6], w[7]);
    const __m128i p7 = _mm_unpackhi_epi16(w[6], w[7]);
    const __m128i q0 = _mm_unpacklo_epi32(p0, p2);
    const __m128i q1 = _mm_unpackhi_epi32(p0, p2);
    const __m128i q2 = _mm_unpacklo_epi32(p1, p3);
    const __m128i q3 = _mm_unpackhi_epi32(p1, p3);
    const __m128i q4 = _mm_unpacklo_epi32(p4, p6);
    const __m128i q5 = _mm_unpackhi_epi32(p4, p6);
    const __m128i q6 = _mm_unpacklo_epi32(p5, p7);
    const __m128i q7 = _mm_unpackhi_epi32(p5, p7);
    const __m128i r[8] = {
        _mm_unpacklo_epi64(q0, q4), _mm_unpackhi_epi64(q0, q4), _mm_unpacklo_epi64(q1, q5), _mm_unpackhi_epi64(q1, q5),
        _mm_unpacklo_epi64(q2, q6), _mm_unpackhi_epi64(q2, q6), _mm_unpacklo_epi64(q3, q7), _mm_unpackhi_epi64(q3, q7),
    };
    for (int l = 0; l < 8; ++l) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[l] + offset), r[l]);
    }
}

VEXA_AVX2 inline __m256 LoadBytes8(const std::uint8_t* p) {
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

// Clamp to 0..255, then round to nearest even (the processor's default rounding).
VEXA_AVX2 inline __m256i ToInts(__m256 sum) {
    return _mm256_cvtps_epi32(_mm256_min_ps(_mm256_max_ps(sum, _mm256_setzero_ps()), _mm256_set1_ps(255.0f)));
}

// Four vectors of eight byte values each, in order, as 32 bytes.
VEXA_AVX2 inline __m256i PackBytes(__m256i a, __m256i b, __m256i c, __m256i d) {
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
    return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// The two layouts the horizontal pass writes: where a pixel's colours lie and what fills the
// rest of the 32 bytes stored per destination column.
struct RgbColumns {
    static constexpr int kBytes = 3;
    static constexpr int kRed = 0;
    static constexpr int kGreen = 1;
    static constexpr int kBlue = 2;
    // 24 bytes matter; the last 8 run into the next column's (or the room left at the end).
    VEXA_AVX2 static __m256i Pack(__m256i r, __m256i g, __m256i b) { return PackBytes(r, g, b, b); }
    static void PlainRow(const std::uint8_t* in, std::uint8_t* out, const Contributions& columns) {
        HorizontalRowPlain(in, out, columns);
    }
};

struct ScreenColumns {
    static constexpr int kBytes = 4;
    static constexpr int kRed = ScreenLayout::kRed;
    static constexpr int kGreen = ScreenLayout::kGreen;
    static constexpr int kBlue = ScreenLayout::kBlue;
    VEXA_AVX2 static __m256i Pack(__m256i r, __m256i g, __m256i b) {
        __m256i bytes[4];
        bytes[ScreenLayout::kRed] = r;
        bytes[ScreenLayout::kGreen] = g;
        bytes[ScreenLayout::kBlue] = b;
        bytes[ScreenLayout::kPad] = _mm256_set1_epi32(255);
        return PackBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    static void PlainRow(const std::uint8_t* in, std::uint8_t* out, const Contributions& columns) {
        HorizontalRowPlain(in, out, columns, ScreenLayout{});
    }
};

// Eight source rows at a time are transposed so that the eight values of one byte position lie
// side by side; every destination column then shares one index and weight across the lanes.
// Pads of the screen layout are neither read nor summed; the work picture's are opaque.
template <class Columns, class Picture>
VEXA_AVX2 void HorizontalBytesAvx2(const Picture& source, Picture& work, const Contributions& columns) {
    constexpr int kPixel = Columns::kBytes * kLanes;
    const int inBytes = Columns::kBytes * source.width;
    const int outBytes = Columns::kBytes * work.width;
    std::vector<std::uint8_t> across(static_cast<std::size_t>(inBytes) * kLanes);
    // Room for the last 32-byte store of a column.
    std::vector<std::uint8_t> sums(static_cast<std::size_t>(outBytes) * kLanes + 32 - kPixel);
    int y = 0;
    for (; y + kLanes <= source.height; y += kLanes) {
        const std::uint8_t* in[kLanes];
        std::uint8_t* out[kLanes];
        for (int l = 0; l < kLanes; ++l) {
            in[l] = source.row(y + l);
            out[l] = work.row(y + l);
        }
        int b = 0;
        for (; b + 16 <= inBytes; b += 16) {
            Transpose8x16(in, b, across.data() + b * kLanes);
        }
        for (; b < inBytes; ++b) {
            for (int l = 0; l < kLanes; ++l) {
                across[b * kLanes + l] = in[l][b];
            }
        }
        for (int i = 0; i < columns.count; ++i) {
            __m256 r = _mm256_setzero_ps();
            __m256 g = _mm256_setzero_ps();
            __m256 bl = _mm256_setzero_ps();
            for (int k = columns.first[i]; k < columns.first[i + 1]; ++k) {
                const std::uint8_t* p = across.data() + kPixel * columns.index[k];
                const __m256 w = _mm256_set1_ps(columns.weight[k]);
                r = _mm256_add_ps(r, _mm256_mul_ps(w, LoadBytes8(p + kLanes * Columns::kRed)));
                g = _mm256_add_ps(g, _mm256_mul_ps(w, LoadBytes8(p + kLanes * Columns::kGreen)));
                bl = _mm256_add_ps(bl, _mm256_mul_ps(w, LoadBytes8(p + kLanes * Columns::kBlue)));
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums.data() + kPixel * i),
                                Columns::Pack(ToInts(r), ToInts(g), ToInts(bl)));
        }
        b = 0;
        for (; b + 16 <= outBytes; b += 16) {
            Transpose16x8(sums.data() + b * kLanes, out, b);
        }
        for (; b < outBytes; ++b) {
            for (int l = 0; l < kLanes; ++l) {
                out[l][b] = sums[b * kLanes + l];
            }
        }
    }
    for (; y < source.height; ++y) {
        Columns::PlainRow(source.row(y), work.row(y), columns);
    }
}

} // namespace

VEXA_AVX2 void HorizontalPassAvx2(const RgbPicture& source, RgbPicture& work, const Contributions& columns) {
    HorizontalBytesAvx2<RgbColumns>(source, work, columns);
}

VEXA_AVX2 void HorizontalPassAvx2(const ScreenPicture& source, ScreenPicture& work, const Contributions& columns) {
    HorizontalBytesAvx2<ScreenColumns>(source, work, columns);
}

namespace {

// One destination row at a time, 32 bytes across; all lanes share the row's list. In the screen
// layout every byte is summed alike and the pads are then made opaque (`pads` has 0xff there).
template <class Picture>
VEXA_AVX2 void VerticalBytesAvx2(const Picture& work, Picture& destination, const Contributions& rows,
                                 int bytesPerPixel) {
    const int bytes = bytesPerPixel * work.width;
    const bool screen = bytesPerPixel == 4;
    const __m256i pads =
        screen ? _mm256_set1_epi32(static_cast<int>(0xffu << (8 * ScreenLayout::kPad))) : _mm256_setzero_si256();
    for (int i = 0; i < rows.count; ++i) {
        std::uint8_t* out = destination.row(i);
        const int first = rows.first[i];
        const int last = rows.first[i + 1];
        int x = 0;
        for (; x + 32 <= bytes; x += 32) {
            __m256 a0 = _mm256_setzero_ps();
            __m256 a1 = _mm256_setzero_ps();
            __m256 a2 = _mm256_setzero_ps();
            __m256 a3 = _mm256_setzero_ps();
            for (int k = first; k < last; ++k) {
                const std::uint8_t* p = work.row(rows.index[k]) + x;
                const __m256 w = _mm256_set1_ps(rows.weight[k]);
                a0 = _mm256_add_ps(a0, _mm256_mul_ps(w, LoadBytes8(p)));
                a1 = _mm256_add_ps(a1, _mm256_mul_ps(w, LoadBytes8(p + 8)));
                a2 = _mm256_add_ps(a2, _mm256_mul_ps(w, LoadBytes8(p + 16)));
                a3 = _mm256_add_ps(a3, _mm256_mul_ps(w, LoadBytes8(p + 24)));
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                                _mm256_or_si256(PackBytes(ToInts(a0), ToInts(a1), ToInts(a2), ToInts(a3)), pads));
        }
        for (; x < bytes; ++x) {
            float sum = 0.0f;
            for (int k = first; k < last; ++k) {
                sum += rows.weight[k] * static_cast<float>(work.row(rows.index[k])[x]);
            }
            out[x] = screen && x % 4 == ScreenLayout::kPad ? 0xff : ToByte(sum);
        }
    }
}

} // namespace

VEXA_AVX2 void VerticalPassAvx2(const RgbPicture& work, RgbPicture& destination, const Contributions& rows) {
    VerticalBytesAvx2(work, destination, rows, 3);
}

VEXA_AVX2 void VerticalPassAvx2(const ScreenPicture& work, ScreenPicture& destination, const Contributions& rows) {
    VerticalBytesAvx2(work, destination, rows, 4);
}

} // namespace vexa::scale

#else

namespace vexa::scale {

// Without AVX2 code generation the plain passes stand in; CpuHasAvx2 decides nothing then.
void HorizontalPassAvx2(const RgbPicture& source, RgbPicture& work, const Contributions& columns) {
    HorizontalPassPlain(source, work, columns);
}

void VerticalPassAvx2(const RgbPicture& work, RgbPicture& destination, const Contributions& rows) {
    VerticalPassPlain(work, destination, rows);
}

void HorizontalPassAvx2(const ScreenPicture& source, ScreenPicture& work, const Contributions& columns) {
    HorizontalPassPlain(source, work, columns);
}

void VerticalPassAvx2(const ScreenPicture& work, ScreenPicture& destination, const Contributions& rows) {
    VerticalPassPlain(work, destination, rows);
}

} // namespace vexa::scale

#endif
