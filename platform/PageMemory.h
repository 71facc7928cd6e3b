#pragma once

#include <cstddef>

namespace platform {

// Memory straight from the system in whole pages, given back to it as soon as it is freed. The
// allocator keeps large blocks it got back for later use; a window that lets its decoded picture
// go wants the memory to leave the process. New pages read as zero until written.
// Null when the system has no memory to spare.
void* AllocatePages(std::size_t bytes);
// Frees what AllocatePages gave, with the same size; null is ignored.
void FreePages(void* pages, std::size_t bytes);

} // namespace platform
