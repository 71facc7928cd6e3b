// The camera window with a 1280x960 picture, in the viewer as a user runs it (main window,
// camera list, a window opened from the list) against a small server on 127.0.0.1:
//
// - latency: from the moment the server sends a new picture's last byte until the window has
//   painted it and flushed its backing store, on the wall clock and in CPU time of the
//   user-interface thread (and of the whole process, since Qt may hand a large image conversion to
//   threads of its own), for the thumbnail, original and resizable (640x480) views. The server
//   sends all but the last byte, waits until the viewer is idle, then notes the time and the
//   user-interface thread's CPU clock and sends the last byte.
// - memory: the resident memory of a viewer with 1, 10 and 50 open camera windows, each showing
//   its 1280x960 picture in the view new cameras get, beside the idle viewer with none; also its
//   anonymous part alone, since the first window reads font and library pages that are shared
//   with every other process.
//
//   camera_bench                       runs everything (one process per case) and prints the tables
//   camera_bench latency <view> <n> [settle-ms]
//                                      one case: n pictures in that view, each Refresh Now
//                                      settle-ms (60) after the last was painted; prints a JSON
//                                      line, with the process's CPU per picture over the whole
//                                      run. At 150 ms or more each fetch's status row is gone
//                                      before the next one starts, as with an interval longer
//                                      than a row lingers; below, rows come and go per picture.
//   camera_bench memory <windows>      one case; prints a JSON line (VEXA_BENCH_SMAPS=<file>
//                                      also writes the process's mappings there when it measures)
#include "bench/common/BenchCatalogue.h"
#include "bench/common/BenchEvents.h"
#include "bench/common/BenchPictures.h"
#include "bench/common/ProcessFigures.h"

#include "tests/support/TestEnvironment.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/mainwindow/MainForm.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CameraList.h"
#include "viewer/storage/SettingsFile.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Serves the pictures in turn, one connection per request, HTTP/1.0 with Content-Length. The
// last byte of each body waits until the client has taken the rest.
class PictureServer {
public:
    struct LastByte {
        double wall = 0;        // CLOCK_MONOTONIC when it was sent
        double uiCpu = -1;      // the user-interface thread's CPU clock at that moment
        double processCpu = -1; // and the whole process's: Qt hands large conversions to threads of its own
    };

    PictureServer(std::vector<QByteArray> pictures, clockid_t uiCpuClock)
        : pictures_(std::move(pictures)), uiCpuClock_(uiCpuClock) {
        for (const QByteArray& body : pictures_) {
            heads_.push_back("HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                             QByteArray::number(body.size()) + "\r\n\r\n");
        }
        lastBytes_.reserve(10000);
    }
    ~PictureServer() {
        stopping_ = true;
        if (listener_ >= 0) {
            shutdown(listener_, SHUT_RDWR);
            close(listener_);
        }
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    bool Start() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(listener_, 64) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
            return false;
        }
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
        return true;
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/cam.jpg").arg(port_); }
    int Served() const { return served_.load(); }
    // The last byte of the newest picture, once it was sent.
    bool Newest(LastByte& out) {
        const std::lock_guard lock(mutex_);
        if (lastBytes_.empty()) {
            return false;
        }
        out = lastBytes_.back();
        return true;
    }

private:
    // Allocates nothing: an allocation would give this thread an allocator arena of its own, and
    // the memory figures would count it against the first window.
    void Serve() {
        while (!stopping_) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            char request[8192];
            std::size_t length = 0;
            while (memmem(request, length, "\r\n\r\n", 4) == nullptr && length < sizeof request) {
                const ssize_t n = recv(client, request + length, sizeof request - length, 0);
                if (n <= 0) {
                    break;
                }
                length += static_cast<std::size_t>(n);
            }
            const std::size_t which = static_cast<std::size_t>(served_.load()) % pictures_.size();
            const QByteArray& body = pictures_[which];
            SendAll(client, heads_[which].constData(), heads_[which].size());
            SendAll(client, body.constData(), body.size() - 1);
            // The client reads and shows its progress meanwhile; then it waits for the last byte.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            LastByte last;
            last.uiCpu = Seconds(uiCpuClock_);
            last.processCpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
            last.wall = Seconds(CLOCK_MONOTONIC);
            {
                const std::lock_guard lock(mutex_);
                lastBytes_.push_back(last);
            }
            SendAll(client, body.constData() + body.size() - 1, 1);
            ++served_;
            close(client);
        }
    }
    static void SendAll(int fd, const char* data, qsizetype size) {
        qsizetype sent = 0;
        while (sent < size) {
            const ssize_t n = send(fd, data + sent, static_cast<size_t>(size - sent), MSG_NOSIGNAL);
            if (n <= 0) {
                return;
            }
            sent += n;
        }
    }

    std::vector<QByteArray> pictures_;
    std::vector<QByteArray> heads_;
    clockid_t uiCpuClock_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> served_{0};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<LastByte> lastBytes_;
};

// Notes when a camera window's picture area has painted and its window has been flushed.
class PaintWatch : public QApplication {
public:
    using QApplication::QApplication;

    double paintedAt = 0;  // CLOCK_MONOTONIC after the last flush that painted a picture area
    double paintedCpu = 0; // the thread's CPU clock then
    double paintedProcessCpu = 0;
    int paints = 0;

    bool notify(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool outer = type == QEvent::UpdateRequest && depth_ == 0;
        depth_ += type == QEvent::UpdateRequest ? 1 : 0;
        const bool result = QApplication::notify(receiver, event);
        depth_ -= type == QEvent::UpdateRequest ? 1 : 0;
        if (type == QEvent::Paint && receiver->objectName() == QLatin1String("PaintBox")) {
            pictureAreaPainted_ = true;
            if (depth_ == 0) {
                Note(); // painted outside an update request: the paint is the end
            }
        }
        if (outer && pictureAreaPainted_) {
            Note();
        }
        return result;
    }

private:
    void Note() {
        pictureAreaPainted_ = false;
        paintedAt = Seconds(CLOCK_MONOTONIC);
        paintedCpu = Seconds(CLOCK_THREAD_CPUTIME_ID);
        paintedProcessCpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        ++paints;
    }
    int depth_ = 0;
    bool pictureAreaPainted_ = false;
};

// Runs the event loop until `done` or the time is up. The loop sleeps while nothing happens: a
// loop that spins would add its own CPU time to the user-interface thread's figures.
bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    // The server's thread changes what `done` looks at without waking this one.
    QTimer look;
    look.start(5);
    while (!done()) {
        if (clock.elapsed() > ms) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A viewer's data folder with `cameras` cameras of that view, all showing the server's picture;
// they fetch when opened and then only when asked.
void WriteData(const QString& url, int cameras, const QString& view) {
    vexa::SettingsRecord settings = vexa::DefaultSettings(QSize(1280, 900));
    vexa::bench::WriteOneCabinet(settings, QStringLiteral("General"), cameras, [&](vexa::CameraRecord& record, int i) {
        record.Desc = QStringLiteral("Camera %1").arg(i, 3, 10, QLatin1Char('0'));
        record.URL = url;
        record.Interval = vexa::kMaxIntervalSeconds;
        record.ASave = false;
        record.WinLeft = 20 + (i % 10) * 30;
        record.WinTop = 20 + (i % 10) * 20;
        if (view == QLatin1String("original")) {
            record.VThumbnail = record.VResizable = false;
            record.VOriginal = true;
        } else if (view == QLatin1String("resizable")) {
            record.VThumbnail = record.VOriginal = false;
            record.VResizable = true;
            record.WinWidth = 640 + 8;
            record.WinHeight = 480 + 80;
        } else if (view == QLatin1String("thumbnail")) {
            record.VOriginal = record.VResizable = false;
            record.VThumbnail = true;
        }
    });
}

QString ViewOf(const vexa::SettingsRecord& settings) {
    return settings.DOriginal    ? QStringLiteral("original")
           : settings.DResizable ? QStringLiteral("resizable")
                                 : QStringLiteral("thumbnail");
}

// Opens every camera of the list as a user does, by a double click on it, one after another.
void OpenAll(QWidget& mainWindow) {
    auto* list = mainWindow.findChild<QListWidget*>(QStringLiteral("ListV"));
    if (list == nullptr) {
        qFatal("no camera list");
    }
    for (int i = 0; i < list->count(); ++i) {
        list->setCurrentItem(list->item(i));
        emit list->itemDoubleClicked(list->item(i));
        QCoreApplication::processEvents();
    }
}

std::vector<QWidget*> CameraWindows() {
    std::vector<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->findChild<QWidget*>(QStringLiteral("PaintBox")) != nullptr) {
            windows.push_back(w);
        }
    }
    return windows;
}

// The main window's heartbeat, made fast so that a Refresh Now starts its fetch at once.
void QuickenHeartbeat(QWidget& mainWindow) {
    for (QTimer* timer : mainWindow.findChildren<QTimer*>(QStringLiteral("Timer1"), Qt::FindDirectChildrenOnly)) {
        timer->setInterval(20);
    }
}

void Print(const QJsonObject& result) {
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

vexa::TMainForm::Hooks QuietHooks() {
    vexa::TMainForm::Hooks hooks;
    hooks.showFirstRunNotice = [] {};
    return hooks;
}

int RunLatency(int argc, char** argv) {
    const QString view = QString::fromLatin1(argv[2]);
    const int count = QByteArray(argv[3]).toInt();
    const int settleMs = argc > 4 ? QByteArray(argv[4]).toInt() : 60;
    PaintWatch app(argc, argv);
    clockid_t uiClock{};
    pthread_getcpuclockid(pthread_self(), &uiClock);
    PictureServer server({vexa::bench::CameraJpeg(1), vexa::bench::CameraJpeg(2)}, uiClock);
    if (!server.Start()) {
        qFatal("no server");
    }
    QTemporaryDir folder;
    vexa::InitPaths(folder.path());
    WriteData(server.Url(), 1, view);
    vexa::InitSockets();
    QJsonArray wall;
    QJsonArray cpu;
    QJsonArray processCpu;
    {
        vexa::TMainForm form(QuietHooks());
        form.show();
        QuickenHeartbeat(form);
        OpenAll(form);
        const std::vector<QWidget*> windows = CameraWindows();
        if (windows.size() != 1) {
            qFatal("the camera window did not open");
        }
        QWidget& window = *windows.front();
        QAction* refresh = window.findChild<QAction*>(QStringLiteral("PRefreshNow"));
        const int warmUp = 3;
        double runCpu = 0;
        for (int i = 0; i < count + warmUp; ++i) {
            if (i == warmUp) {
                runCpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
            }
            const int served = server.Served();
            if (i > 0) {
                refresh->trigger();
            }
            PictureServer::LastByte last;
            const bool shown = WaitFor(
                [&] { return server.Served() > served && server.Newest(last) && app.paintedAt > last.wall; }, 5000);
            if (!shown) {
                qFatal("picture %d was not painted", i);
            }
            if (i >= warmUp) {
                wall.append((app.paintedAt - last.wall) * 1000.0);
                cpu.append((app.paintedCpu - last.uiCpu) * 1000.0);
                processCpu.append((app.paintedProcessCpu - last.processCpu) * 1000.0);
            }
            // Let the window settle (status rows, countdown) before the next one.
            WaitFor([] { return false; }, settleMs);
        }
        runCpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - runCpu;
        Print(QJsonObject{{"mode", "latency"},
                          {"view", view},
                          {"window", QStringLiteral("%1x%2").arg(window.width()).arg(window.height())},
                          {"wall_ms", wall},
                          {"cpu_ms", cpu},
                          {"process_cpu_ms", processCpu},
                          {"settle_ms", settleMs},
                          {"run_cpu_ms_per_picture", runCpu * 1000.0 / count}});
    }
    vexa::DoneSockets();
    return 0;
}

int RunMemory(int argc, char** argv) {
    const int windows = QByteArray(argv[2]).toInt();
    QApplication app(argc, argv);
    PictureServer server({vexa::bench::CameraJpeg(1)}, CLOCK_MONOTONIC);
    if (!server.Start()) {
        qFatal("no server");
    }
    QTemporaryDir folder;
    vexa::InitPaths(folder.path());
    // The view new cameras get.
    WriteData(server.Url(), std::max(windows, 1), QString());
    vexa::InitSockets();
    QJsonObject result;
    {
        vexa::TMainForm form(QuietHooks());
        form.show();
        WaitFor([] { return false; }, 500);
        if (windows > 0) {
            OpenAll(form);
            if (!WaitFor([&] { return server.Served() >= windows; }, 60000)) {
                qFatal("only %d of %d pictures were fetched", server.Served(), windows);
            }
        }
        // Every window has shown its picture and settled.
        WaitFor([] { return false; }, 2000);
        const long rss = vexa::bench::ResidentKib();
        const long anonymous = vexa::bench::AnonymousKib();
        // Where the memory is, mapping by mapping, for a look at what a window costs.
        if (const QByteArray smaps = qgetenv("VEXA_BENCH_SMAPS"); !smaps.isEmpty()) {
            QFile in(QStringLiteral("/proc/self/smaps"));
            QFile out(QString::fromLocal8Bit(smaps));
            if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) {
                out.write(in.readAll());
            }
        }
        malloc_trim(0);
        const long trimmed = vexa::bench::ResidentKib();
        result = QJsonObject{{"mode", "memory"},
                             {"windows", static_cast<int>(CameraWindows().size())},
                             {"view", ViewOf(form.Settings())},
                             {"rss_kb", static_cast<double>(rss)},
                             {"anon_kb", static_cast<double>(anonymous)},
                             {"trimmed_kb", static_cast<double>(trimmed)}};
    }
    Print(result);
    vexa::DoneSockets();
    return 0;
}

QJsonObject RunChild(const QStringList& args) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), args);
    child.waitForFinished(180000);
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const QJsonDocument doc = QJsonDocument::fromJson(*it);
        if (doc.isObject()) {
            return doc.object();
        }
    }
    return {};
}

double Median(const QJsonArray& values) {
    std::vector<double> v;
    for (const QJsonValue& x : values) {
        v.push_back(x.toDouble());
    }
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Percentile(const QJsonArray& values, double p) {
    std::vector<double> v;
    for (const QJsonValue& x : values) {
        v.push_back(x.toDouble());
    }
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

int RunAll(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QByteArray picture = vexa::bench::CameraJpeg(1);
    out << "A new 1280x960 picture (" << picture.size() / 1024
        << " KB JPEG), from its last byte sent to the window painted and flushed (ms, 40 pictures):\n";
    out << QStringLiteral("%1%2%3%4%5%6%7\n")
               .arg(QStringLiteral("view"), -12)
               .arg(QStringLiteral("window"), 11)
               .arg(QStringLiteral("wall med"), 10)
               .arg(QStringLiteral("wall p90"), 10)
               .arg(QStringLiteral("UI CPU med"), 12)
               .arg(QStringLiteral("all CPU med"), 13)
               .arg(QStringLiteral("goal"), 8);
    out.flush();
    for (const char* view : {"thumbnail", "original", "resizable"}) {
        const QJsonObject r = RunChild({QStringLiteral("latency"), QString::fromLatin1(view), QStringLiteral("40")});
        out << QStringLiteral("%1%2%3%4%5%6%7\n")
                   .arg(QString::fromLatin1(view), -12)
                   .arg(r["window"].toString(), 11)
                   .arg(Median(r["wall_ms"].toArray()), 10, 'f', 2)
                   .arg(Percentile(r["wall_ms"].toArray(), 0.9), 10, 'f', 2)
                   .arg(Median(r["cpu_ms"].toArray()), 12, 'f', 2)
                   .arg(Median(r["process_cpu_ms"].toArray()), 13, 'f', 2)
                   .arg(QStringLiteral("< 6"), 8);
        out.flush();
    }
    const double decoded = 1280.0 * 960 * 3 / 1024; // KiB
    out << "\nResident memory beside the idle viewer, each window showing its 1280x960 picture (decoded "
        << QString::number(decoded / 1024, 'f', 2)
        << " MiB; goal per window <= " << QString::number(1.5 * decoded / 1024, 'f', 2) << " MiB):\n";
    const QJsonObject idle = RunChild({QStringLiteral("memory"), QStringLiteral("0")});
    out << QStringLiteral("%1%2%3%4%5%6\n")
               .arg(QStringLiteral("windows"), -9)
               .arg(QStringLiteral("RSS MiB"), 10)
               .arg(QStringLiteral("MiB/window"), 12)
               .arg(QStringLiteral("trimmed MiB/window"), 20)
               .arg(QStringLiteral("ratio to decoded"), 18)
               .arg(QStringLiteral("anonymous MiB/window"), 22);
    out << QStringLiteral("%1%2\n").arg(QStringLiteral("idle"), -9).arg(idle["rss_kb"].toDouble() / 1024, 10, 'f', 1);
    out.flush();
    QString view;
    for (const int n : {1, 10, 50}) {
        const QJsonObject r = RunChild({QStringLiteral("memory"), QString::number(n)});
        const double each = (r["rss_kb"].toDouble() - idle["rss_kb"].toDouble()) / n;
        const double trimmed = (r["trimmed_kb"].toDouble() - idle["trimmed_kb"].toDouble()) / n;
        const double anonymous = (r["anon_kb"].toDouble() - idle["anon_kb"].toDouble()) / n;
        view = r["view"].toString();
        out << QStringLiteral("%1%2%3%4%5%6%7\n")
                   .arg(r["windows"].toInt(), -9)
                   .arg(r["rss_kb"].toDouble() / 1024, 10, 'f', 1)
                   .arg(each / 1024, 12, 'f', 2)
                   .arg(trimmed / 1024, 20, 'f', 2)
                   .arg(each / decoded, 18, 'f', 2)
                   .arg(anonymous / 1024, 22, 'f', 2)
                   .arg(r["windows"].toInt() == n ? QString() : QStringLiteral("  (%1 asked)").arg(n));
        out.flush();
    }
    out << "(the windows in the view new cameras get: " << view << ")\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    vexa::test::PrepareProcessEnvironment();
    vexa::bench::UseOffscreenUnlessSet();
    if ((argc == 4 || argc == 5) && QByteArray(argv[1]) == "latency") {
        return RunLatency(argc, argv);
    }
    if (argc == 3 && QByteArray(argv[1]) == "memory") {
        return RunMemory(argc, argv);
    }
    return RunAll(argc, argv);
}
