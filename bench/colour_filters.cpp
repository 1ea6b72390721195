// Colour and tone filters on a 24-megapixel photograph-like image, and the
// about box's speed test (grey scale, in place, 3072 x 3072).
#include "bench/RegistryFilterBench.h"

namespace {

using registrybench::MakeImage;
using registrybench::RunFilter;

// A filter benchmark here is an id and a lambda passed to the shared RunFilter, where the lambda
// sets the parameter values for the run and an empty one leaves them as they come. The grey scale
// speed test has a loop of its own instead, because it uses one surface as both source and
// destination.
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
    // A pass covers 3072 * 3072 = 9437184 pixels, exactly 9 units of 1048576, so 100 passes in one
    // second read as 900 mpps.
    constexpr int kSide = 3072;
    auto image = MakeImage(kSide, kSide);
    CSurfaceData* s = image.get();
    CFiltri filters;
    s_FiltriParam params = filters.GetFilterDef(18)->values;
    for (auto _ : state) {
        // From the second pass on the filter reads its own output, so no copy or reset of the
        // pixels enters the time.
        filters.Apply(18, s, s, &params, 0);
        benchmark::DoNotOptimize(s->RowPtr(0)[0]);
    }
    // The about box counts megapixels of 1048576 pixels.
    state.counters["mpps"] = benchmark::Counter(static_cast<double>(kSide) * kSide * state.iterations() / 1048576.0,
                                                benchmark::Counter::kIsRate);
}

}  // namespace

// Rates come from wall time, as the default CPU time covers the main thread alone and would miss
// work done on others.
BENCHMARK(BM_Gamma)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BrightnessContrast)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AutoContrast)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HueSaturation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VividColours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChangeHue)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PastelColours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpeedTestGrayScale)->Unit(benchmark::kMillisecond)->UseRealTime();
