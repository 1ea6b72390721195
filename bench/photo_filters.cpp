// Photographic filters on a 24-megapixel photograph-like image.
#include "bench/RegistryFilterBench.h"

namespace {

using registrybench::RunFilter;

// Leaves the parameters as RunFilter hands them over, for the filters measured without a setting
// of their own.
void Defaults(s_FiltriParam&) {}

void BM_OldPhotograph(benchmark::State& s) { RunFilter(s, 700, Defaults); }
void BM_BurntPhotograph(benchmark::State& s) { RunFilter(s, 702, Defaults); }
void BM_BurntEdges(benchmark::State& s) { RunFilter(s, 704, Defaults); }
void BM_PhotoRepair(benchmark::State& s) { RunFilter(s, 705, Defaults); }
void BM_PhotoMosaic(benchmark::State& s) {
    // The callback changes value[0] alone; the other entries stay as they were passed in.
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
    // The amount is negative, so the entries of value have to stay signed.
    RunFilter(s, 710, [](s_FiltriParam& p) { p.value[0] = -40; });
}
void BM_ShotRepair(benchmark::State& s) { RunFilter(s, 754, Defaults); }
void BM_SkinSmoothing(benchmark::State& s) { RunFilter(s, 751, Defaults); }

// A fixed iteration count replaces the library's own search for a count that fills its minimum
// time. With 2, the reported time is the mean of two passes of the timed loop.
BENCHMARK(BM_OldPhotograph)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BurntPhotograph)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BurntEdges)->Unit(benchmark::kMillisecond)->Iterations(2);
// One iteration makes the reported time a single sample, with no averaging.
BENCHMARK(BM_PhotoRepair)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PhotoMosaic)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WhiteBalance)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Vignetting)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShotRepair)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SkinSmoothing)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
