#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// A pseudo-random integer in 0 .. range-1 (0 when range <= 0).
int RandomInt(int range);

// Seeds the generator; the viewer seeds it from the clock at start-up.
void SeedRandom(std::uint32_t seed);
void SeedRandomFromClock();

// Replaces the source; an empty function restores the generator.
void SetRandomForTest(std::function<int(int range)> source);

// Fills a buffer with bytes from the system's cryptographic source (salts, never from the
// seeded generator above).
void SecureRandomBytes(unsigned char* out, std::size_t count);

} // namespace platform
