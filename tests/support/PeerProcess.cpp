/*
 * Starts helper programs for tests on a free loopback port, decides when they are ready and stops
 * them again. launch finds the program, picks a port and leaves the start to startOn, trying again
 * on another port if the peer does not come up; relaunch goes through startOn with the port
 * already chosen. startOn asks its callback for the arguments, then waits for a ready line, an
 * accepted connection or an entry in the kernel's socket table. port_, process_ and error_ carry
 * the outcome between these steps. The free functions probe sockets and run the event loop while a
 * test waits.
 */
#include "tests/support/PeerProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vexa::test {
namespace {

sockaddr_in Loopback(quint16 port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

} // namespace

// Binding to ::1 with port 0 asks for any free port, so failure points to the address and not to a
// port in use.
bool HasIpv6Loopback() {
    const int s = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        return false;
    }
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    ::close(s);
    return ok;
}

// The kernel picks the port when 0 is bound, and getsockname tells which one. The socket is closed
// before returning, so nothing reserves the port for the caller. The result is 0 if a step fails.
quint16 FreeLoopbackPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        return 0;
    }
    sockaddr_in a = Loopback(0);
    socklen_t length = sizeof(a);
    quint16 port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0) {
        port = ntohs(a.sin_port);
    }
    ::close(s);
    return port;
}

bool WaitForListener(quint16 port, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // Every try takes a new socket, because the state of a socket after a failed connect is
        // not something to rely on.
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in a = Loopback(port);
        const bool up = ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) == 0;
        ::close(s);
        if (up) {
            return true;
        }
        QThread::msleep(10);
    }
    return false;
}

// Looks the port up in the kernel's tables instead of connecting, so the peer sees no extra
// connection. Ports stand there as four hex digits: 8080 is 1F90 and 80 is 0050. The tcp6 table
// matters because a listener on an IPv6 socket is listed there only.
bool IsListening(quint16 port) {
    const QByteArray local = QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // "sl local_address rem_address st ...": local as ADDR:PORT in hex, state 0A = LISTEN
            if (fields.size() > 3 && fields[1].endsWith(":" + local) && fields[3] == "0A") {
                return true;
            }
        }
    }
    return false;
}

bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    QTimer wake; // WaitForMoreEvents needs something to end the wait when nothing happens
    wake.start(10);
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    // `done` is asked once more, so a condition met by the last events counts even if the time is
    // up. It must therefore bear being called again after it was true.
    return done();
}

PeerProcess::~PeerProcess() {
    stop();
}

void PeerProcess::stop() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}

bool PeerProcess::launch(const QString& program, const std::function<QStringList(quint16)>& configure, Probe probe) {
    // With a list of folders given, findExecutable searches these and not PATH.
    const QString path = QStandardPaths::findExecutable(program, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
    if (path.isEmpty()) {
        error_ = program + " is not installed (scripts/deps installs it)";
        return false;
    }
    // The port may be taken between the probe and the start; try a few.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = FreeLoopbackPort();
        if (startOn(path, configure, probe)) {
            return true;
        }
        // If the program could not be executed at all, another port will not help.
        if (process_.error() == QProcess::FailedToStart) {
            return false;
        }
    }
    return false;
}

// Keeps port_, so that addresses handed out earlier stay valid. A port_ of 0 means there is none
// to return to.
bool PeerProcess::relaunch(const QString& program, const std::function<QStringList(quint16)>& configure, Probe probe) {
    stop();
    const QString path = QStandardPaths::findExecutable(program, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
    return !path.isEmpty() && port_ != 0 && startOn(path, configure, probe);
}

bool PeerProcess::startOn(const QString& path, const std::function<QStringList(quint16)>& configure, Probe probe) {
    const QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"), {"/usr/sbin", "/sbin"});
    // Changing the user takes root, so without it, or without runuser, the peer runs as the
    // current user.
    const bool viaRunuser = asNobody_ && ::geteuid() == 0 && !runuser.isEmpty();
    // Called before the process starts, so the callback can also write files the peer reads at
    // startup.
    QStringList args = configure(port_);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    if (viaRunuser) {
        // The "--" ends runuser's own options, so those of the peer pass through untouched.
        args = QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), path} + args;
        process_.start(runuser, args);
    } else {
        process_.start(path, args);
    }
    if (!process_.waitForStarted(5000)) {
        error_ = path + " did not start";
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    if (probe == Probe::ReadyLine) {
        QByteArray said;
        while (clock.elapsed() < 10000 && process_.state() == QProcess::Running) {
            process_.waitForReadyRead(100);
            // The output is collected because "ready\n" may arrive split over two reads, and it
            // serves as the error text if the line never comes.
            said += process_.readAll();
            if (said.contains("ready\n")) {
                return true;
            }
        }
        error_ = path + ": " + QString::fromLocal8Bit(said + process_.readAll());
        stop();
        return false;
    }
    while (clock.elapsed() < 5000 && process_.state() == QProcess::Running) {
        // Connect spends up to 50 ms per round inside WaitForListener; the table lookup returns at
        // once and needs the sleep below.
        const bool up = probe == Probe::Connect ? WaitForListener(port_, 50) : IsListening(port_);
        if (!up && probe == Probe::ListenTable) {
            QThread::msleep(20);
            continue;
        }
        if (up) {
            // Another peer may have taken the port first and answered for ours: a peer that
            // failed to bind ends at once, so one that is still running after a moment is ours.
            if (!process_.waitForFinished(150)) {
                return true;
            }
            break;
        }
    }
    error_ = path + ": " + QString::fromLocal8Bit(process_.readAll());
    // The process must be gone before launch tries the next port, since a running QProcess cannot
    // be started again.
    stop();
    return false;
}

} // namespace vexa::test
