#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace platform {

// Memory straight from the system in whole pages. The allocator would keep a large block it got
// back for later use and never give it to the system; these pages leave the process once the
// owner says so.
//
// A freed block is kept for a while (at most kKeptPageBlocks of them, kKeptPageBytes in all) and
// handed out again for the next request of the same rounded size: a camera showing picture after
// picture then writes into pages that are already there instead of faulting in and clearing new
// ones for each. Kept blocks go back to the system when they are the oldest of a full store,
// after kKeepPagesMs without use (looked at on every call), or with ReleaseKeptPages.
//
// A block holds whatever was written before (a new one reads as zero): whoever asks writes every
// byte it reads. Null when the system has no memory to spare. Safe from any thread.
void* AllocatePages(std::size_t bytes);
// Frees what AllocatePages gave, with the same size; null is ignored.
void FreePages(void* pages, std::size_t bytes);

// Gives every kept block back to the system: for a view that has let its pictures go and wants
// the memory out of the process now.
void ReleaseKeptPages();
// Gives the allocator's free pages back to the system. It keeps what it got back, and once a
// large block went (a window's buffer on a resize) it keeps up to twice that at its heap's end.
void TrimAllocator();

// What is kept for reuse at this moment.
std::size_t KeptPageBytes();
std::size_t KeptPageBlocks();

constexpr std::size_t kKeptPageBlocks = 4;
constexpr std::size_t kKeptPageBytes = std::size_t{32} << 20;
constexpr int kKeepPagesMs = 3000;

// Replaces the clock the store ages its blocks by; an empty function restores the system's.
void SetPageClockForTest(std::function<std::chrono::steady_clock::time_point()> clock);

} // namespace platform
