// Gradient drawing of a 4000 x 3000 layer by type, and the halftone screen of
// an A4 layer at 300 dpi: the whole layer, and per brush segment of a stroke.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"

namespace {

void NewProject(CMireloZUV& engine, int w, int h) {
    int dpi = 300, bleed = 0, pages = 1;
    uint8_t unit = 3;
    engine.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
}

// "commandGradientDraw" of the type (1 linear, 3 circle, 5 cylinder), the
// default stops along a diagonal line.
void BM_commandGradientDraw(benchmark::State& state) {
    CMireloZUV engine(nullptr);
    NewProject(engine, 4000, 3000);
    engine.Command(0x31000, "commandGradientEnabled");
    uint8_t type = static_cast<uint8_t>(state.range(0));
    engine.Command(0x31005, "commandGradientSetType", &type);
    s_Line2D<int> line{500, 400, 3500, 2600};
    engine.Command(0x31004, "commandGradientSetLine", &line);
    int unused = 0;
    for (auto _ : state) engine.Command(0x31016, "commandGradientDraw", &unused);
    state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}
BENCHMARK(BM_commandGradientDraw)->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// A halftone layer of 2480 x 3508 with a dot tile and a mask painted over its top half.
void HalftoneProject(CMireloZUV& engine) {
    NewProject(engine, 2480, 3508);
    engine.Command(0x35000, "commandLoadRetini", nullptr);
    s_MireloRetino& r = *engine.GetCurrentLayer()->halftone;
    r.pattern = std::make_unique<CSurfaceData>(48, 48, 4);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) r.pattern->PixelPtr(x, y)[3] = static_cast<uint8_t>((x % 8) * (y % 8) * 4);
    CSurfaceData* mask = r.alphaMask->GetData();
    for (int y = 0; y < 3508 / 2; ++y) std::memset(mask->RowPtr(y), 200, 2480);
}

void BM_MakeRetiniWholeLayer(benchmark::State& state) {
    CMireloZUV engine(nullptr);
    HalftoneProject(engine);
    for (auto _ : state) engine.Command(0x35001, "commandMakeRetini");
    state.SetItemsProcessed(state.iterations() * 2480 * 3508);
}
BENCHMARK(BM_MakeRetiniWholeLayer)->Unit(benchmark::kMillisecond)->UseRealTime();

// One brush segment of 40 pixels with a 60-pixel tip on the halftone layer:
// the mask is painted and the screen made again.
void BM_MakeRetiniPerBrushSegment(benchmark::State& state) {
    CMireloZUV engine(nullptr);
    HalftoneProject(engine);
    auto tip = std::make_unique<CSurfaceData>(60, 60, 4);
    tip->Fill(255, 255, 255, 255);
    engine.m_Brushes[0].tips[0] = std::move(tip);
    int v[9] = {0, 60, 100, 0, 0, 0, 0, 0, 0};
    engine.Command(0x60003, "commandSetBrushDim", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
    engine.Command(0x70000, "commandDrawBegin");
    int x = 100, y = 200;
    for (auto _ : state) {
        int p[4] = {x, y, x + 40, y + 10};
        engine.Command(0x70003, "commandDrawBrush", &p[0], &p[1], &p[2], &p[3]);
        x += 40;
        if (x > 2300) x = 100, y = (y + 70) % 3400;
    }
    engine.Command(0x70009, "commandDrawEnd");
}
BENCHMARK(BM_MakeRetiniPerBrushSegment)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
