// "commandBalloon_Draw" on a 4000 x 3000 layer: the thought balloon (type 50,
// four shapes of Bezier arcs) with its text, filling most of the layer.
#include <benchmark/benchmark.h>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "layers/text/Balloon.h"
#include "layers/text/BalloonCatalogue.h"
#include "surface/Surface.h"

namespace {

constexpr int kW = 4000, kH = 3000;

// The draw command on the engine: the fill, the two passes, the text and the layer preview.
void BM_CommandBalloonDraw(benchmark::State& state) {
    CMireloZUV engine(nullptr);
    int w = kW, h = kH, dpi = 300, bleed = 0, pages = 1;
    uint8_t unit = 3;
    engine.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
    int type = 50;
    engine.Command(0x1905, "commandBalloon_SetType", &type);
    s_Rect6 rect{800, 500, 2400, 1700, 0, 0};  // the bubbles reach past the body toward the lower right
    engine.Command(0x1901, "commandBalloon_SetRect", &rect);
    int width = 5, opacity = 60;
    uint32_t edge = 0xFF000000u, fill = 0xFF20A0F0u;
    engine.Command(0x1907, "commandBalloon_SetStyle", &width, &edge, &fill, &opacity);
    engine.Command(0x110100, "commandText_Print", const_cast<char*>("What a day!"));
    for (auto _ : state) engine.Command(0x190d, "commandBalloon_Draw");
    state.SetItemsProcessed(state.iterations() * int64_t{kW} * kH);
}
BENCHMARK(BM_CommandBalloonDraw)->Name("commandBalloon_Draw")->Unit(benchmark::kMillisecond)->UseRealTime();

// The record's drawing alone, without the engine's preview.
void BM_DrawBalloonRecord(benchmark::State& state) {
    CSurface layer(4);
    layer.GetHistory()->Push(new CSurfaceData(kW, kH, 4));
    auto balloon = NewBalloonRecord(kW, kH, 1, FontSpec{});
    BuildBalloonOutline(*balloon, static_cast<int>(state.range(0)));
    SetBalloonRect(*balloon, {800, 500, 2400, 1700, 0, 0});
    SetBalloonStyle(*balloon, 5, 0xFF000000u, 0xFF20A0F0u, 60);
    for (auto _ : state) DrawBalloonRecord(*balloon, layer);
    state.SetItemsProcessed(state.iterations() * int64_t{kW} * kH);
}
BENCHMARK(BM_DrawBalloonRecord)->Arg(50)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
