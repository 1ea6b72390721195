// The about box's filter speed test: the grey-scale filter through the
// registry over 3072 x 3072 pixels, with the figure the about box shows.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "services/AboutInfo.h"

namespace {

void BM_InfoSpeedTest(benchmark::State& state) {
    double figure = 0;
    for (auto _ : state) {
        figure = InfoSpeedTest();
        benchmark::DoNotOptimize(figure);
    }
    state.counters["mpps"] = figure;
    std::printf("%s\n", InfoAboutLabels(figure)[3].c_str());
}
BENCHMARK(BM_InfoSpeedTest)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
