#include "viewer/net/DigestMemory.h"

namespace vexa {

void DigestMemory::Remember(const DigestChallenge& challenge) {
    challenge_ = challenge;
    cnonce_ = NewDigestCnonce();
    uses_ = 0;
}

void DigestMemory::Forget() {
    challenge_.reset();
    cnonce_.clear();
    uses_ = 0;
}

QByteArray DigestMemory::NextAnswer(const QByteArray& method, const QByteArray& uri, const QByteArray& user,
                                    const QByteArray& password) {
    if (!challenge_) {
        return {};
    }
    ++uses_;
    return DigestAuthorization(*challenge_, method, uri, user, password, {cnonce_, uses_});
}

} // namespace vexa
