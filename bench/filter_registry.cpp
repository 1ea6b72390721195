// The registry's own per-pixel work: the kernel filter, mask blend and colour average on 2048 x 2048.
#include <benchmark/benchmark.h>

#include <vector>

#include "filters/framework/Kernel.h"
#include "filters/registry/CFiltri.h"

namespace {
constexpr int kSide = 2048;

void BM_Kernel3x3(benchmark::State& state) {
    CFiltri reg;
    CSurfaceData src(kSide, kSide, 4), dst(kSide, kSide, 4);
    src.Fill(90, 120, 200, 255);
    const std::vector<int> k(9, 1);
    // Apply below gets null parameters, so the kernel has to be set on the filter object first.
    // The cast is unchecked: id 1 must stay a CFilter_Kernel.
    static_cast<CFilter_Kernel*>(reg.FindFilter(1))->SetKernel(k.data(), 3, 9, 0);
    CSurfaceData* s = &src;
    CSurfaceData* d = &dst;
    for (auto _ : state) reg.Apply(1, s, d, nullptr, 0);
    // An item is a pixel, 2048 x 2048 = 4,194,304 per iteration.
    state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide);
}
BENCHMARK(BM_Kernel3x3)->Unit(benchmark::kMillisecond);

void BM_BlendMask(benchmark::State& state) {
    CFiltri reg;
    CSurfaceData img(kSide, kSide, 4), mask(256, 256, 4);
    img.Fill(90, 120, 200, 255);
    mask.Fill(180, 0, 0, 0);
    CSurfaceData* s = &img;
    CSurfaceData* m = &mask;
    // Runs once before the loop, so its cost stays out of the measured time.
    reg.Apply(0, s, s, nullptr, 0);
    const uint8_t colour[4] = {10, 20, 30, 0};
    // The image is passed in both places and not refilled, so whatever one pass writes into it is
    // what the next starts from.
    for (auto _ : state) reg.BlendMask(0, s, m, s, colour);
    state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide);
}
BENCHMARK(BM_BlendMask)->Unit(benchmark::kMillisecond);

void BM_AverageColor(benchmark::State& state) {
    CFiltri reg;
    CSurfaceData img(kSide, kSide, 4);
    img.Fill(90, 120, 200, 255);
    CSurfaceData* s = &img;
    reg.Apply(0, s, s, nullptr, 0);
    const uint8_t colour[4] = {10, 20, 30, 0};
    // As in the blend above, the one surface serves both arguments in every pass.
    for (auto _ : state) reg.AverageColor(colour, s, s);
    state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide);
}
BENCHMARK(BM_AverageColor)->Unit(benchmark::kMillisecond);
}  // namespace
