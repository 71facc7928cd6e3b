#pragma once

#include "viewer/feed/CameraFeed.h"

#include <cstdint>
#include <map>
#include <memory>

namespace vexa {

struct SettingsRecord;

// The feeds of the cameras that views show, one per camera: a camera shown by several views at
// once (its window, a grid cell) is fetched once per interval. A view holds a share of its
// camera's feed; the feed goes when the last share does, ending its fetches.
class FeedRegistry {
public:
    explicit FeedRegistry(const SettingsRecord& settings) : settings_(settings) {}
    FeedRegistry(const FeedRegistry&) = delete;
    FeedRegistry& operator=(const FeedRegistry&) = delete;

    // The camera's feed, made with `policy` when no view holds one yet.
    std::shared_ptr<CameraFeed> Acquire(std::int32_t camId, const FeedPolicy& policy = FeedPolicy::Window());
    // The camera's feed while a view holds it, else null.
    std::shared_ptr<CameraFeed> Find(std::int32_t camId) const;
    // How many views share the camera's feed.
    long Views(std::int32_t camId) const;

private:
    const SettingsRecord& settings_;
    mutable std::map<std::int32_t, std::weak_ptr<CameraFeed>> feeds_;
};

} // namespace vexa
