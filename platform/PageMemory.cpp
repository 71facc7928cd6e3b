#include "platform/PageMemory.h"

#include <cstdint>
#include <sys/mman.h>

namespace platform {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t Rounded(std::size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

} // namespace

void* AllocatePages(std::size_t bytes) {
    if (bytes == 0) {
        return nullptr;
    }
    // Whole huge pages where the system offers them: a few faults instead of one per 4 KiB.
    const std::size_t size = Rounded(bytes);
    void* pages = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
        return nullptr;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(pages);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) {
        munmap(pages, aligned - start);
    }
    const std::uintptr_t end = start + size + kHugePage;
    if (end > aligned + size) {
        munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    }
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void FreePages(void* pages, std::size_t bytes) {
    if (pages != nullptr) {
        munmap(pages, Rounded(bytes));
    }
}

} // namespace platform
