// The stream side of a frame before its decode: the chunked framing undone and the multipart
// parts cut out, as the engine does for each read, on bytes shaped as real servers send them.
// Counter: nanoseconds per frame.
//
//   stream_parse_bench [benchmark flags]
#include "viewer/net/ChunkedBody.h"
#include "viewer/net/MultipartStream.h"

#include <QByteArray>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kFrames = 64;
constexpr qsizetype kFrameBytes = 18 * 1024; // a 640 x 480 test picture at quality 5

QByteArray Picture(int n) {
    QByteArray jpeg(kFrameBytes, '\0');
    jpeg[0] = '\xFF';
    jpeg[1] = '\xD8';
    for (qsizetype i = 2; i < jpeg.size(); ++i) {
        jpeg[i] = static_cast<char>((i * 131 + n * 7) & 0xFF);
    }
    return jpeg;
}

QByteArray Part(int n, bool withLength) {
    const QByteArray jpeg = Picture(n);
    QByteArray part = "--vexa\r\nContent-Type: image/jpeg\r\n";
    if (withLength) {
        part += "Content-Length: " + QByteArray::number(jpeg.size()) + "\r\n";
    }
    return part + "\r\n" + jpeg + "\r\n";
}

// The reads one frame takes: a chunked server's size line, its data and its line end apart (as
// ffmpeg's server sends them); a plain one in pieces of one loopback segment.
std::vector<QByteArray> Reads(bool chunked, bool withLength) {
    std::vector<QByteArray> reads;
    for (int n = 0; n <= kFrames; ++n) {
        // The closing boundary ends the last part that has no length.
        const QByteArray part = n < kFrames ? Part(n, withLength) : QByteArray("--vexa--\r\n");
        if (chunked) {
            reads.push_back(QByteArray::number(part.size(), 16) + "\r\n");
            reads.push_back(part);
            reads.push_back("\r\n");
        } else {
            for (qsizetype at = 0; at < part.size(); at += 16384) {
                reads.push_back(part.mid(at, 16384));
            }
        }
    }
    return reads;
}

void Parse(benchmark::State& state, bool chunked, bool withLength) {
    const std::vector<QByteArray> reads = Reads(chunked, withLength);
    std::size_t frames = 0;
    for (auto _ : state) {
        vexa::ChunkedBody chunks;
        vexa::MultipartStream stream("vexa");
        std::vector<QByteArray> out;
        for (const QByteArray& read : reads) {
            if (chunked) {
                QByteArray decoded;
                chunks.Feed(read.constData(), read.size(), decoded);
                stream.Feed(decoded.constData(), decoded.size(), out);
            } else {
                stream.Feed(read.constData(), read.size(), out);
            }
            frames += out.size();
            benchmark::DoNotOptimize(out.data());
            out.clear();
        }
    }
    if (frames != static_cast<std::size_t>(kFrames) * state.iterations()) {
        state.SkipWithError("frames lost");
    }
    state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(frames) / 1e9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ChunkedWithLength(benchmark::State& state) {
    Parse(state, true, true);
}
void PlainWithLength(benchmark::State& state) {
    Parse(state, false, true);
}
void PlainToBoundary(benchmark::State& state) {
    Parse(state, false, false);
}

BENCHMARK(ChunkedWithLength);
BENCHMARK(PlainWithLength);
BENCHMARK(PlainToBoundary);

} // namespace

BENCHMARK_MAIN();
