#include "viewer/net/DigestRetry.h"

#include "viewer/net/DigestAuth.h"
#include "viewer/net/DigestMemory.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/net/ResponseReader.h"

#include <QList>
#include <optional>

namespace vexa {
namespace {

std::optional<DigestChallenge> BestChallenge(const QByteArray& header) {
    std::optional<DigestChallenge> best;
    for (const QByteArray& value : HeaderValues(header, "www-authenticate")) {
        std::optional<DigestChallenge> c = ParseDigestChallenge(value);
        if (c && (!best || (c->algorithm == DigestChallenge::Algorithm::Sha256 &&
                            best->algorithm != DigestChallenge::Algorithm::Sha256))) {
            best = c;
        }
    }
    return best;
}

// The request line's target, which the answer must name as its uri.
QByteArray RequestTarget(const QByteArray& request) {
    const qsizetype first = request.indexOf(' ');
    const qsizetype second = request.indexOf(' ', first + 1);
    return first < 0 || second < 0 ? QByteArray("/") : request.mid(first + 1, second - first - 1);
}

QByteArray WithoutBasicCredentials(const QByteArray& request) {
    QByteArray out;
    for (const QByteArray& line : request.split('\n')) {
        if (line.isEmpty() || line.toLower().startsWith("authorization: basic ")) {
            continue;
        }
        out += line + '\n';
    }
    return out;
}

} // namespace

void AnswerRememberedDigest(THttpCli& fetch) {
    fetch.DigestFromMemory = false;
    if (fetch.Digest == nullptr || !fetch.Digest->Holds() || fetch.UserName.isEmpty() || fetch.IsSecure()) {
        return;
    }
    const QByteArray answer =
        fetch.Digest->NextAnswer("GET", RequestTarget(fetch.FirstRequest), fetch.UserName, fetch.Password);
    fetch.Request = WithoutBasicCredentials(fetch.FirstRequest) + "Authorization: " + answer + "\r\n";
    fetch.DigestFromMemory = true;
}

bool RetryWithDigest(THttpCli& fetch) {
    if (fetch.DigestTried || fetch.UserName.isEmpty() || fetch.RawHeader.isEmpty()) {
        return false;
    }
    const std::optional<DigestChallenge> challenge = BestChallenge(fetch.RawHeader);
    fetch.RawHeader.clear();
    const bool fromMemory = fetch.DigestFromMemory;
    fetch.DigestFromMemory = false;
    if (!challenge && !fromMemory) {
        return false;
    }
    fetch.DigestTried = true;
    ForgetResponse(fetch);
    if (!challenge) {
        // The camera no longer asks for Digest.
        fetch.Digest->Forget();
        fetch.Request = fetch.FirstRequest;
        ConnectFetch(fetch);
        return true;
    }
    DigestMemory once;
    // Only plain http requests answer from memory; over https Basic credentials stay safe.
    DigestMemory& memory = fetch.Digest != nullptr && !fetch.IsSecure() ? *fetch.Digest : once;
    memory.Remember(*challenge);
    const QByteArray answer =
        memory.NextAnswer("GET", RequestTarget(fetch.FirstRequest), fetch.UserName, fetch.Password);
    fetch.Request = WithoutBasicCredentials(fetch.FirstRequest) + "Authorization: " + answer + "\r\n";
    ConnectFetch(fetch);
    return true;
}

} // namespace vexa
