/*
 * Hands out one shared feed per camera id. The map holds only weak pointers, so the callers'
 * shares alone keep a feed alive.
 */
#include "viewer/feed/FeedRegistry.h"

namespace vexa {

std::shared_ptr<CameraFeed> FeedRegistry::Acquire(std::int32_t camId, const FeedPolicy& policy) {
    if (std::shared_ptr<CameraFeed> feed = Find(camId)) {
        return feed;
    }
    // The policy counts only here: a feed found alive keeps the one it was made with.
    auto feed = std::make_shared<CameraFeed>(settings_, policy);
    feeds_[camId] = feed;
    return feed;
}

std::shared_ptr<CameraFeed> FeedRegistry::Find(std::int32_t camId) const {
    const auto it = feeds_.find(camId);
    if (it == feeds_.end()) {
        return nullptr;
    }
    std::shared_ptr<CameraFeed> feed = it->second.lock();
    // A dead entry is dropped on lookup, which is why the map is mutable.
    if (!feed) {
        feeds_.erase(it);
    }
    return feed;
}

long FeedRegistry::Views(std::int32_t camId) const {
    const std::shared_ptr<CameraFeed> feed = Find(camId);
    // Less the share just taken here.
    return feed ? feed.use_count() - 1 : 0;
}

} // namespace vexa
