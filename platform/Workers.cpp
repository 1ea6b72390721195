/*
 * Settles the thread count by asking the override, the environment and the hardware in turn; the
 * first positive answer wins.
 */
#include "platform/Workers.h"

#include <atomic>
#include <cstdlib>
#include <thread>

namespace platform {
namespace {

constexpr int kMaxThreads = 1024;
std::atomic<int> g_override{0};

}  // namespace

int WorkerThreadsFromText(const char* text) {
    if (!text || !*text) return 0;
    long v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        v = v * 10 + (*p - '0');
        // Clamping at each digit keeps v from overflowing: "2000" ends at 1024. Scanning goes on,
        // so "2000x" still gives 0.
        if (v > kMaxThreads) v = kMaxThreads;
    }
    return static_cast<int>(v);
}

int WorkerThreads() {
    if (const int n = g_override.load(std::memory_order_relaxed); n > 0) return n;
    if (const int n = WorkerThreadsFromText(std::getenv("MIRELO_THREADS")); n > 0) return n;
    const unsigned hw = std::thread::hardware_concurrency();
    // hardware_concurrency() may return 0 for unknown.
    return hw == 0 ? 1 : static_cast<int>(hw);
}

void SetWorkerThreads(int count) { g_override.store(count > 0 ? count : 0, std::memory_order_relaxed); }

}  // namespace platform
