// Converting a 24-megapixel surface into its HSV, HLS and luma planes and back.
#include <benchmark/benchmark.h>

#include <memory>

#include "imaging/core/SurfaceData.h"
#include "platform/Random.h"

namespace {
// The benchmarks share one surface, built on first use, and differ in the plane they convert. A
// plane is created and filled before the timed loop and released after it, so allocation stays out
// of the figures. The ToSurface runs write back into the shared pixels, so a later benchmark
// starts from what they left.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// The static keeps ownership, so callers borrow the reference, and the fixed seed gives the same
// pixels in each process.
CSurfaceData& Photo() {
    static std::unique_ptr<CSurfaceData> s = [] {
        auto p = std::make_unique<CSurfaceData>(kWidth, kHeight, 4);
        platform::Srand(3);
        // Smooth colour gradients with grain, as in a photograph.
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = p->RowPtr(y);
            for (int x = 0; x < kWidth; ++x, row += 4) {
                // One draw of 0 to 15 goes to all three channels, so the grain changes brightness
                // more than hue.
                const int n = platform::Rand() & 15;
                // The sum stays within a byte: at x = 5999 the gradient gives 239, and 15 of grain
                // makes 254.
                row[0] = static_cast<uint8_t>(x * 240 / kWidth + n);
                row[1] = static_cast<uint8_t>(y * 240 / kHeight + n);
                row[2] = static_cast<uint8_t>((x + 2 * y) * 80 / (kWidth + kHeight) + n);
                row[3] = 255;
            }
        }
        return p;
    }();
    return *s;
}

void BM_HsvFromSurface(benchmark::State& state) {
    CSurfaceData& s = Photo();
    s.hsv->Create();
    s.hsv->FromSurface(0, 0, kWidth, kHeight);  // the plane's pages are touched once before timing
    for (auto _ : state) s.hsv->FromSurface(0, 0, kWidth, kHeight);
    s.hsv->Release();
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_HsvFromSurface)->Unit(benchmark::kMillisecond);

void BM_HsvToSurface(benchmark::State& state) {
    CSurfaceData& s = Photo();
    s.hsv->Create();
    s.hsv->FromSurface(0, 0, kWidth, kHeight);
    // The plane must already hold the surface's values here, which is why FromSurface runs once
    // before the loop.
    for (auto _ : state) s.hsv->ToSurface(0, 0, kWidth, kHeight);
    s.hsv->Release();
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_HsvToSurface)->Unit(benchmark::kMillisecond);

void BM_HlsRoundTrip(benchmark::State& state) {
    CSurfaceData& s = Photo();
    s.hls->Create();
    s.hls->FromSurface(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        // An iteration converts both ways but counts its 24 million pixels once, so the rate is
        // for whole round trips.
        s.hls->FromSurface(0, 0, kWidth, kHeight);
        s.hls->ToSurface(0, 0, kWidth, kHeight);
    }
    s.hls->Release();
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_HlsRoundTrip)->Unit(benchmark::kMillisecond);

void BM_LumaFromSurface(benchmark::State& state) {
    CSurfaceData& s = Photo();
    s.intensity->Create();
    s.intensity->FromSurface(0, 0, kWidth, kHeight);
    for (auto _ : state) s.intensity->FromSurface(0, 0, kWidth, kHeight);
    s.intensity->Release();
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_LumaFromSurface)->Unit(benchmark::kMillisecond);
}  // namespace
