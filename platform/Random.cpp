/*
 * Advances one shared seed in unsigned arithmetic, where overflow wraps.
 */
#include "platform/Random.h"

namespace platform {
namespace {
uint32_t g_seed = 1;
}

void Srand(uint32_t seed) { g_seed = seed; }
uint32_t RandSeed() { return g_seed; }

int Rand() {
    g_seed = g_seed * 22695477u + 1u;
    // From seed 1 the first result is 22695478 >> 16 = 346.
    return static_cast<int>((g_seed >> 16) & 0x7FFFu);
}

}  // namespace platform
