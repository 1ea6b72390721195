// The artistic and combined filters at their default values
// on a 12-megapixel photograph (4000 x 3000), one run each, through the registry.
// MIRELO_BENCH_PHOTO=<path.ppm> also writes the photograph for the comparison script.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "filters/registry/CFiltri.h"
#include "platform/Random.h"
#include "tests/filters/art/ArtFixture.h"

namespace {

CSurfaceData* Photo() {
    static std::unique_ptr<CSurfaceData> photo = [] {
        auto p = arttest::MakePhoto(4000, 3000);
        if (const char* path = std::getenv("MIRELO_BENCH_PHOTO")) {
            if (FILE* f = std::fopen(path, "wb")) {
                std::fprintf(f, "P6\n%d %d\n255\n", p->width, p->height);
                for (int y = 0; y < p->height; ++y)
                    for (int x = 0; x < p->width; ++x) {
                        const uint8_t* q = p->PixelPtr(x, y);
                        const unsigned char rgb[3] = {q[2], q[1], q[0]};
                        std::fwrite(rgb, 1, 3, f);
                    }
                std::fclose(f);
            }
        }
        return p;
    }();
    return photo.get();
}

// Runs id with the values p over the photograph into fresh destinations.
void RunFilter(benchmark::State& state, CFiltri& reg, int id, s_FiltriParam p) {
    CSurfaceData* src = Photo();
    for (auto _ : state) {
        state.PauseTiming();
        CSurfaceData* dst = new CSurfaceData(src);
        platform::Srand(1);
        state.ResumeTiming();
        reg.Apply(id, src, dst, &p, 0);
        benchmark::DoNotOptimize(dst->PixelPtr(0, 0));
        state.PauseTiming();
        delete dst;
        state.ResumeTiming();
    }
    state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(src->GetPixelCount()) / 1e6 * state.iterations(),
                                                  benchmark::Counter::kIsRate);
}

void BM_ArtFilter(benchmark::State& state) {
    const int id = static_cast<int>(state.range(0));
    CFiltri reg;
    // Ids without a filter of their own (or whose inner filters are missing) run the plain copy.
    if (reg.FindFilter(id) == reg.FindFilter(9999)) {
        state.SkipWithError("filter not in the registry yet");
        return;
    }
    RunFilter(state, reg, id, reg.GetFilterDef(id)->values);
}

BENCHMARK(BM_ArtFilter)
    ->ArgName("id")
    ->Arg(101)->Arg(103)->Arg(104)->Arg(105)->Arg(106)->Arg(107)->Arg(108)->Arg(113)->Arg(114)
    ->Arg(117)->Arg(118)->Arg(119)->Arg(120)->Arg(122)->Arg(126)->Arg(127)->Arg(128)->Arg(129)
    ->Arg(130)->Arg(138)
    ->Arg(102)->Arg(109)->Arg(110)->Arg(111)->Arg(112)->Arg(115)->Arg(116)->Arg(121)->Arg(123)
    ->Arg(124)->Arg(125)->Arg(131)->Arg(132)->Arg(133)->Arg(134)->Arg(135)->Arg(136)->Arg(139)
    ->Arg(140)->Arg(141)->Arg(142)->Arg(143)
    ->Arg(137)->Arg(144)->Arg(170)->Arg(800)->Arg(801)->Arg(802)->Arg(803)->Arg(804)->Arg(805)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The cartoon painting regions with their nearest named colour.
void BM_CartoonNamedColours(benchmark::State& state) {
    CFiltri reg;
    s_FiltriParam p = reg.GetFilterDef(137)->values;
    p.value[0] = static_cast<int>(state.range(0));
    p.value[1] = 1;
    RunFilter(state, reg, 137, p);
}

BENCHMARK(BM_CartoonNamedColours)->ArgName("tolerance")->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The combined filters: both inner filters and the blend through the mask.
BENCHMARK(BM_ArtFilter)
    ->Name("BM_CombinedFilter")
    ->ArgName("id")
    ->DenseRange(10000, 10012)
    ->DenseRange(10100, 10104)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

namespace {

// The stroke filters at 1 and 24 megapixels, for their cost per pixel.
void BM_StrokeFilterSize(benchmark::State& state) {
    const int id = static_cast<int>(state.range(0));
    const int mp = static_cast<int>(state.range(1));
    const int w = mp == 1 ? 1200 : 6000, h = mp == 1 ? 800 : 4000;
    CFiltri reg;
    if (reg.FindFilter(id) == reg.FindFilter(9999)) {
        state.SkipWithError("filter not in the registry yet");
        return;
    }
    auto src = arttest::MakePhoto(w, h);
    s_FiltriParam p = reg.GetFilterDef(id)->values;
    for (auto _ : state) {
        state.PauseTiming();
        auto dst = std::make_unique<CSurfaceData>(src.get());
        platform::Srand(1);
        state.ResumeTiming();
        CSurfaceData* in = src.get();
        CSurfaceData* out = dst.get();
        reg.Apply(id, in, out, &p, 0);
        benchmark::DoNotOptimize(out->PixelPtr(0, 0));
    }
}

BENCHMARK(BM_StrokeFilterSize)
    ->ArgNames({"id", "mp"})
    ->ArgsProduct({{115, 116, 124, 800}, {1, 24}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
