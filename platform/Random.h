#pragma once
// The process-wide pseudo-random generator of the original run-time library:
// seed = seed * 22695477 + 1 (32-bit), result (seed >> 16) & 0x7FFF, first seed 1.
#include <cstdint>

namespace platform {

inline constexpr int kRandMax = 0x7FFF;

void Srand(uint32_t seed);
int Rand();  // 0 ... 32767
uint32_t RandSeed();  // the current seed: Srand(RandSeed()) leaves the sequence where it was

}  // namespace platform
