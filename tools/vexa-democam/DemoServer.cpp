#include "tools/vexa-democam/DemoServer.h"

#include "tools/vexa-democam/DemoPicture.h"

#include <QHostAddress>
#include <QLocale>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QTimer>

namespace vexa::democam {
namespace {

constexpr qsizetype kMaxHead = 16 * 1024;
constexpr int kIdleMs = 10000;

QByteArray HeaderValue(const QByteArray& head, const QByteArray& name) {
    const QList<QByteArray> lines = head.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            return line.mid(colon + 1).trimmed();
        }
    }
    return {};
}

// Compares without stopping at the first difference, so the time taken tells nothing.
bool SameBytes(const QByteArray& a, const QByteArray& b) {
    unsigned diff = a.size() == b.size() ? 0U : 1U;
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        diff |= static_cast<unsigned>(static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]));
    }
    return diff == 0;
}

const char kHomePage[] = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Vexaview demo camera</title>"
                         "</head>\n<body><h1>Vexaview demo camera</h1>\n<p>A camera of our own on this computer: "
                         "<a href=\"/cam.jpg\">cam.jpg</a> is drawn afresh every few seconds.</p>\n"
                         "</body></html>\n";

} // namespace

QByteArray HttpDate(const QDateTime& utc) {
    return QLocale::c().toString(utc.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

QDateTime ParseHttpDateUtc(const QByteArray& text) {
    QString value = QString::fromLatin1(text).trimmed();
    const qsizetype comma = value.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        value = value.mid(comma + 1).trimmed();
    }
    if (value.endsWith(QLatin1String(" GMT"))) {
        value.chop(4);
    }
    QDateTime parsed = QLocale::c().toDateTime(value, QStringLiteral("dd MMM yyyy hh:mm:ss"));
    parsed.setTimeSpec(Qt::UTC);
    return parsed;
}

DemoServer::DemoServer(ServerOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)),
      throttle_(LoginThrottle::Policy{options_.loginDelayMs, std::max<qint64>(options_.loginDelayMs, 4000)}),
      server_(new QTcpServer(this)) {
    clock_.start();
    connect(server_, &QTcpServer::newConnection, this, &DemoServer::Accept);
}

bool DemoServer::Listen(QString& error) {
    if (server_->listen(QHostAddress::LocalHost, options_.port)) {
        return true;
    }
    if (server_->serverError() == QAbstractSocket::AddressInUseError) {
        error = QStringLiteral("port %1 on 127.0.0.1 is already in use (is another demo camera running?); "
                               "choose another one with --port")
                    .arg(options_.port);
    } else {
        error = QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(options_.port).arg(server_->errorString());
    }
    return false;
}

quint16 DemoServer::Port() const {
    return server_->serverPort();
}

void DemoServer::Accept() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, &QTcpSocket::abort);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::errorOccurred, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, idle] {
            QByteArray head = socket->property("head").toByteArray() + socket->readAll();
            qsizetype end = head.indexOf("\r\n\r\n");
            if (end < 0) {
                end = head.indexOf("\n\n");
            }
            if (end < 0) {
                if (head.size() > kMaxHead) {
                    socket->write(Reply("400 Bad Request", {}, {}, false));
                    socket->disconnectFromHost();
                } else {
                    socket->setProperty("head", head);
                }
                return;
            }
            socket->setProperty("head", QByteArray());
            disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
            idle->stop(); // the request is in; a slowed login may keep the answer a while
            Serve(socket, head.left(end));
        });
        idle->start(kIdleMs);
    }
}

void DemoServer::RefreshPicture() {
    QDateTime t = now();
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    const bool due = picture_.isEmpty() || forceNext_.exchange(false) ||
                     (options_.interval > 0 && pictureTime_.secsTo(t) >= options_.interval);
    if (!due) {
        return;
    }
    ++number_;
    pictureTime_ = t;
    picture_ = DrawPicture(t.toLocalTime(), number_);
}

bool DemoServer::Authorized(const QByteArray& head) const {
    if (options_.credentials.isEmpty()) {
        return false;
    }
    const QByteArray value = HeaderValue(head, "Authorization");
    if (!value.startsWith("Basic ")) {
        return false;
    }
    return SameBytes(QByteArray::fromBase64(value.mid(6).trimmed()), options_.credentials);
}

QByteArray DemoServer::Reply(const QByteArray& status, const QList<QByteArray>& headers, const QByteArray& body,
                             bool withBody) const {
    QByteArray out = "HTTP/1.0 " + status + "\r\n";
    out += "Date: " + HttpDate(now()) + "\r\n";
    out += "Server: vexa-democam\r\n";
    for (const QByteArray& header : headers) {
        out += header + "\r\n";
    }
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    if (withBody) {
        out += body;
    }
    return out;
}

void DemoServer::AnswerLogin(QTcpSocket* socket, const QByteArray& reply, bool right) {
    const qint64 now = clock_.elapsed();
    const qint64 at = throttle_.AnswerAt(socket->peerAddress().toString(), right, now);
    if (at < 0) {
        socket->write(Reply("503 Service Unavailable", {"Retry-After: 10", "Content-Type: text/plain"},
                            "too many failed logins, try again later\n", true));
        socket->disconnectFromHost();
        return;
    }
    if (at == now) {
        socket->write(reply);
        socket->disconnectFromHost();
        return;
    }
    QTimer::singleShot(at - now, socket, [socket, answer = reply] {
        socket->write(answer);
        socket->disconnectFromHost();
    });
}

void DemoServer::Serve(QTcpSocket* socket, const QByteArray& head) {
    // A request may have no header lines at all: then the request line is the whole head.
    const qsizetype lineEnd = head.indexOf('\n');
    const QList<QByteArray> request = head.left(lineEnd < 0 ? head.size() : lineEnd).trimmed().split(' ');
    QByteArray reply;
    bool login = false;
    if (request.size() < 2) {
        reply = Reply("400 Bad Request", {}, {}, false);
    } else if (request[0] != "GET" && request[0] != "HEAD") {
        reply = Reply("501 Not Implemented", {}, {}, false);
    } else {
        const bool withBody = request[0] == "GET";
        QByteArray path = request[1];
        // A proxy sends the absolute address.
        if (path.startsWith("http://")) {
            const qsizetype slash = path.indexOf('/', 7);
            path = slash < 0 ? QByteArray("/") : path.mid(slash);
        }
        path = path.left(path.indexOf('?') < 0 ? path.size() : path.indexOf('?'));
        const bool isPrivate = path == "/private/cam.jpg";
        // A request without credentials is no login: the usual first one is answered at once.
        login = isPrivate && !HeaderValue(head, "Authorization").isEmpty();
        if (path == "/" || path == "/index.html") {
            reply = Reply("200 OK", {"Content-Type: text/html; charset=utf-8"}, kHomePage, withBody);
        } else if (path != "/cam.jpg" && !isPrivate) {
            reply = Reply("404 Not Found", {"Content-Type: text/plain"}, "not found\n", withBody);
        } else if (isPrivate && !Authorized(head)) {
            reply = Reply("401 Unauthorized",
                          {"WWW-Authenticate: Basic realm=\"Vexaview demo camera\"", "Content-Type: text/plain"},
                          "credentials required\n", withBody);
        } else {
            RefreshPicture();
            const QByteArray lastModified = "Last-Modified: " + HttpDate(pictureTime_);
            const QDateTime since = ParseHttpDateUtc(HeaderValue(head, "If-Modified-Since"));
            if (since.isValid() && since >= pictureTime_) {
                reply = Reply("304 Not Modified", {lastModified}, {}, false);
            } else {
                reply = Reply("200 OK", {"Content-Type: image/jpeg", lastModified}, picture_, withBody);
            }
        }
    }
    if (login) {
        AnswerLogin(socket, reply, Authorized(head));
        return;
    }
    socket->write(reply);
    socket->disconnectFromHost();
}

} // namespace vexa::democam
