// The monitor list under load: a viewer with 500 cameras on the monitor list at a 5-second
// interval against a local nginx, for two minutes, side by side in the same run with an idle
// viewer and with curl fetching the same pictures at the same rate. Every process reads its
// own CPU time, descriptors, threads and resident memory from /proc; the viewers also time
// their heartbeat.
//
//   bench_monitor [seconds]      runs everything and prints the table
//   (the modes below are the children it starts)
//   bench_monitor viewer <cameras> <interval> <base URL> <seconds>
//   bench_monitor curl <base URL> <per second> <seconds> [If-Modified-Since date]
#include "tests/support/NginxPeer.h"
#include "tests/viewer/mainwindow/MainWindowControls.h"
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

using vexa::test::Control;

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

int RunViewer(int argc, char** argv) {
    const int cameras = QByteArray(argv[2]).toInt();
    const int interval = QByteArray(argv[3]).toInt();
    const QByteArray base = argv[4];
    const int seconds = QByteArray(argv[5]).toInt();
    QApplication app(argc, argv);
    QTemporaryDir folder;
    vexa::InitPaths(folder.path());
    vexa::SettingsRecord settings = vexa::DefaultSettings(QSize(1280, 900));
    settings.MonitorHeight = 220;
    vexa::SaveSettings(vexa::Paths().SettingsFile, settings);
    {
        QFile cabinets(vexa::Paths().CabinetFile);
        cabinets.open(QIODevice::WriteOnly);
        cabinets.write("General\r\n");
    }
    const vexa::CameraList list = vexa::CameraList::AtPaths();
    list.CreateIfMissing();
    for (int i = 0; i < cameras; ++i) {
        vexa::CameraRecord record = vexa::NewCameraRecord(settings);
        record.CamID = i + 2;
        record.CabIndex = 0;
        record.Desc = QStringLiteral("Camera %1").arg(i, 3, 10, QLatin1Char('0'));
        record.URL = QString::fromUtf8(base) + QStringLiteral("/cam%1.jpg").arg(i % kPictures);
        record.Interval = interval;
        list.Store(record);
    }
    vexa::InitSockets();
    int result = 0;
    {
        vexa::TMainForm::Hooks hooks;
        hooks.showFirstRunNotice = [] {};
        vexa::TMainForm form(std::move(hooks));
        form.show();
        HeartbeatProbe probe(*Control<QTimer>(form, "Timer1"));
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
        // Both samples at the same point of the cycle, so that they compare.
        QJsonArray rssSeries;
        probe.beforeTick = [&](int tick) {
            if (tick % 10 == 0) {
                rssSeries.append(static_cast<double>(SampleSelf().rssKb));
            }
            if (tick == 60) {
                minute = SampleSelf();
                tempMinute = TempFiles();
            } else if (tick == seconds) {
                end = SampleSelf();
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

int RunCurl(int argc, char** argv) {
    const QByteArray base = argv[2];
    const int perSecond = QByteArray(argv[3]).toInt();
    const int seconds = QByteArray(argv[4]).toInt();
    const QByteArray since = argc > 5 ? QByteArray(argv[5]) : QByteArray();
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("urls"));
    {
        QFile file(config);
        file.open(QIODevice::WriteOnly);
        for (int i = 0; i < perSecond; ++i) {
            // One connection per picture, as the viewer makes them.
            file.write("url = \"" + base + "/cam" + QByteArray::number(i % kPictures) +
                       ".jpg\"\noutput = \"/dev/null\"\n");
            if (!since.isEmpty()) {
                file.write("time-cond = \"" + since + "\"\n");
            }
        }
    }
    int runs = 0;
    QTimer every;
    every.setInterval(1000);
    std::vector<std::unique_ptr<QProcess>> running;
    QObject::connect(&every, &QTimer::timeout, &app, [&] {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("--http1.0"),
                                                QStringLiteral("--no-keepalive"), QStringLiteral("-K"), config});
        running.push_back(std::move(process));
        ++runs;
        // Reap the finished ones so that their CPU time is counted.
        running.erase(std::remove_if(running.begin(), running.end(),
                                     [](const auto& p) { return p->state() == QProcess::NotRunning; }),
                      running.end());
    });
    const ProcSample start = SampleSelf();
    every.start();
    QTimer::singleShot(seconds * 1000, &app, [&] { QCoreApplication::quit(); });
    app.exec();
    every.stop();
    for (auto& process : running) {
        process->waitForFinished(10000);
    }
    running.clear();
    const ProcSample end = SampleSelf();
    Print(QJsonObject{{"mode", "curl"},
                      {"runs", runs},
                      {"ims", !since.isEmpty()},
                      {"seconds", seconds},
                      {"start", ToJson(start)},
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

int RunAll(int argc, char** argv) {
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 120;
    QCoreApplication app(argc, argv);
    vexa::test::NginxPeer nginx;
    nginx.ignoreIfModifiedSince(QStringLiteral("/full/"));
    if (!nginx.start()) {
        std::fprintf(stderr, "nginx: %s\n", qPrintable(nginx.error()));
        return 1;
    }
    // 100 pictures of a typical camera size, a day old, so none opens a window.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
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
        const QByteArray jpeg = vexa::EncodeJpeg(picture, 75);
        nginx.putFile(QStringLiteral("cam%1.jpg").arg(i), jpeg, old);
        nginx.putFile(QStringLiteral("full/cam%1.jpg").arg(i), jpeg, old);
    }
    const QByteArray base = nginx.url(QString());
    const QString since = QLocale::c().toString(old.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    const QString self = QCoreApplication::applicationFilePath();
    const QString secs = QString::number(seconds);
    struct Child {
        const char* name;
        QStringList args;
        std::unique_ptr<QProcess> process;
        QJsonObject result;
    };
    std::vector<Child> children;
    children.push_back({"idle viewer", {"viewer", "0", "5", QString::fromUtf8(base), secs}, nullptr, {}});
    children.push_back({"monitor, 304s", {"viewer", "500", "5", QString::fromUtf8(base), secs}, nullptr, {}});
    children.push_back({"monitor, full", {"viewer", "500", "5", QString::fromUtf8(base + "/full"), secs}, nullptr, {}});
    children.push_back({"curl, full", {"curl", QString::fromUtf8(base + "/full"), "100", secs}, nullptr, {}});
    children.push_back({"curl, 304s", {"curl", QString::fromUtf8(base), "100", secs, since}, nullptr, {}});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (Child& child : children) {
        child.process = std::make_unique<QProcess>();
        child.process->setProcessEnvironment(env);
        child.process->setStandardErrorFile(QProcess::nullDevice());
        child.process->start(self, child.args);
    }
    for (Child& child : children) {
        child.process->waitForFinished((seconds + 60) * 1000);
        child.result = Parse(*child.process);
    }

    QTextStream out(stdout);
    out << "run of " << seconds << " s against nginx on 127.0.0.1, 100 JPEG pictures of "
        << "640x480 (" << QFileInfo(nginx.root() + QStringLiteral("/cam0.jpg")).size() / 1024 << " KB)\n";
    out << QStringLiteral("%1%2%3%4%5%6%7%8\n")
               .arg(QStringLiteral("process"), -16)
               .arg(QStringLiteral("CPU % all"), 11)
               .arg(QStringLiteral("CPU % 2nd min"), 15)
               .arg(QStringLiteral("fds 1m/end"), 13)
               .arg(QStringLiteral("threads"), 10)
               .arg(QStringLiteral("RSS MB 1m/end"), 16)
               .arg(QStringLiteral("tmp 1m/end"), 12)
               .arg(QStringLiteral("max late ms"), 13);
    std::map<QString, double> cpuShare;
    for (const Child& child : children) {
        const QJsonObject& r = child.result;
        const double all = (Cpu(r["end"].toObject()) - Cpu(r["start"].toObject())) / seconds * 100.0;
        cpuShare[QString::fromLatin1(child.name)] = all;
        const bool viewer = r["mode"].toString() != QLatin1String("curl");
        const QJsonObject m = r["minute"].toObject();
        const QJsonObject e = r["end"].toObject();
        const double second = viewer ? (Cpu(e) - Cpu(m)) / (seconds - 60) * 100.0 : all;
        out << QStringLiteral("%1%2%3%4%5%6%7%8\n")
                   .arg(QString::fromLatin1(child.name), -16)
                   .arg(all, 11, 'f', 2)
                   .arg(second, 15, 'f', 2)
                   .arg(viewer ? QStringLiteral("%1/%2").arg(m["fds"].toInt()).arg(e["fds"].toInt())
                               : QStringLiteral("-"),
                        13)
                   .arg(viewer ? QStringLiteral("%1/%2").arg(m["threads"].toInt()).arg(e["threads"].toInt())
                               : QStringLiteral("-"),
                        10)
                   .arg(viewer ? QStringLiteral("%1/%2")
                                     .arg(m["rss_kb"].toDouble() / 1024, 0, 'f', 1)
                                     .arg(e["rss_kb"].toDouble() / 1024, 0, 'f', 1)
                               : QStringLiteral("-"),
                        16)
                   .arg(viewer ? QStringLiteral("%1/%2").arg(r["temp_minute"].toInt()).arg(r["temp_end"].toInt())
                               : QStringLiteral("-"),
                        12)
                   .arg(viewer ? QString::number(r["max_late_ms"].toDouble(), 'f', 1) : QStringLiteral("-"), 13);
        if (viewer && r["cameras"].toInt() > 0) {
            QStringList rss;
            for (const QJsonValue& kb : r["rss_every_10s"].toArray()) {
                rss << QString::number(kb.toDouble() / 1024, 'f', 1);
            }
            out << "    ticks " << r["ticks"].toInt() << " (" << r["late_ticks"].toInt()
                << " over 200 ms late), longest tick " << QString::number(r["max_tick_ms"].toDouble(), 'f', 1)
                << " ms; RSS MB every 10 s: " << rss.join(u' ')
                << "\n    rows at the end: " << QJsonDocument(r["connection"].toObject()).toJson(QJsonDocument::Compact)
                << "\n";
        }
    }
    const double idle = cpuShare[QStringLiteral("idle viewer")];
    for (const char* kind : {"304s", "full"}) {
        const double m = cpuShare[QStringLiteral("monitor, %1").arg(QLatin1String(kind))];
        const double c = cpuShare[QStringLiteral("curl, %1").arg(QLatin1String(kind))];
        out << "monitor/curl, " << kind << ": " << QString::number(m / c, 'f', 2)
            << " (monitor above the idle viewer: " << QString::number(m - idle, 'f', 2) << " % of a core)\n";
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 6 && QByteArray(argv[1]) == "viewer") {
        return RunViewer(argc, argv);
    }
    if (argc >= 5 && QByteArray(argv[1]) == "curl") {
        return RunCurl(argc, argv);
    }
    return RunAll(argc, argv);
}
