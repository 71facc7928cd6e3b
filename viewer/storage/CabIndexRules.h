#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vexa::cabindex {

// How a camera's CabIndex follows a change of the cabinet tree. Positions are pre-order
// positions before the change; nothing = drop the camera.

// A new cabinet now at position p: later positions move up by one.
std::int32_t AfterInsert(std::int32_t cabIndex, std::int32_t p);

// The cabinet at a deleted with its sub-tree, which ends at b: its cameras go, later ones move
// down by the size of the sub-tree.
std::optional<std::int32_t> AfterDelete(std::int32_t cabIndex, std::int32_t a, std::int32_t b);

// A cabinet moved with its sub-tree. `oldPositions[n]` is the position before the move of the
// node now at position n; a camera follows its node, or goes to 0 when no node had its position.
std::int32_t AfterMove(std::int32_t cabIndex, const std::vector<std::int32_t>& oldPositions);

// Selected cameras moved from cabinet s to cabinet t; a negative CabIndex becomes 0 on the way.
std::int32_t AfterCamerasMoved(std::int32_t cabIndex, bool selected, std::int32_t s, std::int32_t t);

// An imported camera whose set is appended, under one new cabinet, after the N existing nodes.
std::int32_t AfterImport(std::int32_t cabIndex, std::int32_t existingNodes);

} // namespace vexa::cabindex
