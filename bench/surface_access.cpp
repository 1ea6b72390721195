// Walking every pixel of a 24-megapixel surface through PixelPtr, against a plain buffer loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "imaging/core/SurfaceData.h"

namespace {
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

void BM_PixelPtrWalk(benchmark::State& state) {
    // Built and filled before the timed loop, so allocation and Fill stay out of the measurement.
    CSurfaceData s(kWidth, kHeight, 4);
    s.Fill(10, 20, 30, 255);
    for (auto _ : state) {
        // Unsigned, so an overflow would merely wrap; the sum is there to make the reads count.
        uint32_t sum = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = s.PixelPtr(x, y);
                sum += p[0] + p[2];
            }
        // Without this use of the sum the compiler could drop both pixel loops as dead code.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_PixelPtrWalk)->Unit(benchmark::kMillisecond);

void BM_PixelPtrWriteWalk(benchmark::State& state) {
    CSurfaceData s(kWidth, kHeight, 4);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* p = s.PixelPtr(x, y);
                // The cast keeps the low eight bits, so x = 300 stores 44.
                p[0] = static_cast<uint8_t>(x);
                p[2] = static_cast<uint8_t>(y);
            }
        // Makes the stored bytes count as observed, so the compiler has to carry out the writes.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_PixelPtrWriteWalk)->Unit(benchmark::kMillisecond);

void BM_PlainBufferWalk(benchmark::State& state) {
    std::vector<uint8_t> buf(static_cast<size_t>(kWidth) * kHeight * 4, 10);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int y = 0; y < kHeight; ++y) {
            // The row address is worked out once per row, y * 24000 bytes, which leaves only
            // indexing in the inner loop, where the walks above call PixelPtr for each pixel.
            const uint8_t* row = buf.data() + static_cast<size_t>(y) * kWidth * 4;
            for (int x = 0; x < kWidth; ++x) sum += row[4 * x] + row[4 * x + 2];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_PlainBufferWalk)->Unit(benchmark::kMillisecond);
}  // namespace
