#include "imaging/core/RowBands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include "imaging/core/ProgressBar.h"
#include "platform/Workers.h"

namespace bands {
namespace {

thread_local int t_depth = 0;

struct DepthGuard {
    DepthGuard() { ++t_depth; }
    ~DepthGuard() { --t_depth; }
};

constexpr auto kPumpInterval = std::chrono::milliseconds(30);
// Pieces per thread: small enough that the calling thread comes back to pump often.
constexpr int kPiecesPerThread = 16;
// Below this a run costs less than waking the workers.
constexpr long long kMinSplitPixels = 1 << 16;

// The calling thread's arenas of workers, kept from run to run (making one per run
// costs more than a short run); made again when the thread count changes. One arena
// takes the calling thread in, the other leaves it free to pump.
tbb::task_arena& Arena(int threads, bool callerJoins) {
    struct Kept {
        std::unique_ptr<tbb::task_arena> arena;
        int threads = 0;
    };
    thread_local Kept kept[2];
    Kept& k = kept[callerJoins ? 1 : 0];
    if (!k.arena || k.threads != threads) {
        k.arena = std::make_unique<tbb::task_arena>(threads, callerJoins ? 1 : 0);
        k.threads = threads;
    }
    return *k.arena;
}

bool RunInOrder(CProgressBar* bar, int first, int last, int stepBase, int stepTotal, BandBody body, void* context) {
    for (int i = first; i < last; ++i) {
        if (bar && bar->Step(stepBase + i - first, stepTotal) == 1) return false;
        DepthGuard inside;
        body(context, i, i + 1);
    }
    return true;
}

}  // namespace

bool InsideBand() { return t_depth > 0; }

bool Split(long long pixels) { return pixels >= kMinSplitPixels && !InsideBand() && platform::WorkerThreads() > 1; }

bool RunBandsRaw(CProgressBar* bar, int first, int last, int stepBase, int stepTotal, BandBody body, void* context,
                 bool threaded) {
    if (last <= first) return true;
    const int count = last - first;
    const int threads = platform::WorkerThreads();
    if (InsideBand()) {
        // Nested: the outer run owns the bar and the pump.
        DepthGuard inside;
        body(context, first, last);
        return true;
    }
    if (!threaded || threads <= 1 || count == 1) return RunInOrder(bar, first, last, stepBase, stepTotal, body, context);

    std::atomic<bool> stop{false};
    std::atomic<int> done{0};
    const std::thread::id caller = std::this_thread::get_id();
    auto nextPump = std::chrono::steady_clock::now();
    auto pumpIfDue = [&] {
        if (!bar || std::this_thread::get_id() != caller) return;
        const auto now = std::chrono::steady_clock::now();
        if (now < nextPump) return;
        if (bar->Step(stepBase + done.load(std::memory_order_relaxed), stepTotal) == 1)
            stop.store(true, std::memory_order_relaxed);
        nextPump = std::chrono::steady_clock::now() + kPumpInterval;
    };
    const int grain = std::max(1, count / (threads * kPiecesPerThread));
    const auto all = [&] {
        tbb::parallel_for(
            tbb::blocked_range<int>(first, last, grain),
            [&](const tbb::blocked_range<int>& piece) {
                pumpIfDue();
                if (stop.load(std::memory_order_relaxed)) return;
                {
                    DepthGuard inside;
                    body(context, piece.begin(), piece.end());
                }
                done.fetch_add(static_cast<int>(piece.size()), std::memory_order_relaxed);
            },
            tbb::simple_partitioner());
    };
    if (!bar) {
        Arena(threads, true).execute(all);
        return !stop.load();
    }
    // With a bar the calling thread only steps it and pumps, every 30 ms, while the
    // workers run the pieces: a long piece never holds the window.
    tbb::task_arena& arena = Arena(threads, false);
    std::mutex m;
    std::condition_variable cv;
    bool finished = false;
    std::exception_ptr failure;
    arena.enqueue([&] {
        std::exception_ptr caught;
        try {
            all();
        } catch (...) {
            caught = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(m);
        failure = caught;
        finished = true;
        cv.notify_one();
    });
    for (;;) {
        pumpIfDue();  // at once, as a plain loop's first step, then every 30 ms
        std::unique_lock<std::mutex> lock(m);
        if (cv.wait_for(lock, kPumpInterval, [&] { return finished; })) break;
    }
    if (failure) std::rethrow_exception(failure);
    return !stop.load();
}

}  // namespace bands
