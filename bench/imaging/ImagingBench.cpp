// The picture path side by side with libvips, both in this process and on one thread:
// rescales, decode, encode, gamma, checksum and the whole new-picture path.
#include "bench/common/BenchPictures.h"
#include "viewer/imaging/Gamma.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/imaging/ScalePicture.h"
#include "viewer/util/FileCrc.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <vips/vips.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <stdexcept>

using namespace vexa;

namespace {

// Gradients, a soft texture, hard edges and sensor noise, so that neither JPEG nor the
// resampler sees flat colour.
RgbPicture PhotoLike(int width, int height) {
    RgbPicture p(width, height);
    // The fixed seed gives a size the same noise in each run of one build, so timings from
    // separate runs compare.
    std::mt19937 random(12345);
    std::normal_distribution<float> noise(0.0f, 6.0f);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = p.row(y);
        for (int x = 0; x < width; ++x) {
            const float u = static_cast<float>(x) / width;
            const float v = static_cast<float>(y) / height;
            // Integer division cuts the picture into tiles of 97x61 pixels, and each third
            // diagonal of tiles is darkened, but only below the top 40%. At 960 rows, x=0, y=600
            // gives 0 + 9 = 9, divisible by 3, with v = 0.625, so it is dark; x=100 gives 1 + 9 =
            // 10 and stays light.
            const bool building = (x / 97 + y / 61) % 3 == 0 && v > 0.4f;
            const float texture = 18.0f * std::sin(x * 0.21f) * std::cos(y * 0.13f);
            float channel[3] = {60 + 150 * u, 90 + 120 * (1 - v), 180 - 100 * v};
            for (int c = 0; c < 3; ++c) {
                // The noise is drawn anew for each channel, so the grain is coloured. A dark tile
                // loses 70 from the first channel, 45 from the second and 20 from the third, which
                // puts a jump at its edges in all three.
                float value = channel[c] + texture + noise(random) + (building ? -70.0f + 25.0f * c : 0.0f);
                // The clamp must come before the cast, because converting a float outside the
                // byte's range is undefined. At the left edge of a dark tile the first channel is
                // 60 - 70 = -10 before noise, and is stored as 0.
                row[3 * x + c] = static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
            }
        }
    }
    return p;
}

const RgbPicture& Picture(int width, int height) {
    // Each size is generated once and kept until the process ends. Map nodes do not move when
    // other sizes are added, so the returned references stay valid for benchmarks that hold them
    // across a run. There is no lock: the benchmarks here are registered without extra threads.
    static std::map<std::pair<int, int>, RgbPicture> cache;
    auto it = cache.find({width, height});
    if (it == cache.end()) {
        it = cache.emplace(std::pair{width, height}, PhotoLike(width, height)).first;
    }
    return it->second;
}

// Source width and height, then destination width and height.
struct Case {
    int sw, sh, dw, dh;
};
// The camera window's typical rescales: half size, thumbnail of full HD, a drag to 1000 wide,
// and doubling a VGA picture.
const Case kCases[] = {{1280, 960, 640, 480}, {1920, 1080, 186, 105}, {1920, 1080, 1000, 563}, {640, 480, 1280, 960}};

void Label(benchmark::State& state, const Case& c) {
    state.SetLabel(std::to_string(c.sw) + "x" + std::to_string(c.sh) + "->" + std::to_string(c.dw) + "x" +
                   std::to_string(c.dh));
    // The rate counts source pixels, not those written: 1280x960 adds 1.2288 Mpix per iteration,
    // and doubling 640x480 adds only 0.3072 although it writes four times that. It needs the final
    // iteration count, so it is set after the timed loop.
    state.counters["Mpix/s"] =
        benchmark::Counter(static_cast<double>(c.sw) * c.sh / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ScalePicture(benchmark::State& state, ScaleKernel kernel) {
    const Case& c = kCases[state.range(0)];
    // Fetched before the loop, so that generating the picture is not timed.
    const RgbPicture& source = Picture(c.sw, c.sh);
    for (auto _ : state) {
        // Allocated inside the loop, so its cost is timed, as libvips' own output buffer is in
        // BM_Vips.
        RgbPicture out(c.dw, c.dh);
        ScalePictureWith(kernel, source, out, CameraFilter.function, CameraFilter.support);
        benchmark::DoNotOptimize(out.pixels.data());
    }
    Label(state, c);
}

// libvips: Mitchell reduce when shrinking (its fixed-point vector path); when enlarging,
// vips_resize, which interpolates instead.
void BM_Vips(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    const RgbPicture& source = Picture(c.sw, c.sh);
    // Width alone decides the direction; this holds as long as no case enlarges one side and
    // shrinks the other.
    const bool enlarge = c.dw > c.sw;
    // The size libvips really produced, kept from the last iteration for the label; its rounding
    // may differ from the size asked for.
    int outW = 0;
    int outH = 0;
    for (auto _ : state) {
        // libvips wraps these pixels without copying them, so the source must outlive the image;
        // the cache in Picture sees to that.
        VipsImage* in =
            vips_image_new_from_memory(source.pixels.data(), source.pixels.size(), c.sw, c.sh, 3, VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        // The two calls take opposite ratios: vips_resize wants output over input (1280 / 640 =
        // 2.0), vips_reduce input over output (1920 / 186 = about 10.3). The optional arguments
        // are variadic, so the factors must really be doubles and the list must end with a null
        // pointer.
        const int failed = enlarge
                               ? vips_resize(in, &out, static_cast<double>(c.dw) / c.sw, "vscale",
                                             static_cast<double>(c.dh) / c.sh, "kernel", VIPS_KERNEL_MITCHELL, nullptr)
                               : vips_reduce(in, &out, static_cast<double>(c.sw) / c.dw,
                                             static_cast<double>(c.sh) / c.dh, "kernel", VIPS_KERNEL_MITCHELL, nullptr);
        if (failed) {
            g_object_unref(in);
            state.SkipWithError(vips_error_buffer());
            return;
        }
        size_t length = 0;
        // libvips computes pixels on demand, so the rescale itself happens here; without this call
        // the loop would time little more than setting up the operation. The buffer belongs to the
        // caller and is released with g_free.
        void* bytes = vips_image_write_to_memory(out, &length);
        benchmark::DoNotOptimize(bytes);
        outW = out->Xsize;
        outH = out->Ysize;
        g_free(bytes);
        g_object_unref(out);
        g_object_unref(in);
    }
    Label(state, c);
    // Replaces the label set just before with the real output size; the call to Label is still
    // needed for its Mpix/s counter.
    state.SetLabel(std::to_string(c.sw) + "x" + std::to_string(c.sh) + "->" + std::to_string(outW) + "x" +
                   std::to_string(outH));
}

const QByteArray& Jpeg1280() {
    // Encoded once and then shared, so that both decoders and the new-picture path work on
    // identical bytes.
    static const QByteArray bytes = EncodeJpeg(Picture(1280, 960), 80);
    return bytes;
}

void BM_DecodeJpeg(benchmark::State& state) {
    for (auto _ : state) {
        DecodeResult r = DecodeJpeg(Jpeg1280());
        benchmark::DoNotOptimize(r.picture.pixels.data());
    }
    // 1.2288 is 1280 * 960 / 1e6, the megapixels of one picture; it must change together with the
    // picture's size.
    state.counters["Mpix/s"] = benchmark::Counter(1.2288 * state.iterations(), benchmark::Counter::kIsRate);
}

// The camera benchmark's picture (camera_bench), decoded as a window needs it: at full size in
// the screen's layout, and at the scalings its thumbnail (1/4) and 640x480 (1/2) views take.
// The first is what the original view's latency cannot go below.
void BM_DecodeCameraPicture(benchmark::State& state) {
    // Static because the library may call this function several times while it settles on an
    // iteration count, and again for each denominator.
    static const QByteArray jpeg = bench::CameraJpeg(1);
    const int denominator = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (denominator == 1) {
            ScreenDecodeResult r = DecodeJpegForScreen(jpeg);
            benchmark::DoNotOptimize(r.picture.row(0));
        } else {
            // The size passed is the smallest acceptable one: 640x480 for 2, 320x240 for 4 and
            // 160x120 for 8.
            DecodeResult r = DecodeJpegAtLeast(jpeg, 1280 / denominator, 960 / denominator);
            benchmark::DoNotOptimize(r.picture.pixels.data());
        }
    }
    state.SetLabel("1/" + std::to_string(denominator));
}

void BM_VipsDecodeJpeg(benchmark::State& state) {
    for (auto _ : state) {
        VipsImage* image = nullptr;
        // Loading reads the header and sets up the decoder; the pixels are decoded when the image
        // is written to memory below. The JPEG bytes are not copied, so they have to outlive the
        // image.
        if (vips_jpegload_buffer(const_cast<char*>(Jpeg1280().constData()), Jpeg1280().size(), &image, nullptr)) {
            state.SkipWithError(vips_error_buffer());
            return;
        }
        size_t length = 0;
        void* bytes = vips_image_write_to_memory(image, &length);
        benchmark::DoNotOptimize(bytes);
        g_free(bytes);
        g_object_unref(image);
    }
    state.counters["Mpix/s"] = benchmark::Counter(1.2288 * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_EncodeJpeg(benchmark::State& state) {
    const RgbPicture& picture = Picture(1280, 960);
    for (auto _ : state) {
        QByteArray bytes = EncodeJpeg(picture, kSaveQuality);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["Mpix/s"] = benchmark::Counter(1.2288 * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_VipsEncodeJpeg(benchmark::State& state) {
    const RgbPicture& picture = Picture(1280, 960);
    for (auto _ : state) {
        VipsImage* in =
            vips_image_new_from_memory(picture.pixels.data(), picture.pixels.size(), 1280, 960, 3, VIPS_FORMAT_UCHAR);
        void* bytes = nullptr;
        size_t length = 0;
        // The encoder allocates the output and hands it over through `bytes`, hence the g_free
        // below. It gets the same quality as BM_EncodeJpeg, so that both do comparable work.
        if (vips_jpegsave_buffer(in, &bytes, &length, "Q", kSaveQuality, nullptr)) {
            g_object_unref(in);
            state.SkipWithError(vips_error_buffer());
            return;
        }
        benchmark::DoNotOptimize(bytes);
        g_free(bytes);
        g_object_unref(in);
    }
    state.counters["Mpix/s"] = benchmark::Counter(1.2288 * state.iterations(), benchmark::Counter::kIsRate);
}

// A fresh gamma-corrected copy each time: allocation, page faults and one mapping pass.
void BM_ApplyGamma(benchmark::State& state) {
    const RgbPicture& picture = Picture(1280, 960);
    for (auto _ : state) {
        RgbPicture adjusted = ApplyGamma(picture, 150);
        benchmark::DoNotOptimize(adjusted.pixels.data());
    }
    state.counters["Mpix/s"] = benchmark::Counter(1.2288 * state.iterations(), benchmark::Counter::kIsRate);
}

// The camera window's path: its adjusted copy already has the picture's size and is reused.
void BM_ApplyGammaInto(benchmark::State& state) {
    const RgbPicture& picture = Picture(1280, 960);
    // Made once outside the loop, so that allocation is not part of the timed work, unlike in
    // BM_ApplyGamma.
    RgbPicture adjusted(1280, 960);
    for (auto _ : state) {
        ApplyGammaInto(picture, 150, adjusted);
        benchmark::DoNotOptimize(adjusted.pixels.data());
    }
    state.counters["Mpix/s"] = benchmark::Counter(1.2288 * state.iterations(), benchmark::Counter::kIsRate);
}

// The table step alone, in place.
void BM_ApplyGammaTableWith(benchmark::State& state, GammaKernel kernel) {
    // A copy, because the loop overwrites it and the cached picture is shared with other
    // benchmarks. Each pass maps the result of the one before.
    RgbPicture picture = Picture(1280, 960);
    const GammaTable table = MakeGammaTable(150);
    for (auto _ : state) {
        ApplyGammaTableWith(kernel, picture, table);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
    state.counters["Mpix/s"] = benchmark::Counter(1.2288 * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ApplyGammaTable(benchmark::State& state) {
    BM_ApplyGammaTableWith(state, GammaKernel::Auto);
}

void BM_ApplyGammaTablePlain(benchmark::State& state) {
    BM_ApplyGammaTableWith(state, GammaKernel::Plain);
}

// The file is closed, and so flushed, when this returns, and the path can then be read. The folder
// goes with `dir`, which the caller must keep alive while using the path. A short write throws, so
// that no benchmark times a truncated file.
QString WriteTemp(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write the benchmark's file");
    }
    return path;
}

QByteArray FiveMegabytes() {
    // Decimal megabytes: 5,000,000 bytes, not 5,242,880.
    QByteArray bytes(5 * 1000 * 1000, '\0');
    // The same seed each time, so the checksum and read benchmarks all work on equal content.
    std::mt19937 random(3);
    for (char& b : bytes) {
        b = static_cast<char>(random());
    }
    return bytes;
}

void BM_FileCRC32(benchmark::State& state) {
    QTemporaryDir dir;
    const QByteArray bytes = FiveMegabytes();
    const QString path = WriteTemp(dir, "five-megabytes.dat", bytes);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FileCRC32(path));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.size());
}

// Where FileCRC32's time goes beside zlib's: the same 16 KiB reads without the checksum, into a
// block `offset` bytes past a page boundary. The kernel's copy out of the page cache is the
// difference; it is several times slower 1 to 31 bytes past a page boundary.
void BM_ReadBlocks(benchmark::State& state) {
    QTemporaryDir dir;
    const QByteArray bytes = FiveMegabytes();
    const QString path = WriteTemp(dir, "five-megabytes.dat", bytes);
    // The page alignment makes the argument the exact distance from a page boundary. The extra
    // 4096 bytes leave room for offsets up to a whole page: at 16 the block ends at byte 16,400 of
    // 20,480.
    alignas(4096) static char space[16384 + 4096];
    char* block = space + state.range(0);
    for (auto _ : state) {
        QFile file(path);
        // Unbuffered, so that the reads go into `block` rather than through QFile's own buffer,
        // which would hide the effect of its alignment. Opening anew starts each iteration at the
        // beginning of the file.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            state.SkipWithError("cannot open the benchmark's file");
            return;
        }
        // Takes 306 reads that return data, 305 full ones and a last one of 2,880 bytes, then one
        // that returns 0. An error returns -1 and ends the loop too.
        while (file.read(block, 16384) > 0) {
        }
        benchmark::DoNotOptimize(block[0]);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.size());
}

// zlib's own speed over the same bytes in memory: the peer of FileCRC32.
void BM_ZlibCrc32(benchmark::State& state) {
    const QByteArray bytes = FiveMegabytes();
    for (auto _ : state) {
        // The inner call with a null buffer returns zlib's initial checksum value, from which the
        // outer one runs over the bytes in one go.
        benchmark::DoNotOptimize(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                                       static_cast<uInt>(bytes.size())));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.size());
}

// What a camera window does with each new 1280 × 960 picture in the Thumbnail Size view:
// checksum the file, decode it, rescale to the thumbnail and apply the gamma.
void BM_NewPicturePath(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = WriteTemp(dir, "new-picture.jpg", Jpeg1280());
    for (auto _ : state) {
        benchmark::DoNotOptimize(FileCRC32(path));
        DecodeResult decoded = DecodeJpegFile(path);
        // 960 * 186 / 1280 = 139.5, rounded up to 140, keeps the picture's proportions.
        RgbPicture thumb(186, 140);
        ScalePicture(decoded.picture, thumb, CameraFilter.function, CameraFilter.support);
        // Applied after the rescale, so the table maps 26,040 pixels instead of 1,228,800.
        // Building the table is timed here, while BM_ApplyGammaTableWith builds it before its
        // loop.
        ApplyGammaTable(thumb, MakeGammaTable(150));
        benchmark::DoNotOptimize(thumb.pixels.data());
    }
}

} // namespace

// The range includes both ends and indexes kCases, so a case added there needs a wider range here,
// for the plain kernel and for BM_Vips.
BENCHMARK_CAPTURE(BM_ScalePicture, vexa, ScaleKernel::Auto)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ScalePicture, vexa_plain, ScaleKernel::Plain)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Vips)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeCameraPicture)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsDecodeJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsEncodeJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApplyGamma)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApplyGammaInto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApplyGammaTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApplyGammaTablePlain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileCRC32)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibCrc32)->Unit(benchmark::kMillisecond)->UseRealTime();
// 0 is the page-aligned reference, 16 an offset within the slow range.
BENCHMARK(BM_ReadBlocks)->Arg(0)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NewPicturePath)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // Has to succeed before any other libvips call; vips_error_exit ends the process.
    if (VIPS_INIT(argv[0])) {
        vips_error_exit("cannot start libvips");
    }
    // One worker thread, so that libvips does not gain from further cores in the comparison.
    vips_concurrency_set(1);
    // Turns off the cache of recent operations, which could otherwise answer a repeated call with
    // an earlier result instead of doing the work.
    vips_cache_set_max(0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vips_shutdown();
    return 0;
}
