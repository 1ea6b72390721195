// The whole-document resize and quality rotation through the command entry, on
// a document of ten 4000 x 3000 layers: each layer is resampled (or turned),
// pushed into its history and copied as its eraser source, and the previews
// are rebuilt. One iteration each: a document of this size takes about 1 GB.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kLayers = 10;

std::unique_ptr<CMireloZUV> Document() {
    auto engine = std::make_unique<CMireloZUV>(nullptr);
    int w = kWidth, h = kHeight, dpi = 300, bleed = 0, pages = 1;
    uint8_t unit = 3;
    engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
    for (int i = 1; i < kLayers; ++i) engine->Command(0x1001, "commandLayerInsert", nullptr);
    int n = 0;
    for (s_MireloLayer* layer : *engine->GetLayers()) {
        CSurfaceData* s = layer->surface->GetData();
        for (int y = 0; y < s->GetHeight(); ++y) {
            uint8_t* p = s->RowPtr(y);
            for (int x = 0; x < s->GetWidth(); ++x, p += 4) {
                p[0] = static_cast<uint8_t>(x + n);
                p[1] = static_cast<uint8_t>(y);
                p[2] = static_cast<uint8_t>(x ^ y);
                p[3] = 255;
            }
        }
        ++n;
    }
    return engine;
}

void BM_DocumentResize(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = Document();
        uint8_t kind = 4;  // bilinear, as the main window sends it
        int w = kWidth / 2, h = kHeight / 2;
        state.ResumeTiming();
        engine->Command(0x50005, "commandResize", &kind, &w, &h);
        state.PauseTiming();
        benchmark::DoNotOptimize(engine->GetPrjWorkWidth());
        engine.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kLayers} * kWidth * kHeight);
}
BENCHMARK(BM_DocumentResize)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_DocumentRotateQuality30(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = Document();
        uint8_t kind = 1;
        float angle = 30;
        state.ResumeTiming();
        engine->Command(0x50008, "commandRotate", &kind, &angle);
        state.PauseTiming();
        benchmark::DoNotOptimize(engine->GetPrjWorkWidth());
        engine.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kLayers} * kWidth * kHeight);
}
BENCHMARK(BM_DocumentRotateQuality30)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
