// 200 fetches of a 200 KB picture from local nginx, one after another and 50 at once, through
// the engine and through curl in the same run, over http and over https (a full handshake for
// every fetch on both sides: neither reuses TLS sessions). Counters: wall and CPU milliseconds
// per fetch. Run with repetitions and --benchmark_enable_random_interleaving so that the engine
// and curl take turns instead of running one block after the other.
//
//   bench_net [benchmark flags]   runs the benchmarks
//   bench_net --serve             serves the picture over http and https until stdin closes, and
//                                 prints one line: http URL, https URL, certificate fingerprint,
//                                 certificate file (for runs of whole programs, one per fetch)
#include "bench/common/ProcessFigures.h"

#include "platform/HostLookup.h"
#include "tests/support/NginxPeer.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TestCertificates.h"
#include "viewer/net/FetchOwner.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/paths/AppPaths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/resource.h>

namespace {

constexpr int kFetches = 200;
vexa::test::NginxPeer* gNginx = nullptr;
vexa::test::NginxPeer* gNginxTls = nullptr;
QByteArray gPin;   // the https server's certificate, trusted by the engine
QString gCertFile; // the same certificate, trusted by curl

class CountingOwner : public vexa::FetchOwner {
public:
    CountingOwner() : FetchOwner(Kind::Monitor) {}
    int finished = 0;
    long long bytes = 0;

protected:
    void FetchFinished(vexa::THttpCli& f) override {
        ++finished;
        bytes += f.Received;
    }
};

// Sums over the iterations of one run; the counters divide them by the iteration count.
struct Totals {
    double wall = 0;
    double cpu = 0;

    void Add(benchmark::State& state, double iterationWall, double iterationCpu) {
        state.SetIterationTime(iterationWall);
        wall += iterationWall;
        cpu += iterationCpu;
    }
    void Report(benchmark::State& state, int fetchesPerIteration) const {
        state.counters["wall_ms_per_fetch"] =
            benchmark::Counter(wall * 1000.0 / fetchesPerIteration, benchmark::Counter::kAvgIterations);
        state.counters["cpu_ms_per_fetch"] =
            benchmark::Counter(cpu * 1000.0 / fetchesPerIteration, benchmark::Counter::kAvgIterations);
    }
};

void RunEngine(benchmark::State& state, const vexa::FetchSource& source) {
    const int atOnce = static_cast<int>(state.range(0));
    vexa::FetchSettings settings;
    settings.FetchTimeout = 1 << 30; // the loop ticks far faster than once a second
    Totals totals;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = vexa::bench::CpuSeconds(RUSAGE_SELF);
        int started = 0;
        // Owners of their own, since a new start aborts an owner's fetches still waiting.
        std::vector<std::unique_ptr<CountingOwner>> owners;
        for (int i = 0; i < atOnce; ++i) {
            owners.push_back(std::make_unique<CountingOwner>());
        }
        const auto finished = [&] {
            int n = 0;
            for (const auto& o : owners) {
                n += o->finished;
            }
            return n;
        };
        while (finished() < kFetches) {
            for (auto& owner : owners) {
                // Dispose at once: the tick would otherwise keep five seconds' worth of records.
                for (const auto& f : owner->Fetches()) {
                    if (f->Done) {
                        f->Countdown = 0;
                    }
                }
                owner->TickFetches();
                if (started < kFetches && (owner->Fetches().empty() || owner->Fetches().back()->Done)) {
                    owner->LastKnownModified = 0; // always the whole picture, never a 304
                    owner->StartNewFetch(source, settings);
                    ++started;
                }
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        for (auto& owner : owners) {
            if (owner->bytes != static_cast<long long>(owner->finished) * 200000) {
                state.SkipWithError("short picture");
            }
        }
        owners.clear();
        totals.Add(state, wall.nsecsElapsed() / 1e9, vexa::bench::CpuSeconds(RUSAGE_SELF) - cpu0);
    }
    totals.Report(state, kFetches);
}

// The reference row has curl write to /dev/null; with `toFiles` it writes every picture to a
// file of its own in a fresh folder, deleted again inside the timing, as the engine does with
// its temporary files. Both rows are reported.
void Engine(benchmark::State& state) {
    RunEngine(state, vexa::FetchSource{gNginx->url(QStringLiteral("/cam.jpg")), {}, {}});
}

void EngineHttps(benchmark::State& state) {
    RunEngine(state, vexa::FetchSource{gNginxTls->url(QStringLiteral("/cam.jpg")), {}, {}, gPin});
}

void RunCurl(benchmark::State& state, bool toFiles, bool secure = false) {
    const int atOnce = static_cast<int>(state.range(0));
    QStringList args{"--silent", "--http1.0", "--fail"};
    if (secure) {
        args << "--cacert" << gCertFile << "--no-sessionid";
    }
    if (atOnce > 1) {
        args << "--parallel"
             << "--parallel-max" << QString::number(atOnce);
    }
    const QString url = QString::fromLatin1((secure ? gNginxTls : gNginx)->url(QStringLiteral("/cam.jpg")));
    Totals totals;
    for (auto _ : state) {
        QTemporaryDir out;
        QStringList run = args;
        for (int i = 0; i < kFetches; ++i) {
            run << "-o" << (toFiles ? out.filePath(QStringLiteral("%1.dat").arg(i)) : QStringLiteral("/dev/null"))
                << url;
        }
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = vexa::bench::CpuSeconds(RUSAGE_CHILDREN);
        QProcess curl;
        curl.start(QStringLiteral("curl"), run);
        curl.waitForFinished(60000);
        if (curl.exitCode() != 0) {
            state.SkipWithError("curl failed");
        }
        const double curlCpu = vexa::bench::CpuSeconds(RUSAGE_CHILDREN) - cpu0;
        const double self0 = vexa::bench::CpuSeconds(RUSAGE_SELF);
        if (toFiles) {
            for (int i = 0; i < kFetches; ++i) {
                QFile::remove(out.filePath(QStringLiteral("%1.dat").arg(i)));
            }
        }
        // The deleting is ours, not curl's: count its CPU time too.
        totals.Add(state, wall.nsecsElapsed() / 1e9,
                   curlCpu + (toFiles ? vexa::bench::CpuSeconds(RUSAGE_SELF) - self0 : 0.0));
    }
    totals.Report(state, kFetches);
}

void Curl(benchmark::State& state) {
    RunCurl(state, false);
}

void CurlToFiles(benchmark::State& state) {
    RunCurl(state, true);
}

void CurlHttps(benchmark::State& state) {
    RunCurl(state, false, true);
}

// One iteration of 200 fetches per repetition: the repetitions are what takes turns.
BENCHMARK(Engine)->Arg(1)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Curl)->Arg(1)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CurlToFiles)->Arg(1)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(EngineHttps)->Arg(1)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CurlHttps)->Arg(1)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir data;
    vexa::InitPaths(data.path());
    vexa::InitSockets();
    vexa::test::NginxPeer nginx;
    nginx.putFile(QStringLiteral("cam.jpg"), QByteArray(200000, 'p'), QDateTime::currentDateTimeUtc().addDays(-1));
    if (!nginx.start()) {
        qFatal("nginx: %s", qPrintable(nginx.error()));
    }
    gNginx = &nginx;
    QTemporaryDir certs;
    const vexa::test::CertificateFiles cert = vexa::test::MakeSelfSigned(certs.path(), QStringLiteral("bench"));
    vexa::test::NginxPeer nginxTls;
    nginxTls.putFile(QStringLiteral("cam.jpg"), QByteArray(200000, 'p'), QDateTime::currentDateTimeUtc().addDays(-1));
    nginxTls.enableTls(cert.cert, cert.key);
    if (!cert.ok() || !nginxTls.start()) {
        qFatal("nginx over TLS: %s", qPrintable(nginxTls.error()));
    }
    gNginxTls = &nginxTls;
    gPin = vexa::test::CertificateFingerprint(cert.cert);
    gCertFile = cert.cert;
    if (argc == 2 && std::strcmp(argv[1], "--serve") == 0) {
        std::printf("%s %s %s %s\n", nginx.url(QStringLiteral("/cam.jpg")).constData(),
                    nginxTls.url(QStringLiteral("/cam.jpg")).constData(), gPin.constData(), qPrintable(gCertFile));
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vexa::DoneSockets();
    return 0;
}
