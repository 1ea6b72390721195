// Distortion and effect filters on a 24-megapixel photograph-like image.
#include "bench/RegistryFilterBench.h"

namespace {

using registrybench::RunFilter;

// The nine wrappers differ only in the registry id they hand to RunFilter, which does the running
// for all of them. Adding a filter takes one wrapper here and one BENCHMARK line below.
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

// Registration happens during static initialisation, before main; a wrapper without its line here
// would not run. No iteration count is fixed, so the library chooses it from the measured time.
BENCHMARK(BM_Wave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FishEye)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cylinder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Twirl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Neon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoiseColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Glitter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Drops)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bubbles)->Unit(benchmark::kMillisecond);
