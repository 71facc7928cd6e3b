#pragma once

#include "viewer/net/DigestAuth.h"

#include <QByteArray>
#include <optional>

namespace vexa {

// The Digest challenge a camera last answered a fetch owner (camera window, monitor entry)
// with, kept for the run: the owner's later requests answer it at once instead of sending the
// password as Basic credentials first. Each answer counts one more use of the nonce; the
// client nonce stays with the challenge, so the -sess variants keep their session key.
class DigestMemory {
public:
    // A new challenge (or a new nonce) replaces the one held, and its count starts again.
    void Remember(const DigestChallenge& challenge);
    // The camera stopped asking for Digest: its requests go out as if it never had.
    void Forget();
    bool Holds() const { return challenge_.has_value(); }

    // The Authorization value for the next request, one more use of the nonce; empty when
    // nothing is held.
    QByteArray NextAnswer(const QByteArray& method, const QByteArray& uri, const QByteArray& user,
                          const QByteArray& password);

private:
    std::optional<DigestChallenge> challenge_;
    QByteArray cnonce_;
    unsigned uses_ = 0;
};

} // namespace vexa
