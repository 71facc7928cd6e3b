#include "tests/support/ScriptedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vexa::test {
namespace {

constexpr int kPollMs = 20;

// Waits for `events` on `fd` in short slices, so that a stop is noticed; false when stopping.
bool WaitFor(int fd, short events, const std::atomic<bool>& stopping, short* revents = nullptr) {
    while (!stopping.load()) {
        pollfd p{fd, events, 0};
        const int rc = ::poll(&p, 1, kPollMs);
        if (rc > 0) {
            if (revents != nullptr) {
                *revents = p.revents;
            }
            return true;
        }
    }
    return false;
}

bool SendAll(int fd, const char* data, qsizetype length, const std::atomic<bool>& stopping) {
    while (length > 0) {
        if (!WaitFor(fd, POLLOUT, stopping)) {
            return false;
        }
        const ssize_t n = ::send(fd, data, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        length -= n;
    }
    return true;
}

} // namespace

std::vector<ScriptedServer::Step> ScriptedServer::SplitReply(const QByteArray& reply, const std::vector<int>& cuts,
                                                             int pauseMs) {
    std::vector<Step> steps;
    int from = 0;
    for (const int cut : cuts) {
        steps.push_back(Send(reply.mid(from, cut - from)));
        steps.push_back(Pause(pauseMs));
        from = cut;
    }
    steps.push_back(Send(reply.mid(from)));
    steps.push_back(Close());
    return steps;
}

ScriptedServer::ScriptedServer(std::vector<Step> script, bool readRequest)
    : script_(std::move(script)), readRequest_(readRequest) {}

ScriptedServer::ScriptedServer(Responder respond) : readRequest_(true), respond_(std::move(respond)) {}

ScriptedServer::~ScriptedServer() {
    stop();
}

bool ScriptedServer::start() {
    listener_ = ::socket(ipv6_ ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        return false;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in6 a6{};
    a6.sin6_family = AF_INET6;
    a6.sin6_addr = in6addr_loopback;
    sockaddr* bound = ipv6_ ? reinterpret_cast<sockaddr*>(&a6) : reinterpret_cast<sockaddr*>(&a);
    socklen_t length = ipv6_ ? sizeof(a6) : sizeof(a);
    if (::bind(listener_, bound, length) != 0 || ::listen(listener_, 256) != 0 ||
        ::getsockname(listener_, bound, &length) != 0) {
        ::close(listener_);
        listener_ = -1;
        return false;
    }
    port_ = ntohs(ipv6_ ? a6.sin6_port : a.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
    return true;
}

void ScriptedServer::stop() {
    stopping_ = true;
    if (acceptor_.joinable()) {
        acceptor_.join();
    }
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& worker : workers) {
        worker.join();
    }
    if (listener_ >= 0) {
        ::close(listener_);
        listener_ = -1;
    }
}

QByteArray ScriptedServer::url(const QByteArray& path) const {
    return (ipv6_ ? "http://[::1]:" : "http://127.0.0.1:") + QByteArray::number(port_) + path;
}

QList<QByteArray> ScriptedServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void ScriptedServer::acceptLoop() {
    while (WaitFor(listener_, POLLIN, stopping_)) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        ++connections_;
        std::lock_guard lock(mutex_);
        workers_.emplace_back([this, client] { serve(client); });
    }
}

void ScriptedServer::serve(int client) {
    if (readRequest_) {
        QByteArray request;
        while (!request.contains("\r\n\r\n") && request.size() < 65536) {
            if (!WaitFor(client, POLLIN, stopping_)) {
                break;
            }
            char chunk[4096];
            const ssize_t n = ::recv(client, chunk, sizeof(chunk), MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                break;
            }
            if (n > 0) {
                request.append(chunk, n);
            }
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        if (respond_) {
            const QByteArray reply = respond_(request);
            SendAll(client, reply.constData(), reply.size(), stopping_);
            ::close(client);
            ++finished_;
            return;
        }
    }
    bool open = true;
    for (const Step& step : script_) {
        if (!open || stopping_.load()) {
            break;
        }
        switch (step.kind) {
        case Step::Kind::Send:
            open = SendAll(client, step.data.constData(), step.data.size(), stopping_);
            break;
        case Step::Kind::Pause:
            for (int waited = 0; waited < step.ms && !stopping_.load(); waited += 5) {
                ::usleep(5000);
            }
            break;
        case Step::Kind::Close:
            open = false;
            break;
        case Step::Kind::Hold: {
            // Until the client hangs up (readable with nothing to read) or the server stops.
            short revents = 0;
            while (WaitFor(client, POLLIN, stopping_, &revents)) {
                char sink[4096];
                const ssize_t n = ::recv(client, sink, sizeof(sink), MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                    break;
                }
            }
            open = false;
            break;
        }
        case Step::Kind::Endless:
            while (SendAll(client, step.data.constData(), step.data.size(), stopping_)) {
            }
            open = false;
            break;
        }
    }
    ::close(client);
    ++finished_;
}

} // namespace vexa::test
