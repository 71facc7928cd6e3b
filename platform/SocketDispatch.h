#pragma once

#include "platform/WindowMessage.h"

#include <cstdint>

namespace platform::detail {

// A socket message remembers which registration of its descriptor posted it; once that
// registration ended, the message is stale and dropped on delivery.
class SocketMessageEvent : public MessageEvent {
public:
    SocketMessageEvent(const WindowMessage& message, std::uint64_t generation)
        : MessageEvent(message), generation_(generation) {}
    std::uint64_t generation() const { return generation_; }

private:
    std::uint64_t generation_;
};

bool IsStaleSocketEvent(const MessageEvent& event);

} // namespace platform::detail
