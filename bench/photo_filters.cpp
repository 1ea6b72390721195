// Photographic filters on a 24-megapixel photograph-like image.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "filters/registry/CFiltri.h"
#include "imaging/core/SurfaceData.h"

namespace {

// A smooth colour field with independent grain on each channel.
std::unique_ptr<CSurfaceData> MakeImage(int w, int h) {
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    uint32_t noise = 12345;
    for (int y = 0; y < h; ++y) {
        uint8_t* p = s->RowPtr(y);
        for (int x = 0; x < w; ++x, p += 4) {
            noise = noise * 1103515245u + 12345u;
            p[0] = static_cast<uint8_t>(x * 239 / w + ((noise >> 8) & 15));
            p[1] = static_cast<uint8_t>(y * 239 / h + ((noise >> 14) & 15));
            p[2] = static_cast<uint8_t>((x + y) * 127 / (w + h) + 64 + ((noise >> 20) & 15));
            p[3] = 255;
        }
    }
    return s;
}

constexpr int kWidth = 6000, kHeight = 4000;

void RunFilter(benchmark::State& state, int id, void (*setParams)(s_FiltriParam&)) {
    static std::unique_ptr<CSurfaceData> source = MakeImage(kWidth, kHeight);
    CSurfaceData* src = source.get();
    auto out = std::make_unique<CSurfaceData>(kWidth, kHeight, 4);
    CSurfaceData* dst = out.get();
    CFiltri filters;
    if (filters.FindFilter(id)->Option().id != id) {
        state.SkipWithError("the filter's inner filters are not built");
        return;
    }
    s_FiltriParam params = filters.GetFilterDef(static_cast<int16_t>(id))->values;
    setParams(params);
    for (auto _ : state) {
        filters.Apply(static_cast<int16_t>(id), src, dst, &params, 0);
        benchmark::DoNotOptimize(dst->RowPtr(0)[0]);
    }
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(kWidth) * kHeight * state.iterations() / 1e6,
                                                benchmark::Counter::kIsRate);
}

void Defaults(s_FiltriParam&) {}

void BM_OldPhotograph(benchmark::State& s) { RunFilter(s, 700, Defaults); }
void BM_BurntPhotograph(benchmark::State& s) { RunFilter(s, 702, Defaults); }
void BM_BurntEdges(benchmark::State& s) { RunFilter(s, 704, Defaults); }
void BM_PhotoRepair(benchmark::State& s) { RunFilter(s, 705, Defaults); }
void BM_PhotoMosaic(benchmark::State& s) {
    RunFilter(s, 708, [](s_FiltriParam& p) { p.value[0] = 100; });
}
void BM_WhiteBalance(benchmark::State& s) {
    RunFilter(s, 709, [](s_FiltriParam& p) {
        p.value[0] = 200;
        p.value[1] = 150;
        p.value[2] = 100;
    });
}
void BM_Vignetting(benchmark::State& s) {
    RunFilter(s, 710, [](s_FiltriParam& p) { p.value[0] = -40; });
}
void BM_ShotRepair(benchmark::State& s) { RunFilter(s, 754, Defaults); }
void BM_SkinSmoothing(benchmark::State& s) { RunFilter(s, 751, Defaults); }

BENCHMARK(BM_OldPhotograph)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BurntPhotograph)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BurntEdges)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PhotoRepair)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PhotoMosaic)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WhiteBalance)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Vignetting)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShotRepair)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SkinSmoothing)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
