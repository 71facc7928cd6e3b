#include "platform/PageMemory.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <malloc.h>
#include <mutex>
#include <sys/mman.h>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t Rounded(std::size_t bytes) {
    return (bytes + kPage - 1) / kPage * kPage;
}

using Clock = std::chrono::steady_clock;

struct KeptBlock {
    void* pages = nullptr;
    std::size_t size = 0; // rounded
    Clock::time_point keptAt;
};

// Freed blocks waiting for a request of their size, oldest first.
struct Store {
    std::mutex mutex;
    std::vector<KeptBlock> blocks;
    std::size_t bytes = 0;
};

std::function<Clock::time_point()>& TestClock() {
    static std::function<Clock::time_point()> clock;
    return clock;
}

Clock::time_point Now() {
    const auto& clock = TestClock();
    return clock ? clock() : Clock::now();
}

Store& Kept() {
    static Store store;
    return store;
}

void* MapPages(std::size_t size) {
    if (size < kHugePage) {
        void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return pages == MAP_FAILED ? nullptr : pages;
    }
    // Huge pages where the system offers them: a few faults instead of one per 4 KiB. The start
    // is aligned to one so that every whole huge page of the block can be one; the rest of the
    // last one is left to small pages rather than cleared and held for nothing.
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

// Takes the blocks kept too long out of the store (the caller unmaps them outside the lock).
void TakeExpired(Store& store, Clock::time_point now, std::vector<KeptBlock>& out) {
    const auto expired = [&](const KeptBlock& b) { return now - b.keptAt >= std::chrono::milliseconds(kKeepPagesMs); };
    for (const KeptBlock& b : store.blocks) {
        if (expired(b)) {
            out.push_back(b);
            store.bytes -= b.size;
        }
    }
    std::erase_if(store.blocks, expired);
}

void Unmap(const std::vector<KeptBlock>& blocks) {
    for (const KeptBlock& b : blocks) {
        munmap(b.pages, b.size);
    }
}

} // namespace

void* AllocatePages(std::size_t bytes) {
    if (bytes == 0) {
        return nullptr;
    }
    const std::size_t size = Rounded(bytes);
    std::vector<KeptBlock> gone;
    void* reused = nullptr;
    {
        Store& store = Kept();
        const std::lock_guard lock(store.mutex);
        TakeExpired(store, Now(), gone);
        // The newest block of the size: its pages are the likeliest still in the caches.
        const auto it = std::find_if(store.blocks.rbegin(), store.blocks.rend(),
                                     [&](const KeptBlock& b) { return b.size == size; });
        if (it != store.blocks.rend()) {
            reused = it->pages;
            store.bytes -= it->size;
            store.blocks.erase(std::next(it).base());
        }
    }
    Unmap(gone);
    return reused != nullptr ? reused : MapPages(size);
}

void FreePages(void* pages, std::size_t bytes) {
    if (pages == nullptr) {
        return;
    }
    const std::size_t size = Rounded(bytes);
    std::vector<KeptBlock> gone;
    {
        Store& store = Kept();
        const std::lock_guard lock(store.mutex);
        const Clock::time_point now = Now();
        TakeExpired(store, now, gone);
        if (size <= kKeptPageBytes) {
            while (!store.blocks.empty() &&
                   (store.blocks.size() >= kKeptPageBlocks || store.bytes + size > kKeptPageBytes)) {
                gone.push_back(store.blocks.front());
                store.bytes -= store.blocks.front().size;
                store.blocks.erase(store.blocks.begin());
            }
            store.blocks.push_back({pages, size, now});
            store.bytes += size;
            pages = nullptr;
        }
    }
    Unmap(gone);
    if (pages != nullptr) {
        munmap(pages, size);
    }
}

void ReleaseKeptPages() {
    std::vector<KeptBlock> gone;
    {
        Store& store = Kept();
        const std::lock_guard lock(store.mutex);
        gone.swap(store.blocks);
        store.bytes = 0;
    }
    Unmap(gone);
}

void SetPageClockForTest(std::function<std::chrono::steady_clock::time_point()> clock) {
    Store& store = Kept();
    const std::lock_guard lock(store.mutex);
    TestClock() = std::move(clock);
}

void TrimAllocator() {
    malloc_trim(0);
}

std::size_t KeptPageBytes() {
    Store& store = Kept();
    const std::lock_guard lock(store.mutex);
    return store.bytes;
}

std::size_t KeptPageBlocks() {
    Store& store = Kept();
    const std::lock_guard lock(store.mutex);
    return store.blocks.size();
}

} // namespace platform
