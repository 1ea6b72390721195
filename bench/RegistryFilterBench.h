#pragma once
// Registry filters timed on a 24-megapixel photograph-like image.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "filters/registry/CFiltri.h"
#include "imaging/core/SurfaceData.h"

namespace registrybench {

constexpr int kWidth = 6000, kHeight = 4000;

// A smooth colour field with independent grain on each channel, so that tables,
// caches and branches see as varied input as a photograph gives them.
inline std::unique_ptr<CSurfaceData> MakeImage(int w, int h) {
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

// Runs filter id with its default values, changed by setParams when given.
inline void RunFilter(benchmark::State& state, int id, void (*setParams)(s_FiltriParam&) = nullptr) {
    static std::unique_ptr<CSurfaceData> source = MakeImage(kWidth, kHeight);
    CSurfaceData* src = source.get();
    auto out = std::make_unique<CSurfaceData>(kWidth, kHeight, 4);
    CSurfaceData* dst = out.get();
    CFiltri filters;
    if (filters.FindFilter(id)->Option().id != id) {
        state.SkipWithError("the filter's inner filters are not built");
        return;
    }
    s_FiltriParam params = filters.GetFilterDef(static_cast<int16_t>(id))->values;
    if (setParams) setParams(params);
    for (auto _ : state) {
        filters.Apply(static_cast<int16_t>(id), src, dst, &params, 0);
        benchmark::DoNotOptimize(dst->RowPtr(0)[0]);
    }
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(kWidth) * kHeight * state.iterations() / 1e6,
                                                benchmark::Counter::kIsRate);
}

}  // namespace registrybench
