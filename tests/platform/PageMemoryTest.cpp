// Page blocks kept for reuse: handed out again for the same size, bounded, aged out and released.
#include "platform/PageMemory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Whether the range is still mapped in this process (mincore fails with ENOMEM where it is not).
bool Mapped(void* pages, std::size_t bytes) {
    std::vector<unsigned char> resident((bytes + 4095) / 4096);
    return mincore(pages, bytes, resident.data()) == 0 || errno != ENOMEM;
}

class PageMemoryTest : public testing::Test {
protected:
    void SetUp() override {
        SetPageClockForTest({});
        ReleaseKeptPages();
    }
    void TearDown() override {
        SetPageClockForTest({});
        ReleaseKeptPages();
    }
};

TEST_F(PageMemoryTest, AFreedBlockIsHandedOutAgainWithItsPagesInPlace) {
    const std::size_t bytes = 1280 * 960 * 4 + 256;
    auto* first = static_cast<std::uint8_t*>(AllocatePages(bytes));
    ASSERT_NE(first, nullptr);
    std::memset(first, 0x5a, bytes);
    FreePages(first, bytes);
    EXPECT_EQ(KeptPageBlocks(), 1u);
    EXPECT_GE(KeptPageBytes(), bytes);
    EXPECT_TRUE(Mapped(first, bytes));

    // Any request of the same number of pages takes it, old bytes and all: no new pages.
    auto* again = static_cast<std::uint8_t*>(AllocatePages(bytes - 100));
    EXPECT_EQ(again, first);
    EXPECT_EQ(again[0], 0x5a);
    EXPECT_EQ(again[bytes - 1], 0x5a);
    EXPECT_EQ(KeptPageBlocks(), 0u);
    EXPECT_EQ(KeptPageBytes(), 0u);

    // A new block reads as zero.
    auto* other = static_cast<std::uint8_t*>(AllocatePages(bytes));
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_EQ(other[0], 0);
    EXPECT_EQ(other[bytes - 1], 0);
    FreePages(again, bytes);
    FreePages(other, bytes);
    EXPECT_EQ(KeptPageBlocks(), 2u);
}

TEST_F(PageMemoryTest, ABlockOfAnotherSizeIsNotTaken) {
    void* small = AllocatePages(1 * kMiB);
    FreePages(small, 1 * kMiB);
    void* large = AllocatePages(5 * kMiB);
    EXPECT_NE(large, small);
    EXPECT_EQ(KeptPageBlocks(), 1u);
    EXPECT_TRUE(Mapped(small, 1 * kMiB));
    FreePages(large, 5 * kMiB);
}

TEST_F(PageMemoryTest, TheStoreStaysWithinItsBoundsAndLetsTheOldestGo) {
    struct Case {
        const char* name;
        std::size_t blockBytes;
        std::size_t blocks;
        std::size_t kept; // the newest ones
    };
    const Case cases[] = {
        {"more blocks than the store holds", 2 * kMiB, kKeptPageBlocks + 3, kKeptPageBlocks},
        {"more bytes than the store holds", 12 * kMiB, 4, 2},
        {"a block larger than the store", kKeptPageBytes + 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReleaseKeptPages();
        std::vector<void*> blocks;
        for (std::size_t i = 0; i < c.blocks; ++i) {
            blocks.push_back(AllocatePages(c.blockBytes));
            ASSERT_NE(blocks.back(), nullptr);
        }
        for (void* b : blocks) {
            FreePages(b, c.blockBytes);
        }
        EXPECT_EQ(KeptPageBlocks(), c.kept);
        EXPECT_LE(KeptPageBytes(), kKeptPageBytes);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(Mapped(blocks[i], c.blockBytes), i + c.kept >= blocks.size()) << "block " << i;
        }
    }
}

TEST_F(PageMemoryTest, KeptBlocksGoBackToTheSystemWhenUnusedOrReleased) {
    auto now = std::chrono::steady_clock::now();
    SetPageClockForTest([&] { return now; });
    void* older = AllocatePages(3 * kMiB);
    void* newer = AllocatePages(3 * kMiB);
    void* unrelated = AllocatePages(8 * kMiB);
    FreePages(older, 3 * kMiB);
    now += std::chrono::milliseconds(kKeepPagesMs / 2);
    FreePages(newer, 3 * kMiB);

    // The next call after the older one's time is up lets it go, the newer one stays.
    now += std::chrono::milliseconds(kKeepPagesMs / 2);
    FreePages(unrelated, 8 * kMiB);
    EXPECT_FALSE(Mapped(older, 3 * kMiB));
    EXPECT_TRUE(Mapped(newer, 3 * kMiB));
    EXPECT_EQ(KeptPageBlocks(), 2u);

    ReleaseKeptPages();
    EXPECT_FALSE(Mapped(newer, 3 * kMiB));
    EXPECT_FALSE(Mapped(unrelated, 8 * kMiB));
    EXPECT_EQ(KeptPageBlocks(), 0u);
    EXPECT_EQ(KeptPageBytes(), 0u);
}

TEST_F(PageMemoryTest, NoBlockIsHandedToTwoOwnersAcrossThreads) {
    std::atomic<bool> shared{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                const std::size_t bytes = (1 + (i + t) % 2) * kMiB;
                auto* p = static_cast<std::uint8_t*>(AllocatePages(bytes));
                if (p == nullptr) {
                    shared = true;
                    return;
                }
                std::memset(p, t, 4096);
                std::this_thread::yield();
                if (p[0] != t || p[4095] != t) {
                    shared = true;
                }
                FreePages(p, bytes);
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_FALSE(shared);
    EXPECT_LE(KeptPageBlocks(), kKeptPageBlocks);
}

long ResidentKib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Freed small blocks below one still in use stay with the allocator until it is trimmed.
TEST_F(PageMemoryTest, TrimmingGivesTheAllocatorsFreePagesBack) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator holds freed memory back on purpose";
#endif
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 4000; ++i) {
        blocks.push_back(std::make_unique<char[]>(8000));
        std::memset(blocks.back().get(), 1, 8000);
    }
    const auto last = std::move(blocks.back());
    blocks.clear();
    const long before = ResidentKib();
    TrimAllocator();
    EXPECT_LT(ResidentKib(), before - 16000) << "about 32 MB were freed";
    EXPECT_EQ(last[7999], 1);
}

TEST_F(PageMemoryTest, NothingAskedIsNothingGiven) {
    EXPECT_EQ(AllocatePages(0), nullptr);
    FreePages(nullptr, 1 * kMiB);
    EXPECT_EQ(KeptPageBlocks(), 0u);
}

} // namespace
