#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace vexa::test {

// An ephemeral TCP port on 127.0.0.1 that was free a moment ago.
quint16 FreeLoopbackPort();

// True when this machine has the IPv6 loopback address ::1 (tests over it skip otherwise).
bool HasIpv6Loopback();

// True once something accepts connections on 127.0.0.1:port, within `timeoutMs`.
bool WaitForListener(quint16 port, int timeoutMs);

// True while something listens on 127.0.0.1:port (or any address), read from the kernel's
// socket table without connecting: for peers that serve a single client and then end.
bool IsListening(quint16 port);

// Runs the event loop until `done` holds or `timeoutMs` passed; returns `done()`.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs);

// A real server program started for one test: picks a free port, writes its configuration,
// starts it and waits until it listens; stops it on destruction.
class PeerProcess {
public:
    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    quint16 port() const { return port_; }
    bool running() const { return process_.state() == QProcess::Running; }
    // What went wrong when start failed.
    const QString& error() const { return error_; }
    void stop();

protected:
    // `configure(port)` writes the configuration and returns the program's arguments. A peer
    // that serves one client only is watched for its listening socket instead of connected to;
    // one that prints "ready" once it listens is believed by that line, since a peer started at
    // the same moment on the same port could answer a connect for it.
    enum class Probe { Connect, ListenTable, ReadyLine };
    bool launch(const QString& program, const std::function<QStringList(quint16)>& configure,
                Probe probe = Probe::Connect);
    // Starts it again on the port it had, for a server that went away and came back.
    bool relaunch(const QString& program, const std::function<QStringList(quint16)>& configure,
                  Probe probe = Probe::Connect);
    // Runs the program as the unprivileged user `nobody` when the tests run as root (peers
    // that refuse to run as root).
    void runAsNobody() { asNobody_ = true; }

private:
    bool startOn(const QString& path, const std::function<QStringList(quint16)>& configure, Probe probe);

    QProcess process_;
    bool asNobody_ = false;
    quint16 port_ = 0;
    QString error_;
};

} // namespace vexa::test
