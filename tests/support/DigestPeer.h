#pragma once

#include "tests/support/ScriptedServer.h"

#include <QByteArray>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace vexa::test {

// A camera that asks for Digest credentials: every request without a right Authorization
// line gets a 401 with a fresh challenge, a right one gets the picture. A right one names a
// nonce this peer gave out, with a nonce count above every count seen with that nonce before
// (a replay is refused). The check is written here from the standard's formulas, apart from
// the viewer's own Digest code, and the tests confirm it with curl --digest.
class DigestPeer {
public:
    enum class Algorithm { Md5, Sha256, Both }; // Both: two challenges, SHA-256 first
    DigestPeer(QByteArray user, QByteArray password, QByteArray picture, Algorithm algorithm);

    bool start() { return server_->start(); }
    QByteArray url(const QByteArray& path) const { return server_->url(path); }
    QList<QByteArray> requests() const { return server_->requests(); }
    int accepted() const { return accepted_.load(); }

    // A nonce serves this many answers, then a 401 says it is stale and brings a new one.
    void setNonceUses(int uses) { nonceUses_ = uses; }
    // From now on the camera asks for Basic credentials only, as after a change of its settings.
    void stopChallenging() { basicOnly_ = true; }

private:
    QByteArray Respond(const QByteArray& request);
    bool TakeNonce(const QByteArray& nonce, const QByteArray& nc, bool& stale);

    QByteArray user_;
    QByteArray password_;
    QByteArray picture_;
    Algorithm algorithm_;
    std::atomic<int> accepted_{0};
    std::atomic<int> nonces_{0};
    std::atomic<int> nonceUses_{1 << 30};
    std::atomic<bool> basicOnly_{false};
    std::mutex mutex_;                      // connections are served on threads of their own
    std::map<QByteArray, unsigned> issued_; // nonce -> highest count taken with it
    std::unique_ptr<ScriptedServer> server_;
};

} // namespace vexa::test
