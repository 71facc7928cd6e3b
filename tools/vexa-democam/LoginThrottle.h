#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace vexa::democam {

// Slows down password guessing. After a failed login from one client, that client's next
// login is answered later, twice as late after every further failure up to a ceiling; a right
// one ends the slowdown. Right and wrong logins wait alike, so the delay tells nothing, and a
// client's logins are answered one after the other, so guesses sent side by side wait for each
// other. Times are milliseconds on a steady clock.
class LoginThrottle {
public:
    struct Policy {
        qint64 firstDelayMs = 250;
        qint64 maxDelayMs = 4000;
        qint64 maxWaitMs = 10000;      // a login that would wait longer is refused at once
        qint64 forgetAfterMs = 600000; // a client quiet this long starts afresh
    };

    LoginThrottle() = default;
    explicit LoginThrottle(Policy policy) : policy_(policy) {}

    // When to answer a login from `client` that came at `nowMs` and was `right`: at `nowMs`
    // or later, or -1 when it is refused unanswered because too many wait already.
    qint64 AnswerAt(const QString& client, bool right, qint64 nowMs);

private:
    struct Client {
        int failures = 0;
        qint64 lastAnswer = 0; // when the latest login of this client is answered
    };

    Policy policy_;
    QHash<QString, Client> clients_;
};

} // namespace vexa::democam
