/*
 * Checks the rescale byte for byte against two references: a table of stored results for small
 * pictures and a plain transcription of the algorithm for odd sizes. Each reference is compared
 * with the plain kernel and, where the processor has it, the AVX2 one; at camera sizes the two
 * kernels are compared with each other. The same sources then go through the screen's 32-bit
 * layout, whose colours must equal those of the 24-bit path whatever its pad bytes hold. Further
 * tests cover mirrored borders, the contribution lists and empty pictures.
 */
#include "viewer/imaging/ScalePicture.h"
#include "tests/viewer/imaging/TestPictures.h"
#include "viewer/imaging/ScaleKernels.h"

#include <QByteArray>
#include <cmath>
#include <gtest/gtest.h>

using namespace vexa;

namespace {

enum class Source { Textured, Checker };

// The same pictures as golden/scale_reference.py builds.
RgbPicture GoldenSource(Source kind, int w, int h) {
    // The bytes must stay those the golden table was made from, so a change to either formula
    // invalidates its rows. Textured pixel (0, 0) has the values 0, 29 and 58, which is the 001d3a
    // repeated in the OnePixelSource row.
    RgbPicture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int v = kind == Source::Textured
                                  ? (x * 67 + y * 113 + c * 29 + ((x * x * 7 + y * 3) % 23) * 11) % 256
                                  : ((x + y) % 2 == 0 ? 255 : 0);
                p.row(y)[3 * x + c] = static_cast<std::uint8_t>(v);
            }
        }
    }
    return p;
}

QByteArray Hex(const RgbPicture& p) {
    QByteArray bytes;
    // Goes row by row and takes 3 * width bytes of each, so that any bytes between the end of one
    // row and the start of the next stay out of the text.
    for (int y = 0; y < p.height; ++y) {
        bytes.append(reinterpret_cast<const char*>(p.row(y)), 3 * p.width);
    }
    return bytes.toHex();
}

// One rescale from sw x sh to dw x dh. The expected text has two lower-case hex digits a byte, so
// 6 * dw * dh digits: 6 for the single pixel of ShrinkToOnePixel.
struct GoldenRow {
    const char* name;
    Source source;
    int sw, sh, dw, dh;
    const char* expected;
};

// Produced by golden/scale_reference.py, an independent single-precision transcription.
const GoldenRow kGolden[] = {
    {"EnlargeNonInteger", Source::Textured, 4, 3, 7, 5,
     "1d3a574e6b888ba8c5a8c5e2a3c0dd819ebb7491ae5774914f6c89526f8d6d8aae6a87ab4865833b58747895b25976954461765e7b725c7"
     "9703a576d2e4b6b45627f6b88ac9dbab8bad759b5d25595b2b089a6d12f4c697390b7c4e1d5e3ff4fdcf94abddacdb1cefe"},
    {"EnlargeTwice", Source::Textured, 3, 2, 6, 4,
     "1d3a5744617e809dba9fbcd9afcce9b4d1ee4764814e6b885e7b987592af88a5c28daac77f9cb95b7895304d6a3c597653708d5875928ea"
     "bc85e7b9824415e2d4a6745627f4a6784"},
    {"ShrinkNonInteger", Source::Textured, 9, 7, 4, 3,
     "5a7994708496835a7870789775949679988160798d7b76829697677f8073869379758169"},
    {"ShrinkToOnePixel", Source::Textured, 5, 4, 1, 1, "6f8693"},
    {"Mixed", Source::Textured, 6, 5, 10, 3,
     "496784516e8b64819f7f9dbd6f91b1576d8a8d5875ba4d6ab94c6ab84d6a5f7c996582a778959d97b46b8ba87666829d566e904f64804f6"
     "3804e63807996a788a58185a2625f7b6a67846383a05c728f7f617d9c617e9c627e9b"},
    {"OnePixelSource", Source::Textured, 1, 1, 3, 3, "001d3a001d3a001d3a001d3a001d3a001d3a001d3a001d3a001d3a"},
    {"CheckerClamps", Source::Checker, 4, 4, 7, 7,
     "cdcdcd6f6f6f3b3b3baeaeaeb2b2b23b3b3b1c1c1c6f6f6f8383838e8e8e7676767575758e8e8e9595953b3b3b8e8e8ebdbdbd565656535"
     "353bdbdbdd8d8d8aeaeae7575755656569b9b9b9e9e9e565656444444b2b2b27575755353539e9e9ea0a0a05353533f3f3f3b3b3b8e8e8e"
     "bdbdbd565656535353bdbdbdd8d8d80f0f0f989898e4e4e43c3c3c363636e4e4e4ffffff"},
};

std::vector<ScaleKernel> Kernels() {
    std::vector<ScaleKernel> kernels{ScaleKernel::Plain};
    // Asking first keeps the AVX2 code from running on a processor without it; there the tests
    // that loop over this list cover the plain kernel alone.
    if (ScaleKernelAvailable(ScaleKernel::Avx2)) {
        kernels.push_back(ScaleKernel::Avx2);
    }
    return kernels;
}

const char* KernelName(ScaleKernel k) {
    return k == ScaleKernel::Avx2 ? "avx2" : "plain";
}

// The algorithm transcribed loop by loop, weights computed where they are used: the oracle
// for pictures too large for the golden table.
int Reflect(int j, int n) {
    // The two borders mirror differently: -1 becomes 1, so the first sample is not repeated, while
    // n becomes n - 1, so the last one is. A loop is needed because one fold can land outside the
    // other border: with n = 2, -3 becomes 3 and then 0. n must be at least 1, or the loop never
    // ends.
    while (j < 0 || j >= n) {
        j = j < 0 ? -j : 2 * n - 1 - j;
    }
    return j;
}

template <typename Sample>
std::uint8_t FilteredSum(int i, int sourceSize, int destinationSize, FilterFunction f, float r, Sample sample) {
    // Enlarging uses the filter at its own width r, shrinking widens it by 1 / s so that every
    // source sample counts. From 4 to 2 with r = 2, s is 0.5 and width is 4; destination 1 has its
    // centre at 2 and visits j from -2 to 6.
    const float s = static_cast<float>(destinationSize) / static_cast<float>(sourceSize);
    const float width = s >= 1.0f ? r : r / s;
    const float fscale = 1.0f / s;
    const float center = static_cast<float>(i) / s;
    float sum = 0.0f;
    for (int j = static_cast<int>(std::floor(center - width)); j <= static_cast<int>(std::ceil(center + width)); ++j) {
        const float d = center - static_cast<float>(j);
        // When shrinking, the distance is squeezed back into the filter's own range and the weight
        // divided by the same factor, which keeps the sum of the weights near 1. Nothing
        // normalises them exactly, and doing so here would change the bytes.
        const float w = s >= 1.0f ? f(d) : f(d / fscale) / fscale;
        if (w != 0.0f) {
            // The additions run in rising j and in single precision. Another order or a double sum
            // could round differently, and the comparisons with the kernels allow no difference at
            // all.
            sum += w * static_cast<float>(sample(Reflect(j, sourceSize)));
        }
    }
    // The limits come before the cast because converting a float outside the range of the byte is
    // undefined. nearbyint follows the current rounding mode, by default halves to even, so 2.5
    // gives 2 and 3.5 gives 4.
    return sum > 255.0f ? 255 : sum < 0.0f ? 0 : static_cast<std::uint8_t>(std::nearbyint(sum));
}

RgbPicture Oracle(const RgbPicture& s, int dw, int dh, FilterFunction f, float r) {
    // The horizontal pass comes first and its results are already rounded and clamped to bytes
    // before the vertical pass reads them. Swapping the passes or keeping floats in between would
    // give other bytes.
    RgbPicture work(dw, s.height);
    for (int y = 0; y < s.height; ++y) {
        for (int i = 0; i < dw; ++i) {
            for (int c = 0; c < 3; ++c) {
                work.row(y)[3 * i + c] = FilteredSum(i, s.width, dw, f, r, [&](int j) { return s.row(y)[3 * j + c]; });
            }
        }
    }
    RgbPicture d(dw, dh);
    for (int i = 0; i < dh; ++i) {
        // The columns need no regrouping by colour: each of the 3 * dw bytes of a row is filtered
        // only with the bytes straight above and below it.
        for (int x = 0; x < 3 * dw; ++x) {
            d.row(i)[x] = FilteredSum(i, s.height, dh, f, r, [&](int j) { return work.row(j)[x]; });
        }
    }
    return d;
}

} // namespace

TEST(ScalePicture, MatchesTheGoldenBytes) {
    for (const GoldenRow& row : kGolden) {
        for (ScaleKernel kernel : Kernels()) {
            const RgbPicture source = GoldenSource(row.source, row.sw, row.sh);
            // The target size travels in the output picture, which therefore has to be created at
            // dw x dh before the call.
            RgbPicture out(row.dw, row.dh);
            ScalePictureWith(kernel, source, out, &MitchellFilter, 2.0f);
            EXPECT_EQ(Hex(out), QByteArray(row.expected)) << row.name << " " << KernelName(kernel);
        }
    }
}

namespace {

// Source width and height, then destination width and height; the two directions are scaled
// independently, so one may grow while the other shrinks.
struct OddSize {
    int sw, sh, dw, dh;
};

// Sizes that leave partial blocks and tails in every step of the vector kernel: source heights
// that are no multiple of eight rows (and fewer than eight), destination widths that fill no
// whole group of four columns and leave every count of 1 to 8 vectors in the last strip of 64
// bytes (and one that fills strips exactly), columns of different tap counts side by side,
// one-pixel pictures and lines, magnifying, minifying and minifying heavily.
const OddSize kOddSizes[] = {
    {37, 23, 50, 61}, {64, 48, 186, 140}, {97, 71, 13, 9}, {40, 33, 21, 70}, {17, 19, 17, 19},
    {2, 9, 35, 4},    {1, 1, 3, 3},       {5, 4, 1, 1},    {6, 3, 6, 3},     {3, 7, 2, 11},
    {300, 7, 64, 3},  {9, 200, 1, 17},    {1, 50, 1, 200}, {250, 1, 7, 1},   {23, 11, 10, 29},
};

} // namespace

TEST(ScalePicture, EveryKernelMatchesTheTranscribedAlgorithm) {
    for (const PictureFilter& filter : PictureFilters) {
        for (const OddSize& c : kOddSizes) {
            // The seed depends on the size, so that the cases do not share one noise stream: 37x23
            // to 50x61 uses 37 * 31 + 61 = 1208. It is fixed for a given case, which makes a
            // failure repeatable.
            const RgbPicture source = test::NoisePicture(c.sw, c.sh, static_cast<std::uint32_t>(c.sw * 31 + c.dh));
            const RgbPicture expected = Oracle(source, c.dw, c.dh, filter.function, filter.support);
            for (ScaleKernel kernel : Kernels()) {
                RgbPicture out(c.dw, c.dh);
                ScalePictureWith(kernel, source, out, filter.function, filter.support);
                EXPECT_TRUE(out.samePixels(expected)) << filter.name << " " << KernelName(kernel) << " " << c.sw << "x"
                                                      << c.sh << " -> " << c.dw << "x" << c.dh;
            }
        }
    }
}

TEST(ScalePicture, VectorAndPlainKernelsAgreeOnCameraSizes) {
    if (!ScaleKernelAvailable(ScaleKernel::Avx2)) {
        // With only one kernel there is nothing to compare. The agreement checked below also says
        // nothing about a mistake both kernels share; that is left to the golden and transcription
        // tests.
        GTEST_SKIP() << "no AVX2 on this processor";
    }
    struct Case {
        int sw, sh, dw, dh;
    } const cases[] = {{1280, 960, 640, 480}, {640, 480, 1280, 960}, {1920, 1080, 186, 105}, {1920, 1080, 1000, 563}};
    for (const Case& c : cases) {
        const RgbPicture source = test::TexturedPicture(c.sw, c.sh, 7);
        RgbPicture plain(c.dw, c.dh);
        RgbPicture vector(c.dw, c.dh);
        ScalePictureWith(ScaleKernel::Plain, source, plain, CameraFilter.function, CameraFilter.support);
        ScalePictureWith(ScaleKernel::Avx2, source, vector, CameraFilter.function, CameraFilter.support);
        EXPECT_TRUE(vector.samePixels(plain)) << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh;
    }
}

TEST(ScalePicture, MirroredBordersKeepAnEvenPictureEven) {
    // Darkened borders would show up as lower values at the edges.
    RgbPicture grey(10, 8);
    // In a picture of one value, any weighted mean of real samples gives that value back, so
    // whatever differs in the result comes from the weights or from the borders.
    std::fill(grey.pixels.begin(), grey.pixels.end(), std::uint8_t{200});
    // The first size enlarges both directions of the 10x8 picture, the second shrinks both, and
    // the third enlarges the width while shrinking the height.
    const std::pair<int, int> sizes[] = {{17, 13}, {7, 5}, {23, 3}};
    for (auto [w, h] : sizes) {
        const RgbPicture out = ScaledPicture(grey, w, h);
        for (std::uint8_t v : out.pixels) {
            // Unnormalised weights move values a little; a zero outside the border would halve them.
            ASSERT_NEAR(v, 200, 5) << w << "x" << h;
        }
    }
}

TEST(ScalePicture, ContributionListsStoreNoZeroWeightAndStayWithinTheirRoom) {
    struct Case {
        int from, to;
    } const cases[] = {{1280, 640},  {960, 480},  {640, 1280}, {1920, 186}, {1080, 105},
                       {1920, 1000}, {1080, 563}, {7, 5},      {3, 10},     {480, 140}};
    for (const Case& c : cases) {
        const scale::Contributions list = scale::BuildContributions(c.from, c.to, &MitchellFilter, 2.0f);
        const float xs = static_cast<float>(c.to) / static_cast<float>(c.from);
        const float width = xs >= 1.0f ? 2.0f : 2.0f / xs;
        // The most entries one destination sample may have. From 1280 to 640 the scale is 0.5, the
        // width 4 and the room 9; from 640 to 1280 the width stays 2 and the room is 5.
        const int room = static_cast<int>(2.0f * width + 1.0f);
        EXPECT_LE(list.maxSize(), room) << c.from << " -> " << c.to;
        // weight and index run in parallel, so entry k of one belongs to entry k of the other.
        // Indices must already be mirrored into the source, since the lower and upper bounds are
        // checked on the stored values.
        for (std::size_t k = 0; k < list.weight.size(); ++k) {
            EXPECT_NE(list.weight[k], 0.0f);
            EXPECT_GE(list.index[k], 0);
            EXPECT_LT(list.index[k], c.from);
        }
    }
}

TEST(ScalePicture, EmptyPicturesNeitherCrashNorReadOutside) {
    RgbPicture none;
    RgbPicture out(4, 3);
    // A value other than 0 shows that the rescale really writes every byte; had it simply returned
    // on the empty source, the nines would remain.
    std::fill(out.pixels.begin(), out.pixels.end(), std::uint8_t{9});
    ScalePicture(none, out, &MitchellFilter, 2.0f);
    for (std::uint8_t v : out.pixels) {
        EXPECT_EQ(v, 0);
    }
    // The opposite case: a real source and a destination with rows but no columns, where there is
    // no byte to write.
    RgbPicture nothing(0, 5);
    ScalePicture(test::TexturedPicture(8, 8), nothing, &MitchellFilter, 2.0f);
    EXPECT_TRUE(nothing.empty());
}

namespace {

// The picture in the screen's layout with every pad byte set to `pad`: the rescale must neither
// read colours from pads nor pass a pad on.
ScreenPicture WithPads(const RgbPicture& picture, std::uint8_t pad) {
    // Starts from the regular conversion and replaces only the fourth byte of each pixel, so the
    // colours stay those of the 24-bit picture.
    ScreenPicture p = ToScreenPicture(picture);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            p.row(y)[4 * x + ScreenLayout::kPad] = pad;
        }
    }
    return p;
}

} // namespace

// The views rescale in the screen's layout; every colour byte must be the 24-bit rescale's.
TEST(ScalePicture, TheScreenLayoutGivesTheSameColoursAsTheTranscribedAlgorithm) {
    for (const PictureFilter& filter : PictureFilters) {
        for (const OddSize& c : kOddSizes) {
            const RgbPicture source = test::NoisePicture(c.sw, c.sh, static_cast<std::uint32_t>(c.sw * 17 + c.dh));
            // The expected colours are worked out in 24 bits and converted once, outside the pad
            // loop. All three pad values must therefore lead to the same picture.
            const ScreenPicture expected = ToScreenPicture(Oracle(source, c.dw, c.dh, filter.function, filter.support));
            for (ScaleKernel kernel : Kernels()) {
                for (const std::uint8_t pad : {std::uint8_t{0xff}, std::uint8_t{0}, std::uint8_t{0x7f}}) {
                    ScreenPicture out = ScreenPicture::ToOverwrite(c.dw, c.dh);
                    ScalePictureWith(kernel, WithPads(source, pad), out, filter.function, filter.support);
                    EXPECT_TRUE(out.samePixels(expected))
                        << filter.name << " " << KernelName(kernel) << " pads " << int(pad) << " " << c.sw << "x"
                        << c.sh << " -> " << c.dw << "x" << c.dh;
                }
            }
        }
    }
}

TEST(ScalePicture, TheScreenLayoutMatchesTheGoldenBytesAndTheCameraSizes) {
    for (const GoldenRow& row : kGolden) {
        for (ScaleKernel kernel : Kernels()) {
            ScreenPicture out = ScreenPicture::ToOverwrite(row.dw, row.dh);
            ScalePictureWith(kernel, ToScreenPicture(GoldenSource(row.source, row.sw, row.sh)), out, &MitchellFilter,
                             2.0f);
            // Going back to 24 bits drops the pads, which lets the same golden text serve both
            // layouts; the pads are then checked on their own.
            EXPECT_EQ(Hex(ToRgbPicture(out)), QByteArray(row.expected)) << row.name << " " << KernelName(kernel);
            EXPECT_TRUE(test::PadsAreOpaque(out)) << row.name;
        }
    }
    struct Case {
        int sw, sh, dw, dh;
    } const cases[] = {{1280, 960, 640, 480}, {640, 480, 632, 474}, {320, 240, 178, 134}, {1920, 1080, 1000, 563}};
    for (const Case& c : cases) {
        const RgbPicture source = test::TexturedPicture(c.sw, c.sh, 5);
        const ScreenPicture out = ScaledPicture(ToScreenPicture(source), c.dw, c.dh);
        // Converting and then rescaling must equal rescaling and then converting. Here
        // ScaledPicture is given no kernel, unlike in the golden loop above.
        EXPECT_TRUE(out.samePixels(ToScreenPicture(ScaledPicture(source, c.dw, c.dh))))
            << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh;
    }
}

TEST(ScalePicture, AnEmptyScreenPictureRescalesToOpaqueBlack) {
    ScreenPicture out = ScreenPicture::ToOverwrite(4, 3);
    ScalePictureWith(ScaleKernel::Auto, ScreenPicture(), out, &MitchellFilter, 2.0f);
    // Compares with a fresh 24-bit picture brought into the screen's layout, the same black that
    // the 24-bit rescale of an empty source gives.
    EXPECT_TRUE(out.samePixels(ToScreenPicture(RgbPicture(4, 3))));
    EXPECT_TRUE(test::PadsAreOpaque(out));
    ScreenPicture nothing = ScreenPicture::ToOverwrite(0, 5);
    ScalePictureWith(ScaleKernel::Auto, ToScreenPicture(test::TexturedPicture(8, 8)), nothing, &MitchellFilter, 2.0f);
    EXPECT_TRUE(nothing.empty());
}
