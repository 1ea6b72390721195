// Printing a page of text into an A4 layer at 300 dpi.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "layers/text/TextLayer.h"
#include "surface/Surface.h"

namespace {

constexpr int kW = 2480, kH = 3508;

// 2000 characters in lines of about 60.
std::string Page() {
    const std::string words = "The quick brown fox jumps over the lazy dog. ";
    std::string page;
    while (page.size() < 2000) {
        page += words;
        if (page.size() % 60 < words.size()) page += "\r\n";
    }
    page.resize(2000);
    return page;
}

// The record's fill and drawing alone.
void BM_PrintTextRecord2000Chars(benchmark::State& state) {
    CSurface layer(4);
    layer.GetHistory()->Push(new CSurfaceData(kW, kH, 4));
    auto record = NewTextRecord(kW, kH);
    record->align = 2;
    record->backOpacity = 30;
    record->font->height = -12;
    ApplyTextFont(*record, *record->font, *layer.GetText(), 300);
    const std::string page = Page();
    for (auto _ : state) PrintTextRecord(*record, page.c_str(), layer);
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_PrintTextRecord2000Chars)->Unit(benchmark::kMillisecond)->UseRealTime();

// "commandText_Print" on the engine: the drawing and the layer preview after it.
void BM_TextPrintCommand2000Chars(benchmark::State& state) {
    CMireloZUV engine(nullptr);
    int w = kW, h = kH, dpi = 300, bleed = 0, pages = 1;
    uint8_t unit = 3;
    engine.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
    int left = 2;
    engine.Command(0x110003, "commandText_SetFontAlign", &left);
    std::string page = Page();
    for (auto _ : state) engine.Command(0x110100, "commandText_Print", page.data());
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_TextPrintCommand2000Chars)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
