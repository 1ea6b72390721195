// Distortion and effect filters on a 24-megapixel photograph-like image.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "filters/registry/CFiltri.h"
#include "imaging/core/SurfaceData.h"

namespace {

// A smooth colour field with grain on each channel.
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

void RunFilter(benchmark::State& state, int id) {
    static std::unique_ptr<CSurfaceData> source = MakeImage(kWidth, kHeight);
    CSurfaceData* src = source.get();
    auto out = std::make_unique<CSurfaceData>(kWidth, kHeight, 4);
    CSurfaceData* dst = out.get();
    CFiltri filters;
    s_FiltriParam params = filters.GetFilterDef(static_cast<int16_t>(id))->values;
    for (auto _ : state) {
        filters.Apply(static_cast<int16_t>(id), src, dst, &params, 0);
        benchmark::DoNotOptimize(dst->RowPtr(0)[0]);
    }
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(kWidth) * kHeight * state.iterations() / 1e6,
                                                benchmark::Counter::kIsRate);
}

void BM_Wave(benchmark::State& s) { RunFilter(s, 200); }
void BM_FishEye(benchmark::State& s) { RunFilter(s, 202); }
void BM_Cylinder(benchmark::State& s) { RunFilter(s, 204); }
void BM_Twirl(benchmark::State& s) { RunFilter(s, 207); }
void BM_Neon(benchmark::State& s) { RunFilter(s, 34); }
void BM_NoiseColour(benchmark::State& s) { RunFilter(s, 39); }
void BM_Glitter(benchmark::State& s) { RunFilter(s, 900); }
void BM_Drops(benchmark::State& s) { RunFilter(s, 901); }
void BM_Bubbles(benchmark::State& s) { RunFilter(s, 906); }

}  // namespace

BENCHMARK(BM_Wave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FishEye)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cylinder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Twirl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Neon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoiseColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Glitter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Drops)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bubbles)->Unit(benchmark::kMillisecond);
