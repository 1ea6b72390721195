// Brush painting and flood fill on layer-sized surfaces.
#include <benchmark/benchmark.h>

#include <memory>

#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"

namespace {

// A soft round tip of the given diameter (255 in the middle, 0 outside).
std::unique_ptr<CSurfaceData> RoundTip(int d) {
    auto tip = std::make_unique<CSurfaceData>(d, d, 1);
    const double r = d / 2.0;
    for (int y = 0; y < d; ++y)
        for (int x = 0; x < d; ++x) {
            const double dx = x + 0.5 - r, dy = y + 0.5 - r;
            const double v = 1 - (dx * dx + dy * dy) / (r * r);
            *tip->PixelPtr8(x, y) = static_cast<uint8_t>(v > 0 ? 255 * v : 0);
        }
    return tip;
}

// 1000 dabs of a 100-pixel tip along a stroke, each painting a fresh stroke state.
void BM_BrushStroke1000Dabs(benchmark::State& state) {
    CSurface layer(4);
    auto* canvas = new CSurfaceData(1400, 400, 4);
    canvas->Fill(255, 255, 255, 255);
    layer.GetHistory()->Push(canvas);
    auto tip = RoundTip(100);
    CSurfaceData* slot = tip.get();
    CSurfaceBrush& brush = *layer.GetBrush();
    brush.BuildTip(&slot, 0, 0, 0, 0, 0, 0, 0, 0);
    for (auto _ : state) {
        brush.BeginPaint(0, 40, 1, 0);
        brush.StrokeSegmentB(0xFF204080, 150, 200, 1149, 200, 1);  // 1000 stamps
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BrushStroke1000Dabs)->Unit(benchmark::kMillisecond)->UseRealTime();

// A flood fill that covers the whole of a 6000 x 4000 surface, colours alternating.
void BM_FloodFill24Megapixels(benchmark::State& state) {
    CSurface layer(4);
    auto* canvas = new CSurfaceData(6000, 4000, 4);
    canvas->Fill(10, 20, 30, 255);
    layer.GetHistory()->Push(canvas);
    CSurfaceDraw& draw = *layer.GetDraw();
    draw.BeginDraw(0);
    uint32_t colours[2] = {0xFF405060, 0xFF0A141E};
    int turn = 0;
    for (auto _ : state) {
        draw.FloodFill(3000, 2000, colours[turn], 0, 255, nullptr);
        turn ^= 1;
    }
    state.SetItemsProcessed(state.iterations() * int64_t{6000} * 4000);
}
BENCHMARK(BM_FloodFill24Megapixels)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
