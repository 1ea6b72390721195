// "commandAlphaBlur" on an 8192 x 4096 layer through the command entry, as the
// mask tools send it: the copy into a new pixel entry, the alpha bytes into a
// 1-byte map, the 8-bit Gaussian, the write-back and the layer's preview. The
// undo that keeps the history short is not timed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"

namespace {

constexpr int kW = 8192, kH = 4096;

void BM_AlphaBlur(benchmark::State& state) {
    CMireloZUV engine(nullptr);
    engine.m_Project.width = engine.m_Project.workWidth = kW;
    engine.m_Project.height = engine.m_Project.workHeight = kH;
    engine.m_Project.dpi = engine.m_Project.workDpi = 300;
    auto* layer = new s_MireloLayer;
    layer->surface = std::make_unique<CSurface>(4);
    {
        CSurfaceData pixels(kW, kH, 4);
        for (int y = 0; y < kH; ++y) {
            uint8_t* p = pixels.RowPtr(y);
            for (int x = 0; x < kW; ++x, p += 4) {
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = 200;
                p[3] = static_cast<uint8_t>((x ^ y) & 0xFF);
            }
        }
        CSurfaceData* slot = &pixels;
        layer->surface->AssignData(&slot);
    }
    engine.SetLayerCompositeEngine(layer, 0);
    engine.m_Layers->Append(layer);
    engine.m_CurrentLayer = layer;

    int amount = static_cast<int>(state.range(0));
    for (auto _ : state) {
        engine.Command(0x5004, "commandAlphaBlur", &amount);
        state.PauseTiming();
        engine.Command(0x40000, "commandUndoDraw");
        state.ResumeTiming();
    }
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(kW) * kH / 1e6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

// Blur amount 50: a standard deviation of 50 / 20 + 0.25 = 2.75 pixels.
BENCHMARK(BM_AlphaBlur)->Arg(50)->Unit(benchmark::kMillisecond);
