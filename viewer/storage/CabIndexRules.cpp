#include "viewer/storage/CabIndexRules.h"

namespace vexa::cabindex {
namespace {

// A damaged file may hold any value; arithmetic wraps instead of overflowing.
std::int32_t Wrap(std::int64_t value) {
    return static_cast<std::int32_t>(value);
}

} // namespace

std::int32_t AfterInsert(std::int32_t cabIndex, std::int32_t p) {
    return cabIndex >= p ? Wrap(std::int64_t{cabIndex} + 1) : cabIndex;
}

std::optional<std::int32_t> AfterDelete(std::int32_t cabIndex, std::int32_t a, std::int32_t b) {
    if (cabIndex >= a && cabIndex <= b) {
        return std::nullopt;
    }
    return cabIndex > b ? Wrap(std::int64_t{cabIndex} - (std::int64_t{b} - a + 1)) : cabIndex;
}

std::int32_t AfterMove(std::int32_t cabIndex, const std::vector<std::int32_t>& oldPositions) {
    for (std::size_t n = 0; n < oldPositions.size(); ++n) {
        if (oldPositions[n] == cabIndex) {
            return static_cast<std::int32_t>(n);
        }
    }
    return 0;
}

std::int32_t AfterCamerasMoved(std::int32_t cabIndex, bool selected, std::int32_t s, std::int32_t t) {
    if (cabIndex == s && selected) {
        cabIndex = t;
    }
    return cabIndex < 0 ? 0 : cabIndex;
}

std::int32_t AfterImport(std::int32_t cabIndex, std::int32_t existingNodes) {
    return Wrap(std::int64_t{cabIndex} + existingNodes + 1);
}

} // namespace vexa::cabindex
