#pragma once

#include "tools/vexa-democam/LoginThrottle.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>

class QTcpServer;
class QTcpSocket;

namespace vexa::democam {

struct ServerOptions {
    quint16 port = 8558;
    // Seconds between two pictures; 0: a new picture only when NextPicture is called.
    int interval = 3;
    // "user:password" that /private/ asks for; empty: /private/ is refused altogether.
    QByteArray credentials;
    // The wait before answering a client's next login after one failed; it doubles with each
    // further failure (LoginThrottle).
    qint64 loginDelayMs = 250;
};

// A small HTTP/1.0 server on 127.0.0.1 that plays a webcam: /cam.jpg is a picture drawn afresh
// every few seconds, with Date and Last-Modified, and 304 for a fresh If-Modified-Since;
// /private/cam.jpg is the same behind Basic credentials, with repeated failed logins of a
// client slowed down; / is a home page. Everything runs on the event loop: a login kept
// waiting holds up no other request.
class DemoServer : public QObject {
public:
    explicit DemoServer(ServerOptions options, QObject* parent = nullptr);

    // False, with the reason in `error`, when the port cannot be had.
    bool Listen(QString& error);
    quint16 Port() const;

    // The next request gets a new picture, whatever the interval says. Safe from a signal
    // handler's flag check, since it only marks.
    void NextPicture() { forceNext_ = true; }

    // Clock of the pictures, for tests; the real time by default.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

private:
    void Accept();
    void Serve(QTcpSocket* socket, const QByteArray& head);
    // A login's answer, as late as the throttle says.
    void AnswerLogin(QTcpSocket* socket, const QByteArray& reply, bool right);
    void RefreshPicture();
    QByteArray Reply(const QByteArray& status, const QList<QByteArray>& headers, const QByteArray& body,
                     bool withBody) const;
    bool Authorized(const QByteArray& head) const;

    ServerOptions options_;
    LoginThrottle throttle_;
    QElapsedTimer clock_;
    QTcpServer* server_;
    QByteArray picture_;
    QDateTime pictureTime_; // UTC, whole seconds
    int number_ = 0;
    std::atomic<bool> forceNext_ = false;
};

// "Tue, 15 Nov 1994 08:12:31 GMT" for a UTC time.
QByteArray HttpDate(const QDateTime& utc);

// A date in that form (also without the day name) as UTC, or an invalid date.
QDateTime ParseHttpDateUtc(const QByteArray& text);

} // namespace vexa::democam
