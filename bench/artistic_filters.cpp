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

// A digest of the pixels (32 bits, exact in a counter): the same at any thread count.
double Digest(const CSurfaceData& s) {
    uint32_t h = 2166136261u;
    for (int y = 0; y < s.height; ++y) {
        const uint8_t* p = s.PixelPtr(0, y);
        for (int i = 0; i < 4 * s.width; ++i) h = (h ^ p[i]) * 16777619u;
    }
    return static_cast<double>(h);
}

// The photograph at 1 or 24 megapixels, made once for every filter.
CSurfaceData* PhotoOf(int mp) {
    static std::unique_ptr<CSurfaceData> photos[2];
    std::unique_ptr<CSurfaceData>& p = photos[mp == 1 ? 0 : 1];
    if (!p) p = mp == 1 ? arttest::MakePhoto(1200, 800) : arttest::MakePhoto(6000, 4000);
    return p.get();
}

// Every artistic filter at 1 and 24 megapixels, for its cost per pixel, with the
// output's digest.
void BM_ArtFilterSize(benchmark::State& state) {
    const int id = static_cast<int>(state.range(0));
    CFiltri reg;
    if (reg.FindFilter(id) == reg.FindFilter(9999)) {
        state.SkipWithError("filter not in the registry yet");
        return;
    }
    CSurfaceData* src = PhotoOf(static_cast<int>(state.range(1)));
    s_FiltriParam p = reg.GetFilterDef(id)->values;
    for (auto _ : state) {
        state.PauseTiming();
        auto dst = std::make_unique<CSurfaceData>(src);
        platform::Srand(1);
        state.ResumeTiming();
        CSurfaceData* in = src;
        CSurfaceData* out = dst.get();
        reg.Apply(id, in, out, &p, 0);
        benchmark::DoNotOptimize(out->PixelPtr(0, 0));
        state.PauseTiming();
        state.counters["digest"] = Digest(*out);
        state.ResumeTiming();
    }
    state.counters["pixels"] = static_cast<double>(src->GetPixelCount());
}

BENCHMARK(BM_ArtFilterSize)
    ->ArgNames({"id", "mp"})
    ->ArgsProduct({{101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118,
                    119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136,
                    137, 138, 139, 140, 141, 142, 143, 144, 170, 800, 801, 802, 803, 804, 805},
                   {1, 24}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
