#pragma once

#include <QByteArray>
#include <QList>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vexa::test {

// A small HTTP server for what real servers do not do on purpose. It listens on an ephemeral
// port of 127.0.0.1, serves every connection on a thread of its own, reads the request up to
// its empty line, then plays the same script on each connection. It can listen on [::1]
// instead.
class ScriptedServer {
public:
    struct Step {
        enum class Kind { Send, Pause, Close, Hold, Endless };
        Kind kind = Kind::Send;
        QByteArray data;
        int ms = 0;
    };
    static Step Send(const QByteArray& data) { return {Step::Kind::Send, data, 0}; }
    // Waits, so that the bytes before and after arrive in separate reads.
    static Step Pause(int ms) { return {Step::Kind::Pause, {}, ms}; }
    static Step Close() { return {Step::Kind::Close, {}, 0}; }
    // Keeps the connection open without sending, until the client closes it or the server stops.
    static Step Hold() { return {Step::Kind::Hold, {}, 0}; }
    // Sends `data` again and again until the client closes the connection.
    static Step Endless(const QByteArray& data) { return {Step::Kind::Endless, data, 0}; }

    // Sends `reply` cut at the given byte offsets, pausing between the pieces, then closes.
    static std::vector<Step> SplitReply(const QByteArray& reply, const std::vector<int>& cuts, int pauseMs = 30);

    explicit ScriptedServer(std::vector<Step> script, bool readRequest = true);
    // A server that answers each request with what `respond` makes of it, then closes; for
    // peers whose answer depends on the request (an authentication exchange).
    using Responder = std::function<QByteArray(const QByteArray& request)>;
    explicit ScriptedServer(Responder respond);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // Listens on [::1] instead of 127.0.0.1 (before start).
    void listenOnIpv6() { ipv6_ = true; }
    bool start();
    void stop();
    quint16 port() const { return port_; }
    QByteArray url(const QByteArray& path) const;

    int connections() const { return connections_.load(); }
    // Connections the server is done with: the script played out, or the client hung up.
    int finishedConnections() const { return finished_.load(); }
    // Every request read so far, oldest first.
    QList<QByteArray> requests() const;

private:
    void acceptLoop();
    void serve(int client);

    std::vector<Step> script_;
    bool readRequest_;
    Responder respond_;
    bool ipv6_ = false;
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::atomic<int> finished_{0};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> workers_;
    QList<QByteArray> requests_;
};

} // namespace vexa::test
