/*
 * Resizes pictures by filtered resampling, one axis at a time, in the 24-bit and in the 32-bit
 * screen layout. BuildContributions works out once per axis which source samples feed each
 * destination position and with what weight; the passes then only multiply and add along those
 * lists. ScalePictureWith settles empty pictures first and hands the rest to ScaleInTwoPasses,
 * which calls the vector kernel or goes across into a work picture and then down. Terms are added
 * in list order, because single-precision sums depend on the order and the kernels are to give
 * equal bytes.
 */
#include "viewer/imaging/ScalePicture.h"
#include "viewer/imaging/ScaleKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vexa {
namespace scale {
namespace {

// Reflects an index back into 0..size-1: -j below the start, 2 × size - 1 - j past the end,
// again as often as a very small picture needs.
int Mirror(int j, int size) {
    // The two ends differ: with size 4, -1 becomes 1 and skips the edge sample, while 4 becomes 3
    // and uses it again. Size 1 can take several turns: 2, -1, 1, 0. A size of 0 would never
    // settle, which is one reason ScalePictureWith returns early for an empty source.
    for (;;) {
        if (j < 0) {
            j = -j;
        } else if (j >= size) {
            j = 2 * size - 1 - j;
        } else {
            return j;
        }
    }
}

} // namespace

int Contributions::maxSize() const {
    int best = 0;
    for (int i = 0; i < count; ++i) {
        best = std::max(best, size(i));
    }
    return best;
}

Contributions BuildContributions(int sourceSize, int destinationSize, FilterFunction filter, float support) {
    Contributions c;
    c.count = destinationSize;
    c.first.reserve(static_cast<std::size_t>(destinationSize) + 1);
    // One entry more than there are lists, so that the end of list i can be read at i + 1 even for
    // the last one.
    c.first.push_back(0);
    const float scale = static_cast<float>(destinationSize) / static_cast<float>(sourceSize);
    const bool magnify = scale >= 1.0f;
    // Shrinking stretches the filter by 1 / scale: from 100 to 50 the scale is 0.5, a support of 2
    // becomes a width of 4, and destination 10, centred at 20, looks at sources 16 to 24.
    // Enlarging keeps the filter at its own width.
    const float width = magnify ? support : support / scale;
    const float fscale = magnify ? 1.0f : 1.0f / scale;
    for (int i = 0; i < destinationSize; ++i) {
        const float center = static_cast<float>(i) / scale;
        const int left = static_cast<int>(std::floor(center - width));
        const int right = static_cast<int>(std::ceil(center + width));
        for (int j = left; j <= right; ++j) {
            const float distance = center - static_cast<float>(j);
            // Dividing the distance brings it back to the filter's own range; dividing the result
            // makes up for the larger number of terms. At scale 0.5 about twice as many samples
            // count half as much each.
            const float weight = magnify ? filter(distance) : filter(distance / fscale) / fscale;
            // A list can therefore be shorter than right - left + 1.
            if (weight == 0.0f) {
                continue;
            }
            // Near an edge a source index can appear twice in one list. The entries are not
            // merged, so the order of addition stays that of j.
            c.index.push_back(Mirror(j, sourceSize));
            c.weight.push_back(weight);
        }
        c.first.push_back(static_cast<int>(c.index.size()));
    }
    return c;
}

namespace {

// One row across, for a layout of `Bytes` bytes a pixel with its colours at `R`, `G`, `B`; a
// fourth byte, if any, is the pad and made opaque.
template <int Bytes, int R, int G, int B>
void HorizontalRow(const std::uint8_t* in, std::uint8_t* out, const Contributions& columns) {
    for (int i = 0; i < columns.count; ++i) {
        // Kept in float until the list is done: with negative weights a partial sum may leave
        // 0..255 and come back, so clamping happens once, in ToByte.
        float r = 0.0f;
        float g = 0.0f;
        float b = 0.0f;
        for (int k = columns.first[i]; k < columns.first[i + 1]; ++k) {
            const std::uint8_t* p = in + Bytes * columns.index[k];
            const float w = columns.weight[k];
            r += w * static_cast<float>(p[R]);
            g += w * static_cast<float>(p[G]);
            b += w * static_cast<float>(p[B]);
        }
        std::uint8_t* o = out + Bytes * i;
        o[R] = ToByte(r);
        o[G] = ToByte(g);
        o[B] = ToByte(b);
        if constexpr (Bytes == 4) {
            o[ScreenLayout::kPad] = 0xff;
        }
    }
}

} // namespace

void HorizontalRowPlain(const std::uint8_t* in, std::uint8_t* out, const Contributions& columns) {
    HorizontalRow<3, 0, 1, 2>(in, out, columns);
}

void HorizontalPassPlain(const RgbPicture& source, RgbPicture& work, const Contributions& columns) {
    for (int y = 0; y < source.height; ++y) {
        HorizontalRowPlain(source.row(y), work.row(y), columns);
    }
}

// The unnamed ScreenLayout argument carries no data. It only selects this overload, since the
// pointers look the same for both layouts.
void HorizontalRowPlain(const std::uint8_t* in, std::uint8_t* out, const Contributions& columns, ScreenLayout) {
    HorizontalRow<4, ScreenLayout::kRed, ScreenLayout::kGreen, ScreenLayout::kBlue>(in, out, columns);
}

void HorizontalPassPlain(const ScreenPicture& source, ScreenPicture& work, const Contributions& columns) {
    for (int y = 0; y < source.height; ++y) {
        HorizontalRowPlain(source.row(y), work.row(y), columns, ScreenLayout{});
    }
}

namespace {

// Both layouts: every byte of a row is a sum of its own; a pad byte (every fourth in the screen
// layout) is then made opaque.
template <class Picture>
void VerticalBytesPlain(const Picture& work, Picture& destination, const Contributions& rows, int bytesPerPixel) {
    const int bytes = bytesPerPixel * work.width;
    std::vector<float> sums(static_cast<std::size_t>(bytes));
    for (int i = 0; i < rows.count; ++i) {
        // Row by row into one sum per byte: each sum still adds its terms in list order.
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (int k = rows.first[i]; k < rows.first[i + 1]; ++k) {
            const std::uint8_t* in = work.row(rows.index[k]);
            const float w = rows.weight[k];
            for (int x = 0; x < bytes; ++x) {
                sums[x] += w * static_cast<float>(in[x]);
            }
        }
        std::uint8_t* out = destination.row(i);
        for (int x = 0; x < bytes; ++x) {
            out[x] = ToByte(sums[x]);
        }
        // The pads were summed like colours, and as the weights are not normalised, pads of 255
        // need not add up to 255 again.
        if (bytesPerPixel == 4) {
            for (int x = ScreenLayout::kPad; x < bytes; x += 4) {
                out[x] = 0xff;
            }
        }
    }
}

} // namespace

void VerticalPassPlain(const RgbPicture& work, RgbPicture& destination, const Contributions& rows) {
    VerticalBytesPlain(work, destination, rows, 3);
}

void VerticalPassPlain(const ScreenPicture& work, ScreenPicture& destination, const Contributions& rows) {
    VerticalBytesPlain(work, destination, rows, 4);
}

bool CpuHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    // Asked on the first call and remembered; C++ makes the initialisation of a local static
    // thread-safe.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

namespace {

// The plain kernel across into `work` (the destination's width, the source's height), then down.
template <class Picture>
void ScaleInTwoPasses(ScaleKernel kernel, const Picture& source, Picture& destination, FilterFunction filter,
                      float support, Picture (*makeWork)(int, int)) {
    const Contributions columns = BuildContributions(source.width, destination.width, filter, support);
    const Contributions rows = BuildContributions(source.height, destination.height, filter, support);
    // Auto and Avx2 both take the vector path where the processor has it. Elsewhere Avx2 falls
    // through to the plain passes, just as Auto does.
    if (kernel != ScaleKernel::Plain && CpuHasAvx2()) {
        ScaleAvx2(source, destination, columns, rows);
        return;
    }
    // The row lists index source rows, so the work picture keeps the source's height: 1000 × 800
    // to 500 × 400 goes through 500 × 800.
    Picture work = makeWork(destination.width, source.height);
    HorizontalPassPlain(source, work, columns);
    VerticalPassPlain(work, destination, rows);
}

// A constructor has no address to pass as makeWork, hence this wrapper.
RgbPicture RgbWork(int width, int height) {
    return RgbPicture(width, height);
}

} // namespace

} // namespace scale

bool ScaleKernelAvailable(ScaleKernel kernel) {
    return kernel != ScaleKernel::Avx2 || scale::CpuHasAvx2();
}

void ScalePictureWith(ScaleKernel kernel, const RgbPicture& source, RgbPicture& destination, FilterFunction filter,
                      float support) {
    if (destination.empty()) {
        return;
    }
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(destination.width);
    if (source.empty()) {
        // Nothing to sample from: the destination stays black.
        for (int y = 0; y < destination.height; ++y) {
            std::memset(destination.row(y), 0, rowBytes);
        }
        return;
    }
    scale::ScaleInTwoPasses(kernel, source, destination, filter, support, &scale::RgbWork);
}

void ScalePictureWith(ScaleKernel kernel, const ScreenPicture& source, ScreenPicture& destination,
                      FilterFunction filter, float support) {
    if (destination.empty()) {
        return;
    }
    if (source.empty()) {
        // Nothing to sample from: the destination is black, as the 24-bit rescale leaves it.
        for (int y = 0; y < destination.height; ++y) {
            std::uint8_t* o = destination.row(y);
            for (int x = 0; x < destination.width; ++x, o += 4) {
                o[ScreenLayout::kRed] = o[ScreenLayout::kGreen] = o[ScreenLayout::kBlue] = 0;
                o[ScreenLayout::kPad] = 0xff;
            }
        }
        return;
    }
    // ToOverwrite leaves the work picture's bytes unset. That is enough because the horizontal
    // pass writes every pixel, pad included, before the vertical pass reads any.
    scale::ScaleInTwoPasses(kernel, source, destination, filter, support, &ScreenPicture::ToOverwrite);
}

void ScalePicture(const RgbPicture& source, RgbPicture& destination, FilterFunction filter, float support) {
    ScalePictureWith(ScaleKernel::Auto, source, destination, filter, support);
}

RgbPicture ScaledPicture(const RgbPicture& source, int width, int height) {
    RgbPicture out(width, height);
    ScalePicture(source, out, CameraFilter.function, CameraFilter.support);
    return out;
}

// The new picture starts with unset bytes; an empty source still gets it filled, with black.
ScreenPicture ScaledPicture(const ScreenPicture& source, int width, int height) {
    ScreenPicture out = ScreenPicture::ToOverwrite(width, height);
    ScalePictureWith(ScaleKernel::Auto, source, out, CameraFilter.function, CameraFilter.support);
    return out;
}

} // namespace vexa
