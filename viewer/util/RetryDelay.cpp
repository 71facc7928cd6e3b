#include "viewer/util/RetryDelay.h"

#include <array>
#include <cstddef>

namespace vexa {

int RetryDelay::next() {
    static constexpr std::array<int, 5> kSeconds{5, 10, 20, 40, 60};
    const int seconds = kSeconds[static_cast<std::size_t>(step_)];
    if (step_ + 1 < static_cast<int>(kSeconds.size())) {
        ++step_;
    }
    return seconds;
}

} // namespace vexa
