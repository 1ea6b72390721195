// A brush stroke of 100 "commandDrawBrush" segments with a 65-pixel tip on an
// 8192 x 4096 layer, sent through the command entry as the window sends them,
// so each segment also rebuilds the layer's preview. The stroke's begin (the
// copy into a new history entry), its end and the undo that keeps the history
// short are not timed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"

namespace {

constexpr int kW = 8192, kH = 4096, kTip = 65, kSegments = 100;

void Send(CMireloZUV& engine, int code, int a = 0, int b = 0, int c = 0, int d = 0) {
    int v[9] = {a, b, c, d, 0, 0, 0, 0, 0};
    engine.Command(code, "bench", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
}

void BM_BrushStroke(benchmark::State& state) {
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
                p[3] = 255;
            }
        }
        CSurfaceData* slot = &pixels;
        layer->surface->AssignData(&slot);
    }
    engine.SetLayerCompositeEngine(layer, 0);
    engine.m_Layers->Append(layer);
    engine.m_CurrentLayer = layer;

    // A soft round tip.
    auto tip = std::make_unique<CSurfaceData>(kTip, kTip, 4);
    const double c = (kTip - 1) / 2.0;
    for (int y = 0; y < kTip; ++y)
        for (int x = 0; x < kTip; ++x) {
            const double d = std::hypot(x - c, y - c) / (kTip / 2.0);
            const auto g = static_cast<uint8_t>(d >= 1 ? 0 : 255 * (1 - d));
            uint8_t* p = tip->PixelPtr(x, y);
            p[0] = p[1] = p[2] = g;
            p[3] = 255;
        }
    engine.m_Brushes[0].tips[0] = std::move(tip);
    int unused = 0;
    uint32_t colour = 0xFF204080u;
    engine.Command(0x60004, "commandSetBrushColor", &unused, &colour);
    int dim[9] = {0, kTip, 100, 0, 0, 0, 0, 0, 0};
    engine.Command(0x60003, "commandSetBrushDim", &dim[0], &dim[1], &dim[2], &dim[3], &dim[4], &dim[5], &dim[6],
                   &dim[7], &dim[8]);

    for (auto _ : state) {
        state.PauseTiming();
        Send(engine, 0x70000);
        state.ResumeTiming();
        // A zigzag across the layer, 80 pixels a segment.
        int x = 200, y = 2000;
        for (int i = 0; i < kSegments; ++i) {
            const int nx = x + 60, ny = y + ((i & 1) ? 53 : -53);
            Send(engine, 0x70003, x, y, nx, ny);
            x = nx;
            y = ny;
        }
        state.PauseTiming();
        Send(engine, 0x70009);
        Send(engine, 0x40000);
        state.ResumeTiming();
    }
    state.counters["segments/s"] =
        benchmark::Counter(kSegments, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_BrushStroke)->Unit(benchmark::kMillisecond);
