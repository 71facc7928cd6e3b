#include "tools/vexa-democam/LoginThrottle.h"

#include <algorithm>

namespace vexa::democam {

qint64 LoginThrottle::AnswerAt(const QString& client, bool right, qint64 nowMs) {
    for (auto it = clients_.begin(); it != clients_.end();) {
        it = nowMs - it->lastAnswer > policy_.forgetAfterMs ? clients_.erase(it) : std::next(it);
    }
    Client& c = clients_[client];
    qint64 delay = 0;
    if (c.failures > 0) {
        delay = policy_.firstDelayMs;
        for (int i = 1; i < c.failures && delay < policy_.maxDelayMs; ++i) {
            delay *= 2;
        }
        delay = std::min(delay, policy_.maxDelayMs);
    }
    const qint64 at = std::max(nowMs, c.lastAnswer) + delay;
    if (at - nowMs > policy_.maxWaitMs) {
        return -1;
    }
    c.lastAnswer = at;
    c.failures = right ? 0 : c.failures + 1;
    return at;
}

} // namespace vexa::democam
