// Only the functions marked VEXA_AVX2 are compiled for AVX2 (and only that: no FMA, so every
// product is rounded before it is added). The rest of this file, and every inline function it
// takes from headers, stays plain code, so the linker can never pick an AVX2 copy of a shared
// inline function for a processor without it. Lanes hold independent sums; each sum adds the
// same terms in the same order as the plain passes, so the bytes are identical.
#include "viewer/imaging/ScaleKernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define VEXA_AVX2 __attribute__((target("avx2")))

#include <algorithm>
#include <cstdint>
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

// Rounded to nearest even (the processor's default rounding) after capping at 255; PackBytes'
// saturation then takes every negative value to 0, so the bytes are those of clamping first.
VEXA_AVX2 inline __m256i ToInts(__m256 sum) {
    return _mm256_cvtps_epi32(_mm256_min_ps(sum, _mm256_set1_ps(255.0f)));
}

// Four vectors of eight values each, in order, as 32 bytes, saturated to 0..255.
VEXA_AVX2 inline __m256i PackBytes(__m256i a, __m256i b, __m256i c, __m256i d) {
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
    return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// Where a source pixel's colours lie. Between the passes every layout keeps three bytes a pixel,
// its colours in the order they lie in the source (`Rank`); the screen layout's pad is neither
// read nor summed and is made opaque on the way out.
struct RgbBytes {
    static constexpr int kBytes = 3;
    static constexpr int kPad = -1;
    static constexpr int Rank(int q) { return q; }
};

struct ScreenBytes {
    static constexpr int kBytes = 4;
    static constexpr int kPad = ScreenLayout::kPad;
    static constexpr int Rank(int q) { return q < kPad ? q : q - 1; }
};

constexpr int RoundUp(int n, int to) {
    return (n + to - 1) / to * to;
}

// Destination columns summed side by side in the pass across: four columns of three colours keep
// twelve independent sums going, so the adds do not wait on one another.
constexpr int kGroup = 4;
// Floats of a row summed in registers at once in the pass down.
constexpr int kStrip = 64;
static_assert(kStrip == 8 * kLanes, "Down picks its last strip among eight vector counts");

// The column lists by groups of kGroup columns, tap by tap. Columns are grouped with others of
// as many taps (in column order within that), so that few taps are padding: each group has as
// many taps as its longest list, and a shorter list is padded at its end with weight 0 on its
// last pixel (adding 0 × a byte, +0, leaves every sum as it was), so every column still adds its
// terms in order. The slots after the last column sum nothing into column `count`, a spare one.
struct ColumnGroups {
    int groups = 0;
    std::vector<int> column;   // per group and slot: the destination column it sums
    std::vector<int> first;    // group g's taps: first[g] .. first[g + 1] - 1
    std::vector<int> offset;   // per tap and slot: the pixel's place in the transposed floats
    std::vector<float> weight; // per tap and slot
};

ColumnGroups GroupColumns(const Contributions& columns) {
    ColumnGroups t;
    t.groups = (columns.count + kGroup - 1) / kGroup;
    t.column.resize(static_cast<std::size_t>(t.groups) * kGroup, columns.count);
    std::vector<int> order(static_cast<std::size_t>(columns.count));
    for (int i = 0; i < columns.count; ++i) {
        order[static_cast<std::size_t>(i)] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return columns.size(a) < columns.size(b); });
    std::copy(order.begin(), order.end(), t.column.begin());
    t.first.push_back(0);
    for (int g = 0; g < t.groups; ++g) {
        const int* slots = t.column.data() + static_cast<std::size_t>(g) * kGroup;
        int taps = 0;
        for (int c = 0; c < kGroup; ++c) {
            taps = std::max(taps, slots[c] < columns.count ? columns.size(slots[c]) : 0);
        }
        for (int k = 0; k < taps; ++k) {
            for (int c = 0; c < kGroup; ++c) {
                const int i = slots[c];
                const int size = i < columns.count ? columns.size(i) : 0;
                const int entry = size > 0 ? columns.first[i] + std::min(k, size - 1) : -1;
                t.offset.push_back(entry >= 0 ? 3 * kLanes * columns.index[entry] : 0);
                t.weight.push_back(entry >= 0 && k < size ? columns.weight[entry] : 0.0f);
            }
        }
        t.first.push_back(t.first.back() + taps);
    }
    return t;
}

// Zeroed floats whose start is on a cache line, so that no 32-byte load of an aligned vector of
// them spans two lines.
class LineFloats {
public:
    explicit LineFloats(std::size_t count) : floats_(count + kSlack) {}
    float* data() {
        const auto at = reinterpret_cast<std::uintptr_t>(floats_.data());
        return floats_.data() + (kLine - at % kLine) % kLine / sizeof(float);
    }

private:
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kSlack = kLine / sizeof(float);
    std::vector<float> floats_;
};

// The widest range of source indices one list reaches.
int IndexSpan(const Contributions& list) {
    int span = 1;
    for (int i = 0; i < list.count; ++i) {
        const auto begin = list.index.begin() + list.first[i];
        const auto end = list.index.begin() + list.first[i + 1];
        if (begin != end) {
            const auto [low, high] = std::minmax_element(begin, end);
            span = std::max(span, *high - *low + 1);
        }
    }
    return span;
}

// Both passes at once. Eight source rows at a time are transposed, so that the eight values of
// one colour of one pixel lie side by side, and converted to floats once; every destination
// column then shares one index and weight across the lanes. The rows across are rounded to bytes
// as the plain pass does and kept as floats in a small ring, from which each destination row is
// summed a strip at a time in registers. A row the ring lost is simply made again: same bytes.
template <class Layout, class Picture>
class Rescale {
public:
    Rescale(const Picture& source, const Contributions& columns, const Contributions& rows)
        : source_(source), inBytes_(Layout::kBytes * source.width), workBytes_(3 * columns.count),
          rowFloats_(RoundUp(workBytes_, kStrip)), table_(GroupColumns(columns)),
          across_(static_cast<std::size_t>(3 * kLanes) * source.width),
          sums_(static_cast<std::size_t>(3 * kLanes) * (columns.count + 1)),
          block_(static_cast<std::size_t>(kLanes) * (workBytes_ + 8)),
          // A list's rows and the blocks of eight that hold them all fit without pushing one another out.
          capacity_(IndexSpan(rows) + 2 * kLanes), ring_(static_cast<std::size_t>(capacity_) * rowFloats_),
          held_(static_cast<std::size_t>(capacity_), -1), taps_(static_cast<std::size_t>(rows.maxSize())),
          out_(static_cast<std::size_t>(rowFloats_) + 16) {}

    // Destination row i's sums, rounded, in the three-byte order: `out()`.
    VEXA_AVX2 void Row(const Contributions& rows, int i) {
        const int first = rows.first[i];
        const int count = rows.size(i);
        for (int k = 0; k < count; ++k) {
            const int y = rows.index[first + k];
            if (held_[static_cast<std::size_t>(y % capacity_)] != y) {
                Across(y / kLanes * kLanes);
            }
        }
        for (int k = 0; k < count; ++k) {
            taps_[static_cast<std::size_t>(k)] = RingRow(rows.index[first + k]);
        }
        Down(rows.weight.data() + first, count);
    }

    const std::uint8_t* out() const { return out_.data(); }
    int workBytes() const { return workBytes_; }

private:
    float* RingRow(int y) { return ring_.data() + static_cast<std::size_t>(y % capacity_) * rowFloats_; }

    // Rows y0 .. y0 + 7 across into the ring (past the bottom, lanes repeat the last row and are
    // dropped).
    VEXA_AVX2 void Across(int y0) {
        const std::uint8_t* in[kLanes];
        for (int l = 0; l < kLanes; ++l) {
            in[l] = source_.row(std::min(y0 + l, source_.height - 1));
        }
        Transpose(in);
        SumColumns();
        std::uint8_t* rows[kLanes];
        for (int l = 0; l < kLanes; ++l) {
            rows[l] = block_.data() + static_cast<std::size_t>(l) * (workBytes_ + 8);
        }
        int b = 0;
        for (; b + 16 <= workBytes_; b += 16) {
            Transpose16x8(sums_.data() + b * kLanes, rows, b);
        }
        for (; b < workBytes_; ++b) {
            for (int l = 0; l < kLanes; ++l) {
                rows[l][b] = sums_[static_cast<std::size_t>(b) * kLanes + l];
            }
        }
        for (int l = 0; l < kLanes && y0 + l < source_.height; ++l) {
            float* ring = RingRow(y0 + l);
            // The 8 bytes after the row are room for this last whole vector; their floats are never stored.
            for (int x = 0; x < workBytes_; x += 8) {
                _mm256_storeu_ps(ring + x, LoadBytes8(rows[l] + x));
            }
            held_[static_cast<std::size_t>((y0 + l) % capacity_)] = y0 + l;
        }
    }

    // across_[(3 × pixel + rank) × 8 + lane] = colour `rank` of that pixel in row `lane`, as a float.
    VEXA_AVX2 void Transpose(const std::uint8_t* const* in) {
        alignas(32) std::uint8_t t[16 * kLanes];
        int b = 0;
        for (; b + 16 <= inBytes_; b += 16) {
            Transpose8x16(in, b, t);
            Convert(t, b, 16);
        }
        if (b < inBytes_) {
            const int n = inBytes_ - b;
            for (int q = 0; q < n; ++q) {
                for (int l = 0; l < kLanes; ++l) {
                    t[q * kLanes + l] = in[l][b + q];
                }
            }
            Convert(t, b, n);
        }
    }

    // The first n of 16 transposed byte positions from position b (a multiple of 16, so of a pixel
    // of either layout) on.
    VEXA_AVX2 void Convert(const std::uint8_t* t, int b, int n) {
#pragma GCC unroll 16
        for (int q = 0; q < 16; ++q) {
            if (q >= n || q % Layout::kBytes == Layout::kPad) {
                continue;
            }
            const int place = Layout::kBytes == 3 ? b + q : 3 * (b / 4 + q / 4) + Layout::Rank(q % 4);
            _mm256_storeu_ps(across_.data() + static_cast<std::size_t>(place) * kLanes, LoadBytes8(t + q * kLanes));
        }
    }

    // sums_[(3 × column + rank) × 8 + lane] = the rounded byte of that colour, column and row.
    VEXA_AVX2 void SumColumns() {
        const float* across = across_.data();
        for (int g = 0; g < table_.groups; ++g) {
            __m256 s[kGroup][3];
            for (int c = 0; c < kGroup; ++c) {
                s[c][0] = s[c][1] = s[c][2] = _mm256_setzero_ps();
            }
            for (int k = table_.first[static_cast<std::size_t>(g)]; k < table_.first[static_cast<std::size_t>(g) + 1];
                 ++k) {
                const int* offset = table_.offset.data() + static_cast<std::size_t>(k) * kGroup;
                const float* weight = table_.weight.data() + static_cast<std::size_t>(k) * kGroup;
                for (int c = 0; c < kGroup; ++c) {
                    const float* p = across + offset[c];
                    const __m256 w = _mm256_set1_ps(weight[c]);
                    s[c][0] = _mm256_add_ps(s[c][0], _mm256_mul_ps(w, _mm256_loadu_ps(p)));
                    s[c][1] = _mm256_add_ps(s[c][1], _mm256_mul_ps(w, _mm256_loadu_ps(p + kLanes)));
                    s[c][2] = _mm256_add_ps(s[c][2], _mm256_mul_ps(w, _mm256_loadu_ps(p + 2 * kLanes)));
                }
            }
            for (int c = 0; c < kGroup; ++c) {
                const __m256i b = ToInts(s[c][2]);
                const __m256i bytes = PackBytes(ToInts(s[c][0]), ToInts(s[c][1]), b, b);
                std::uint8_t* out = sums_.data() + 3 * kLanes * table_.column[static_cast<std::size_t>(g * kGroup + c)];
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(bytes, 1));
            }
        }
    }

    // out_ = the rows in taps_ weighted by `weight`, summed in list order, rounded; the last strip
    // sums only the vectors that hold bytes of the row.
    VEXA_AVX2 void Down(const float* weight, int count) {
        int x = 0;
        for (; x + kStrip <= workBytes_; x += kStrip) {
            Strip<kStrip / kLanes>(weight, count, x);
        }
        switch ((workBytes_ - x + kLanes - 1) / kLanes) {
        case 0:
            break;
        case 1:
            Strip<1>(weight, count, x);
            break;
        case 2:
            Strip<2>(weight, count, x);
            break;
        case 3:
            Strip<3>(weight, count, x);
            break;
        case 4:
            Strip<4>(weight, count, x);
            break;
        case 5:
            Strip<5>(weight, count, x);
            break;
        case 6:
            Strip<6>(weight, count, x);
            break;
        case 7:
            Strip<7>(weight, count, x);
            break;
        default:
            Strip<8>(weight, count, x);
            break;
        }
    }

    template <int Vectors>
    VEXA_AVX2 void Strip(const float* weight, int count, int x) {
        __m256 s[Vectors];
        for (__m256& v : s) {
            v = _mm256_setzero_ps();
        }
        for (int k = 0; k < count; ++k) {
            const float* p = taps_[static_cast<std::size_t>(k)] + x;
            const __m256 w = _mm256_set1_ps(weight[k]);
            for (int v = 0; v < Vectors; ++v) {
                s[v] = _mm256_add_ps(s[v], _mm256_mul_ps(w, _mm256_load_ps(p + v * kLanes)));
            }
        }
        // Whole 32-byte stores; out_ has room up to the strip's end.
        __m256i ints[RoundUp(Vectors, 4)];
        for (int v = 0; v < RoundUp(Vectors, 4); ++v) {
            ints[v] = v < Vectors ? ToInts(s[v]) : _mm256_setzero_si256();
        }
        for (int v = 0; v < Vectors; v += 4) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out_.data() + x + v * kLanes),
                                PackBytes(ints[v], ints[v + 1], ints[v + 2], ints[v + 3]));
        }
    }

    const Picture& source_;
    int inBytes_;
    int workBytes_;
    int rowFloats_;
    ColumnGroups table_;
    LineFloats across_;
    std::vector<std::uint8_t> sums_;
    std::vector<std::uint8_t> block_; // eight rows across as bytes, each with 8 bytes of room
    int capacity_;
    LineFloats ring_;       // rows across as floats, row y in slot y % capacity_
    std::vector<int> held_; // which row each slot holds, -1 for none
    std::vector<const float*> taps_;
    std::vector<std::uint8_t> out_;
};

// Three bytes a pixel in source order to the screen layout, four pixels at a time.
VEXA_AVX2 void ToScreenRow(const std::uint8_t* in, std::uint8_t* out, int width) {
    alignas(16) std::uint8_t pick[16];
    alignas(16) std::uint8_t pads[16];
    for (int o = 0; o < 16; ++o) {
        const int q = o % 4;
        pick[o] = q == ScreenBytes::kPad ? 0x80 : static_cast<std::uint8_t>(3 * (o / 4) + ScreenBytes::Rank(q));
        pads[o] = q == ScreenBytes::kPad ? 0xff : 0;
    }
    const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(pick));
    const __m128i opaque = _mm_load_si128(reinterpret_cast<const __m128i*>(pads));
    int x = 0;
    // Each step reads 16 bytes of which 12 are used; the row of sums has room after its end.
    for (; x + 4 <= width; x += 4) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x),
                         _mm_or_si128(_mm_shuffle_epi8(bytes, shuffle), opaque));
    }
    for (; x < width; ++x) {
        for (int q = 0; q < 4; ++q) {
            out[4 * x + q] = q == ScreenBytes::kPad ? 0xff : in[3 * x + ScreenBytes::Rank(q)];
        }
    }
}

} // namespace

VEXA_AVX2 void ScaleAvx2(const RgbPicture& source, RgbPicture& destination, const Contributions& columns,
                         const Contributions& rows) {
    Rescale<RgbBytes, RgbPicture> rescale(source, columns, rows);
    for (int i = 0; i < rows.count; ++i) {
        rescale.Row(rows, i);
        std::memcpy(destination.row(i), rescale.out(), static_cast<std::size_t>(rescale.workBytes()));
    }
}

VEXA_AVX2 void ScaleAvx2(const ScreenPicture& source, ScreenPicture& destination, const Contributions& columns,
                         const Contributions& rows) {
    Rescale<ScreenBytes, ScreenPicture> rescale(source, columns, rows);
    for (int i = 0; i < rows.count; ++i) {
        rescale.Row(rows, i);
        ToScreenRow(rescale.out(), destination.row(i), destination.width);
    }
}

} // namespace vexa::scale

#else

namespace vexa::scale {

// Without AVX2 code generation the plain passes stand in; CpuHasAvx2 decides nothing then.
void ScaleAvx2(const RgbPicture& source, RgbPicture& destination, const Contributions& columns,
               const Contributions& rows) {
    RgbPicture work(destination.width, source.height);
    HorizontalPassPlain(source, work, columns);
    VerticalPassPlain(work, destination, rows);
}

void ScaleAvx2(const ScreenPicture& source, ScreenPicture& destination, const Contributions& columns,
               const Contributions& rows) {
    ScreenPicture work = ScreenPicture::ToOverwrite(destination.width, source.height);
    HorizontalPassPlain(source, work, columns);
    VerticalPassPlain(work, destination, rows);
}

} // namespace vexa::scale

#endif
