// Colour and tone filters on a 24-megapixel photograph-like image, and the
// about box's speed test (grey scale, in place, 3072 x 3072).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "filters/registry/CFiltri.h"
#include "imaging/core/SurfaceData.h"

namespace {

// A smooth colour field with independent grain on each channel, so that tables,
// caches and branches see as varied input as a photograph gives them.
std::unique_ptr<CSurfaceData> MakeImage(int w, int h) {
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    uint32_t noise = 12345;
    for (int y = 0; y < h; ++y) {
        uint8_t* p = s->RowPtr(y);
        for (int x = 0; x < w; ++x, p += 4) {
            noise = noise * 1103515245u + 12345u;
            const int n0 = static_cast<int>((noise >> 8) & 15), n1 = static_cast<int>((noise >> 14) & 15),
                      n2 = static_cast<int>((noise >> 20) & 15);
            p[0] = static_cast<uint8_t>(x * 239 / w + n0);
            p[1] = static_cast<uint8_t>(y * 239 / h + n1);
            p[2] = static_cast<uint8_t>((x + y) * 127 / (w + h) + 64 + n2);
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
    s_FiltriParam params = filters.GetFilterDef(static_cast<int16_t>(id))->values;
    setParams(params);
    for (auto _ : state) {
        filters.Apply(static_cast<int16_t>(id), src, dst, &params, 0);
        benchmark::DoNotOptimize(dst->RowPtr(0)[0]);
    }
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(kWidth) * kHeight * state.iterations() / 1e6,
                                                benchmark::Counter::kIsRate);
}

void BM_Gamma(benchmark::State& s) {
    RunFilter(s, 27, [](s_FiltriParam& p) { p.value[0] = 40; });
}
void BM_BrightnessContrast(benchmark::State& s) {
    RunFilter(s, 28, [](s_FiltriParam& p) {
        p.value[0] = 10;
        p.value[1] = 20;
    });
}
void BM_AutoContrast(benchmark::State& s) {
    RunFilter(s, 29, [](s_FiltriParam&) {});
}
void BM_HueSaturation(benchmark::State& s) {
    RunFilter(s, 30, [](s_FiltriParam& p) {
        p.value[0] = 10;
        p.value[1] = 20;
        p.value[2] = -10;
    });
}
void BM_VividColours(benchmark::State& s) {
    RunFilter(s, 26, [](s_FiltriParam&) {});
}
void BM_ChangeHue(benchmark::State& s) {
    RunFilter(s, 36, [](s_FiltriParam&) {});
}
void BM_PastelColours(benchmark::State& s) {
    RunFilter(s, 23, [](s_FiltriParam&) {});
}

// The about box's figure: id 18 in place on 3072 x 3072, without the bar.
void BM_SpeedTestGrayScale(benchmark::State& state) {
    constexpr int kSide = 3072;
    auto image = MakeImage(kSide, kSide);
    CSurfaceData* s = image.get();
    CFiltri filters;
    s_FiltriParam params = filters.GetFilterDef(18)->values;
    for (auto _ : state) {
        filters.Apply(18, s, s, &params, 0);
        benchmark::DoNotOptimize(s->RowPtr(0)[0]);
    }
    // The about box counts megapixels of 1048576 pixels.
    state.counters["mpps"] = benchmark::Counter(static_cast<double>(kSide) * kSide * state.iterations() / 1048576.0,
                                                benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_Gamma)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BrightnessContrast)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AutoContrast)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HueSaturation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VividColours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChangeHue)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PastelColours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpeedTestGrayScale)->Unit(benchmark::kMillisecond)->UseRealTime();
