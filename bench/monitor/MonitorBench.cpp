// The monitor list under load: a viewer with 500 cameras on the monitor list at a 5-second
// interval against a local nginx, half of them answered 304 and half with a whole picture of
// about 30 KB, for two minutes, side by side in the same run with an idle viewer and with curl
// fetching the same mix at the same rate, once writing every body to a file of its own and once
// discarding it. Every process reads its own CPU time, descriptors, threads and resident memory
// from /proc; the viewers also time their heartbeat. Each process has an nginx of its own that
// logs its requests, so the checks are counted, not assumed. Afterwards two short runs under
// strace count the files a check creates and deletes, with 304s only and with pictures only.
//
//   bench_monitor [seconds]      runs everything and prints the table
//   (the modes below are the children it starts)
//   bench_monitor viewer <cameras> <interval> <304 base URL> <picture base URL> <seconds> <warm-up>
//   bench_monitor curl <base URL> <per second> <seconds> <If-Modified-Since date> <folder or ->
#include "bench/common/BenchCatalogue.h"

#include "tests/support/NginxPeer.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/mainwindow/MainForm.h"
#include "viewer/mainwindow/MainFormMonitor.h"
#include "viewer/monitor/CamMon.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CabinetFile.h"
#include "viewer/storage/CameraList.h"
#include "viewer/storage/SettingsFile.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <functional>
#include <map>
#include <unistd.h>

namespace {

constexpr int kPictures = 100;

// What /proc says about this process now.
struct ProcSample {
    double cpuSeconds = 0;      // own user + system time
    double childCpuSeconds = 0; // of children waited for
    int descriptors = 0;
    int threads = 0;
    long rssKb = 0;
};

// Entries of a folder whose names start with `prefix`, counted without allocating, so that the
// count does not move the memory it is taken beside.
int CountEntries(const char* folder, char prefix) {
    DIR* dir = opendir(folder);
    if (dir == nullptr) {
        return 0;
    }
    int count = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == prefix || (prefix == 0 && entry->d_name[0] != '.')) {
            ++count;
        }
    }
    closedir(dir);
    return count;
}

ProcSample SampleSelf() {
    ProcSample s;
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        // Fields after the command name, which is in parentheses and may hold spaces.
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
        if (f.size() > 16) {
            s.cpuSeconds = (f[11].toDouble() + f[12].toDouble()) / tick;
            s.childCpuSeconds = (f[13].toDouble() + f[14].toDouble()) / tick;
        }
    }
    s.descriptors = static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Threads:")) {
                s.threads = line.mid(8).trimmed().toInt();
            } else if (line.startsWith("VmRSS:")) {
                s.rssKb = line.mid(6).trimmed().split(' ').front().toLong();
            }
        }
    }
    return s;
}

QJsonObject ToJson(const ProcSample& s) {
    return QJsonObject{{"cpu", s.cpuSeconds},
                       {"child_cpu", s.childCpuSeconds},
                       {"fds", s.descriptors},
                       {"threads", s.threads},
                       {"rss_kb", static_cast<double>(s.rssKb)}};
}

int TempFiles() {
    static const QByteArray folder = QFile::encodeName(vexa::Paths().DataDir);
    return CountEntries(folder.constData(), '~');
}

void Print(const QJsonObject& result) {
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// Measures the heartbeat from the outside: a filter sees the timer event before the window's
// handler runs, a slot connected after the window's sees its end.
class HeartbeatProbe : public QObject {
public:
    explicit HeartbeatProbe(QTimer& timer) {
        timer.installEventFilter(this);
        connect(&timer, &QTimer::timeout, this, [this] {
            maxTickMs = std::max(maxTickMs, static_cast<double>(clock_.nsecsElapsed() - startNs_) / 1e6);
        });
        clock_.start();
    }
    int ticks = 0;
    double maxLateMs = 0; // how much later than one second after the previous tick
    double maxTickMs = 0; // time inside the tick
    int lateTicks = 0;    // more than 200 ms late
    bool measuring = false;
    // Called before the tick of that number runs, when the checks of the last one are over.
    std::function<void(int tick)> beforeTick;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Timer) {
            const qint64 now = clock_.nsecsElapsed();
            if (measuring && lastNs_ > 0) {
                ++ticks;
                const double late = static_cast<double>(now - lastNs_) / 1e6 - 1000.0;
                maxLateMs = std::max(maxLateMs, late);
                lateTicks += late > 200 ? 1 : 0;
                if (beforeTick) {
                    beforeTick(ticks);
                }
            }
            lastNs_ = now;
            startNs_ = now;
        }
        return false;
    }

private:
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    qint64 startNs_ = 0;
};

// Marks a point of the run in an strace log of file calls (the path does not exist).
void MarkForTrace(const char* what) {
    (void)::access(what, F_OK);
}

qint64 NowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

int RunViewer(int argc, char** argv) {
    const int cameras = QByteArray(argv[2]).toInt();
    const int interval = QByteArray(argv[3]).toInt();
    const QByteArray base304 = argv[4];
    const QByteArray baseFull = argv[5];
    const int seconds = QByteArray(argv[6]).toInt();
    const int warmUp = QByteArray(argv[7]).toInt();
    QApplication app(argc, argv);
    QTemporaryDir folder;
    vexa::InitPaths(folder.path());
    vexa::SettingsRecord settings = vexa::DefaultSettings(QSize(1280, 900));
    settings.MonitorHeight = 220;
    vexa::bench::WriteOneCabinet(settings, QStringLiteral("General"), cameras, [&](vexa::CameraRecord& record, int i) {
        record.Desc = QStringLiteral("Camera %1").arg(i, 3, 10, QLatin1Char('0'));
        // Every other camera gets 304s, the others whole pictures.
        record.URL =
            QString::fromUtf8(i % 2 == 0 ? base304 : baseFull) + QStringLiteral("/cam%1.jpg").arg(i % kPictures);
        record.Interval = interval;
    });
    vexa::InitSockets();
    int result = 0;
    {
        vexa::TMainForm::Hooks hooks;
        hooks.showFirstRunNotice = [] {};
        vexa::TMainForm form(std::move(hooks));
        form.show();
        auto* heartbeat = form.findChild<QTimer*>(QStringLiteral("Timer1"));
        if (heartbeat == nullptr) {
            qFatal("the main window has no heartbeat");
        }
        HeartbeatProbe probe(*heartbeat);
        auto& chain = dynamic_cast<vexa::MainFormMonitor&>(*form.Monitor()).Chain();
        // Spread over the interval, as a user adding them a few at a time would.
        for (int i = 0; i < cameras; ++i) {
            chain.Add(i + 2, i % interval);
        }
        probe.measuring = true;
        const ProcSample start = SampleSelf();
        ProcSample minute;
        ProcSample end;
        int tempMinute = 0;
        int tempEnd = 0;
        qint64 windowStartMs = 0;
        qint64 windowEndMs = 0;
        // Both samples at the same point of the cycle, so that they compare.
        QJsonArray rssSeries;
        probe.beforeTick = [&](int tick) {
            if (tick % 10 == 0) {
                rssSeries.append(static_cast<double>(SampleSelf().rssKb));
            }
            if (tick == warmUp) {
                MarkForTrace("/vexa-bench-window-start");
                windowStartMs = NowMs();
                minute = SampleSelf();
                tempMinute = TempFiles();
            } else if (tick == seconds) {
                end = SampleSelf();
                windowEndMs = NowMs();
                MarkForTrace("/vexa-bench-window-end");
                tempEnd = TempFiles();
                QCoreApplication::quit();
            }
        };
        result = app.exec();
        std::map<QString, int> texts;
        for (vexa::TCamMon* entry : chain.Entries()) {
            ++texts[entry->ColumnText(vexa::kColumnConnection)];
        }
        QJsonObject connection;
        for (const auto& [text, count] : texts) {
            connection[text.isEmpty() ? QStringLiteral("(empty)") : text] = count;
        }
        Print(QJsonObject{{"mode", cameras > 0 ? "monitor" : "idle"},
                          {"cameras", cameras},
                          {"seconds", seconds},
                          {"warm_up", warmUp},
                          {"window_start_ms", static_cast<double>(windowStartMs)},
                          {"window_end_ms", static_cast<double>(windowEndMs)},
                          {"start", ToJson(start)},
                          {"minute", ToJson(minute)},
                          {"end", ToJson(end)},
                          {"temp_minute", tempMinute},
                          {"temp_end", tempEnd},
                          {"ticks", probe.ticks},
                          {"late_ticks", probe.lateTicks},
                          {"rss_every_10s", rssSeries},
                          {"max_late_ms", probe.maxLateMs},
                          {"max_tick_ms", probe.maxTickMs},
                          {"connection", connection}});
    }
    vexa::DoneSockets();
    return result;
}

// Every second one curl process fetches the mix, one connection per picture as the viewer
// makes them: every other address with If-Modified-Since (a 304), the others whole pictures.
// With a folder, every body goes to a file of its own, and the files go again once the process
// has ended, as the viewer's temporary files do; the deleting is counted with curl's time.
int RunCurl(int argc, char** argv) {
    const QByteArray base = argv[2];
    const int perSecond = QByteArray(argv[3]).toInt();
    const int seconds = QByteArray(argv[4]).toInt();
    const QByteArray since = argv[5];
    const QString folder = QString::fromLocal8Bit(argv[6]);
    const bool toFiles = folder != QLatin1String("-");
    QCoreApplication app(argc, argv);
    QTemporaryDir configs;
    const auto writeConfig = [&](int run) {
        const QString config = configs.filePath(QStringLiteral("urls%1").arg(run));
        const QByteArray out = QFile::encodeName(folder) + "/run" + QByteArray::number(run);
        QFile file(config);
        file.open(QIODevice::WriteOnly);
        for (int i = 0; i < perSecond; ++i) {
            const bool notModified = i % 2 == 0;
            file.write("url = \"" + base + (notModified ? "" : "/full") + "/cam" + QByteArray::number(i % kPictures) +
                       ".jpg\"\n");
            file.write("output = \"" + (toFiles ? out + "/" + QByteArray::number(i) + ".jpg" : "/dev/null") + "\"\n");
            if (notModified) {
                file.write("time-cond = \"" + since + "\"\n");
            }
        }
        return config;
    };
    int runs = 0;
    QTimer every;
    every.setInterval(1000);
    struct Run {
        std::unique_ptr<QProcess> process;
        QString out;
    };
    std::vector<Run> running;
    const auto reap = [&](bool wait) {
        for (auto it = running.begin(); it != running.end();) {
            if (wait) {
                it->process->waitForFinished(10000);
            }
            if (it->process->state() != QProcess::NotRunning) {
                ++it;
                continue;
            }
            if (toFiles) {
                QDir(it->out).removeRecursively();
            }
            it = running.erase(it);
        }
    };
    QObject::connect(&every, &QTimer::timeout, &app, [&] {
        const QString config = writeConfig(runs);
        Run run{std::make_unique<QProcess>(), QStringLiteral("%1/run%2").arg(folder).arg(runs)};
        QStringList args{QStringLiteral("-s"), QStringLiteral("--http1.0"), QStringLiteral("--no-keepalive"),
                         QStringLiteral("-K"), config};
        if (toFiles) {
            args << QStringLiteral("--create-dirs");
        }
        run.process->start(QStringLiteral("curl"), args);
        running.push_back(std::move(run));
        ++runs;
        // Reap the finished ones so that their CPU time is counted.
        reap(false);
    });
    const ProcSample start = SampleSelf();
    const qint64 startMs = NowMs();
    every.start();
    QTimer::singleShot(seconds * 1000, &app, [&] { QCoreApplication::quit(); });
    app.exec();
    every.stop();
    reap(true);
    const ProcSample end = SampleSelf();
    Print(QJsonObject{{"mode", "curl"},
                      {"runs", runs},
                      {"to_files", toFiles},
                      {"seconds", seconds},
                      {"window_start_ms", static_cast<double>(startMs)},
                      {"window_end_ms", static_cast<double>(NowMs())},
                      {"start", ToJson(start)},
                      {"minute", ToJson(start)},
                      {"end", ToJson(end)}});
    return 0;
}

QJsonObject Parse(QProcess& process) {
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const QJsonDocument doc = QJsonDocument::fromJson(*it);
        if (doc.isObject()) {
            return doc.object();
        }
    }
    return {};
}

double Cpu(const QJsonObject& sample) {
    return sample["cpu"].toDouble() + sample["child_cpu"].toDouble();
}

// Requests nginx logged between two moments (milliseconds since the epoch), by status.
std::map<int, int> LoggedRequests(const QString& log, double fromMs, double toMs) {
    std::map<int, int> statuses;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) {
        return statuses;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 2) {
            continue;
        }
        const double ms = fields[0].toDouble() * 1000.0;
        if (ms >= fromMs && ms <= toMs) {
            ++statuses[fields[1].toInt()];
        }
    }
    return statuses;
}

int Total(const std::map<int, int>& statuses) {
    int n = 0;
    for (const auto& [status, count] : statuses) {
        n += count;
    }
    return n;
}

// The file calls of an strace log between the viewer's two marks: files created (open with
// O_CREAT, creat) and removed (unlink, rename over a name counts as neither).
struct FileCalls {
    int created = 0;
    int removed = 0;
    bool marked = false;
};

FileCalls CountFileCalls(const QString& log) {
    FileCalls calls;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) {
        return calls;
    }
    bool inside = false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.contains("/vexa-bench-window-start")) {
            inside = true;
            calls.marked = true;
        } else if (line.contains("/vexa-bench-window-end")) {
            inside = false;
        } else if (inside && !line.contains("= -1 ")) {
            if ((line.contains("openat(") && line.contains("O_CREAT")) || line.contains("creat(")) {
                ++calls.created;
            } else if (line.contains("unlink(") || line.contains("unlinkat(")) {
                ++calls.removed;
            }
        }
    }
    return calls;
}

// 100 pictures of a typical camera size, a day old, so none opens a window; served at /camN.jpg
// (304 to an If-Modified-Since of their date) and at /full/camN.jpg (always whole).
void ServePictures(vexa::test::NginxPeer& nginx, const std::vector<QByteArray>& pictures, const QDateTime& old) {
    nginx.ignoreIfModifiedSince(QStringLiteral("/full/"));
    nginx.logRequests();
    for (int i = 0; i < kPictures; ++i) {
        nginx.putFile(QStringLiteral("cam%1.jpg").arg(i), pictures[static_cast<size_t>(i)], old);
        nginx.putFile(QStringLiteral("full/cam%1.jpg").arg(i), pictures[static_cast<size_t>(i)], old);
    }
}

std::vector<QByteArray> MakePictures() {
    std::vector<QByteArray> pictures;
    for (int i = 0; i < kPictures; ++i) {
        vexa::RgbPicture picture(640, 480);
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                std::uint8_t* p = picture.row(y) + 3 * x;
                p[0] = static_cast<std::uint8_t>(x + i);
                p[1] = static_cast<std::uint8_t>(y * 2 + x / 3);
                p[2] = static_cast<std::uint8_t>((x ^ y) + i * 7);
            }
        }
        pictures.push_back(vexa::EncodeJpeg(picture, 80));
    }
    return pictures;
}

int RunAll(int argc, char** argv) {
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 120;
    const int warmUp = seconds / 2;
    QCoreApplication app(argc, argv);
    const std::vector<QByteArray> pictures = MakePictures();
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    // One server per measured process, so that each one's requests are counted apart.
    vexa::test::NginxPeer forMonitor;
    vexa::test::NginxPeer forCurlFiles;
    vexa::test::NginxPeer forCurl;
    for (vexa::test::NginxPeer* nginx : {&forMonitor, &forCurlFiles, &forCurl}) {
        ServePictures(*nginx, pictures, old);
        if (!nginx->start()) {
            std::fprintf(stderr, "nginx: %s\n", qPrintable(nginx->error()));
            return 1;
        }
    }
    const QString since = QLocale::c().toString(old.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    const QString self = QCoreApplication::applicationFilePath();
    const QString secs = QString::number(seconds);
    const QString warm = QString::number(warmUp);
    const auto base = [](const vexa::test::NginxPeer& nginx, const char* path = "") {
        return QString::fromUtf8(nginx.url(QString()) + path);
    };
    QTemporaryDir curlFiles;
    struct Child {
        const char* name;
        QStringList args;
        vexa::test::NginxPeer* nginx = nullptr;
        std::unique_ptr<QProcess> process = nullptr;
        QJsonObject result = {};
    };
    std::vector<Child> children;
    children.push_back({"idle viewer", {"viewer", "0", "5", base(forMonitor), base(forMonitor), secs, warm}, nullptr});
    children.push_back(
        {"monitor, mix", {"viewer", "500", "5", base(forMonitor), base(forMonitor, "/full"), secs, warm}, &forMonitor});
    children.push_back(
        {"curl to files", {"curl", base(forCurlFiles), "100", secs, since, curlFiles.path()}, &forCurlFiles});
    children.push_back({"curl discarding", {"curl", base(forCurl), "100", secs, since, "-"}, &forCurl});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const auto run = [&](std::vector<Child>& group, int limit) {
        for (Child& child : group) {
            child.process = std::make_unique<QProcess>();
            child.process->setProcessEnvironment(env);
            child.process->setStandardErrorFile(QProcess::nullDevice());
            const QString program = child.args.first() == QLatin1String("strace") ? QStringLiteral("strace") : self;
            child.process->start(program,
                                 child.args.first() == QLatin1String("strace") ? child.args.mid(1) : child.args);
        }
        for (Child& child : group) {
            child.process->waitForFinished((limit + 60) * 1000);
            child.result = Parse(*child.process);
        }
    };
    run(children, seconds);

    QTextStream out(stdout);
    out << "run of " << seconds << " s (the last " << seconds - warmUp << " s measured) against nginx on 127.0.0.1, "
        << kPictures << " JPEG pictures of 640x480 (" << pictures[0].size() / 1024 << " KB); 500 cameras at 5 s, "
        << "every other one answered 304\n";
    out << QStringLiteral("%1%2%3%4%5%6%7%8%9\n")
               .arg(QStringLiteral("process"), -17)
               .arg(QStringLiteral("CPU %"), 8)
               .arg(QStringLiteral("fetches/s"), 11)
               .arg(QStringLiteral("304/200"), 12)
               .arg(QStringLiteral("CPU us/fetch"), 14)
               .arg(QStringLiteral("fds"), 10)
               .arg(QStringLiteral("RSS MB"), 13)
               .arg(QStringLiteral("tmp"), 8)
               .arg(QStringLiteral("max late ms"), 13);
    std::map<QString, double> cpuShare; // % of a core over the measured part
    std::map<QString, double> perFetch; // microseconds of CPU per fetch
    for (const Child& child : children) {
        const QJsonObject& r = child.result;
        const bool viewer = r["mode"].toString() != QLatin1String("curl");
        const QJsonObject m = r["minute"].toObject();
        const QJsonObject e = r["end"].toObject();
        const double from = r["window_start_ms"].toDouble();
        const double to = r["window_end_ms"].toDouble();
        const double span = std::max(1.0, (to - from) / 1000.0);
        const double cpu = Cpu(e) - Cpu(m);
        cpuShare[QString::fromLatin1(child.name)] = cpu / span * 100.0;
        std::map<int, int> statuses;
        if (child.nginx != nullptr) {
            statuses = LoggedRequests(child.nginx->requestLog(), from, to);
        }
        const int fetches = Total(statuses);
        if (fetches > 0) {
            perFetch[QString::fromLatin1(child.name)] = cpu / fetches * 1e6;
        }
        out << QStringLiteral("%1%2%3%4%5%6%7%8%9\n")
                   .arg(QString::fromLatin1(child.name), -17)
                   .arg(cpu / span * 100.0, 8, 'f', 2)
                   .arg(fetches / span, 11, 'f', 1)
                   .arg(child.nginx != nullptr ? QStringLiteral("%1/%2").arg(statuses[304]).arg(statuses[200])
                                               : QStringLiteral("-"),
                        12)
                   .arg(fetches > 0 ? QString::number(cpu / fetches * 1e6, 'f', 0) : QStringLiteral("-"), 14)
                   .arg(viewer ? QStringLiteral("%1/%2").arg(m["fds"].toInt()).arg(e["fds"].toInt())
                               : QStringLiteral("-"),
                        10)
                   .arg(viewer ? QStringLiteral("%1/%2")
                                     .arg(m["rss_kb"].toDouble() / 1024, 0, 'f', 1)
                                     .arg(e["rss_kb"].toDouble() / 1024, 0, 'f', 1)
                               : QStringLiteral("-"),
                        13)
                   .arg(viewer ? QStringLiteral("%1/%2").arg(r["temp_minute"].toInt()).arg(r["temp_end"].toInt())
                               : QStringLiteral("-"),
                        8)
                   .arg(viewer ? QString::number(r["max_late_ms"].toDouble(), 'f', 1) : QStringLiteral("-"), 13);
        if (viewer && r["cameras"].toInt() > 0) {
            QStringList rss;
            for (const QJsonValue& kb : r["rss_every_10s"].toArray()) {
                rss << QString::number(kb.toDouble() / 1024, 'f', 1);
            }
            out << "    threads " << e["threads"].toInt() << ", ticks " << r["ticks"].toInt() << " ("
                << r["late_ticks"].toInt() << " over 200 ms late), longest tick "
                << QString::number(r["max_tick_ms"].toDouble(), 'f', 1) << " ms; RSS MB every 10 s: " << rss.join(u' ')
                << "\n    rows at the end: " << QJsonDocument(r["connection"].toObject()).toJson(QJsonDocument::Compact)
                << "\n";
        }
    }
    const QString monitor = QStringLiteral("monitor, mix");
    const QString idle = QStringLiteral("idle viewer");
    if (perFetch.count(monitor) != 0) {
        const double checks = perFetch[monitor];
        // The idle viewer's share spread over the monitor's checks.
        const double idleShare = cpuShare[idle] / std::max(1e-9, cpuShare[monitor]) * checks;
        for (const char* peer : {"curl to files", "curl discarding"}) {
            const double c = perFetch[QString::fromLatin1(peer)];
            if (c > 0) {
                out << "monitor per check / " << peer << " per fetch: " << QString::number(checks / c, 'f', 2)
                    << (QByteArray(peer) == "curl to files" ? " (goal <= 1.5)" : "")
                    << "; above the idle viewer: " << QString::number((checks - idleShare) / c, 'f', 2) << "\n";
            }
        }
    }

    // The files a check creates and deletes, with 304s only and with whole pictures only.
    const int traced = std::max(20, seconds / 4);
    QTemporaryDir traces;
    std::vector<Child> tracing;
    for (const auto& [name, url] :
         {std::pair{"304s only", base(forMonitor)}, std::pair{"pictures only", base(forCurl, "/full")}}) {
        const QString log = traces.filePath(QString::fromLatin1(name).replace(u' ', u'-'));
        tracing.push_back(
            {name,
             {"strace", "-f", "-qq", "--seccomp-bpf", "-e", "trace=openat,creat,unlink,unlinkat,access", "-o", log,
              self, "viewer", "500", "5", url, url, QString::number(traced), QString::number(traced / 2)},
             url == base(forMonitor) ? &forMonitor : &forCurl});
    }
    run(tracing, traced * 3);
    out << "files made and deleted per check (strace, " << traced - traced / 2 << " s):\n";
    for (const Child& child : tracing) {
        const FileCalls calls = CountFileCalls(child.args[7]);
        const std::map<int, int> statuses =
            LoggedRequests(child.nginx->requestLog(), child.result["window_start_ms"].toDouble(),
                           child.result["window_end_ms"].toDouble());
        const int checks = std::max(1, Total(statuses));
        out << QStringLiteral("  %1 %2 checks: %3 created (%4 per check), %5 deleted (%6 per check)%7\n")
                   .arg(QString::fromLatin1(child.name), -14)
                   .arg(Total(statuses), 6)
                   .arg(calls.created)
                   .arg(static_cast<double>(calls.created) / checks, 0, 'f', 2)
                   .arg(calls.removed)
                   .arg(static_cast<double>(calls.removed) / checks, 0, 'f', 2)
                   .arg(calls.marked ? QString() : QStringLiteral(" (no marks found: strace missing?)"));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 8 && QByteArray(argv[1]) == "viewer") {
        return RunViewer(argc, argv);
    }
    if (argc >= 7 && QByteArray(argv[1]) == "curl") {
        return RunCurl(argc, argv);
    }
    return RunAll(argc, argv);
}
