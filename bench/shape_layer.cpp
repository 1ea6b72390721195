// "commandShape_Draw" on a 4000 x 3000 layer: the cloud (type 50, Bezier lobes)
// and the explosion star burst (type 43, 36 lines), each filling most of the layer.
#include <benchmark/benchmark.h>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "layers/generated/Shape.h"
#include "layers/generated/ShapeCatalogue.h"
#include "surface/Surface.h"

namespace {

constexpr int kW = 4000, kH = 3000;

// The draw command on the engine: the fill, the two passes and the layer preview.
void BM_CommandShapeDraw(benchmark::State& state) {
    CMireloZUV engine(nullptr);
    int w = kW, h = kH, dpi = 300, bleed = 0, pages = 1;
    uint8_t unit = 3;
    engine.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
    int type = static_cast<int>(state.range(0));
    engine.Command(0x32003, "commandShape_SetPoints", &type);
    s_Rect6 rect{1200, 900, 2800, 2100, 0, 0};  // the outline reaches about twice as far
    engine.Command(0x32001, "commandShape_SetRect", &rect);
    int width = 5, opacity = 60;
    uint32_t border = 0xFF000000u, fill = 0xFF20A0F0u;
    engine.Command(0x32007, "commandShape_SetStyle", &width, &border, &fill, &opacity);
    for (auto _ : state) engine.Command(0x3200b, "commandShape_Draw");
    state.SetItemsProcessed(state.iterations() * int64_t{kW} * kH);
}
BENCHMARK(BM_CommandShapeDraw)->Name("commandShape_Draw/cloud")->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CommandShapeDraw)->Name("commandShape_Draw/star_burst")->Arg(43)->Unit(benchmark::kMillisecond)->UseRealTime();

// The record's drawing alone, without the engine's preview.
void BM_DrawShapeRecord(benchmark::State& state) {
    CSurface layer(4);
    layer.GetHistory()->Push(new CSurfaceData(kW, kH, 4));
    auto shape = NewShapeRecord(kW, kH);
    BuildShapeOutline(*shape, static_cast<int>(state.range(0)));
    SetShapeRect(*shape, {1200, 900, 2800, 2100, 0, 0});
    for (auto _ : state) DrawShapeRecord(*shape, layer);
    state.SetItemsProcessed(state.iterations() * int64_t{kW} * kH);
}
BENCHMARK(BM_DrawShapeRecord)->Arg(50)->Arg(43)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
