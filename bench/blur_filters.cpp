// Blurs, sharpen, emboss and the Sobel edge filter through the registry on 24
// megapixels (6000 x 4000), at the threads MIRELO_THREADS leaves (all by default).
#include <benchmark/benchmark.h>

#include <memory>

#include "filters/registry/CFiltri.h"
#include "platform/Random.h"

namespace {
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

std::unique_ptr<CSurfaceData> Noise() {
    auto s = std::make_unique<CSurfaceData>(kWidth, kHeight, 4);
    platform::Srand(7);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* p = s->RowPtr(y);
        for (int x = 0; x < kWidth * 4; ++x) p[x] = static_cast<uint8_t>(((x * 7 + y * 3) & 0xFF) ^ (platform::Rand() & 0x3F));
    }
    return s;
}

// Args: filter id, value[0].
void BM_Filter(benchmark::State& state) {
    static CFiltri reg;
    static const std::unique_ptr<CSurfaceData> src = Noise();
    CSurfaceData dst(kWidth, kHeight, 4);
    CSurfaceData* s = src.get();
    CSurfaceData* d = &dst;
    s_FiltriParam p = reg.GetFilterDef(static_cast<int>(state.range(0)))->values;
    p.value[0] = static_cast<int>(state.range(1));
    for (auto _ : state) reg.Apply(static_cast<int>(state.range(0)), s, d, &p, 0);
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_Filter)
    ->Args({601, 10})
    ->Args({601, 50})
    ->Args({601, 200})
    ->Args({600, 4})
    ->Args({1000, 5})
    ->Args({603, 0})
    ->Args({601, 95})   // standard deviation 5
    ->Args({601, 395})  // standard deviation 20
    ->Args({400, 0})
    ->Args({300, 28})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
}  // namespace
