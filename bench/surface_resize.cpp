// Filtered resampling of photo-sized surfaces: 6000 x 4000 shrunk to 1500 x 1000
// and 1000 x 750 enlarged to 4000 x 3000, with Lanczos-3, bicubic and bilinear.
// bench/compare_resize.sh runs ImageMagick and libvips on the same sizes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "imaging/core/SurfaceData.h"
#include "imaging/core/SurfaceResize.h"
#include "platform/Random.h"

namespace {

// A gradient with noise, so that no pass can take a shortcut on flat data.
std::unique_ptr<CSurfaceData> Photo(int w, int h) {
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    platform::Srand(7);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = s->RowPtr(y);
        for (int x = 0; x < w; ++x, p += 4) {
            const int n = platform::Rand() & 31;
            p[0] = static_cast<uint8_t>(x * 200 / w + n);
            p[1] = static_cast<uint8_t>(y * 200 / h + n);
            p[2] = static_cast<uint8_t>((x + y) * 100 / (w + h) + n);
            p[3] = 255;
        }
    }
    return s;
}

void Run(benchmark::State& state, int sw, int sh, int dw, int dh) {
    const auto kind = static_cast<uint8_t>(state.range(0));
    static std::unique_ptr<CSurfaceData> src;
    if (!src || src->width != sw || src->height != sh) src = Photo(sw, sh);
    CSurfaceData* slot = src.get();
    CSurfaceResize resize(0);
    for (auto _ : state) {
        std::unique_ptr<CSurfaceData> out(resize.Resize(kind, &slot, dw, dh));
        benchmark::DoNotOptimize(out->RowPtr(0));
    }
    state.SetLabel(kind == CSurfaceResize::kLanczos3   ? "lanczos3"
                   : kind == CSurfaceResize::kBicubic ? "bicubic"
                                                      : "bilinear");
}

void BM_Shrink6000x4000To1500x1000(benchmark::State& state) { Run(state, 6000, 4000, 1500, 1000); }
void BM_Enlarge1000x750To4000x3000(benchmark::State& state) { Run(state, 1000, 750, 4000, 3000); }

#define KINDS                                                                                       \
    Arg(CSurfaceResize::kLanczos3)->Arg(CSurfaceResize::kBicubic)->Arg(CSurfaceResize::kBilinear) \
        ->Unit(benchmark::kMillisecond)->MinTime(0.5)
BENCHMARK(BM_Shrink6000x4000To1500x1000)->KINDS;
BENCHMARK(BM_Enlarge1000x750To4000x3000)->KINDS;

}  // namespace
