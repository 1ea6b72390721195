// Rendering the thumbnails of a filter category in the tool options panel: the
// first thumbnail alone (what the user waits for before anything shows) and the
// whole category until its last thumbnail is shown, over a 3000 x 2000 photograph
// with the default 500 x 375 preview rectangle.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "app/panels/FrameRight.h"
#include "app/window/MainWindow.h"
#include "bench/OffscreenMainWindow.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"

namespace {

constexpr int kW = 3000, kH = 2000;

struct Panel : OffscreenMainWindow {
    Panel() {
        CMireloZUV& e = *g_Engine;
        auto* layer = new s_MireloLayer;
        layer->name = "Photo";
        layer->surface = std::make_unique<CSurface>(4);
        CSurfaceData* data = new CSurfaceData(kW, kH, 4);
        uint32_t seed = 12345;
        for (int y = 0; y < kH; ++y) {
            uint8_t* p = data->RowPtr(y);
            for (int x = 0; x < kW; ++x, p += 4) {
                seed = seed * 1103515245u + 12345u;
                const int noise = static_cast<int>((seed >> 16) & 31) - 16;
                auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
                p[0] = clamp(x * 255 / kW + noise);
                p[1] = clamp(((x / 40 + y / 40) % 2 ? 180 : 70) + noise);
                p[2] = clamp(y * 255 / kH + noise);
                p[3] = 255;
            }
        }
        layer->surface->AssignData(&data);
        delete data;
        e.m_Layers->Append(layer);
        e.m_CurrentLayer = layer;
        e.m_Project.width = e.m_Project.workWidth = kW;
        e.m_Project.height = e.m_Project.workHeight = kH;
        e.SetDefaultPreviewRect(layer, kW, kH);
        window->BindFilterMenu();
        TframeRight& panel = *window->frameRightMain;
        for (int c = 0; c < TframeRight::kFilterSlots; ++c)
            for (int k = 0; k < panel.FilterCount(c); ++k) bound[c].push_back(*panel.FilterEntry(c, k));
    }
    // Binds the first n entries of a category (all when n < 0).
    void Bind(int category, int n) {
        TframeRight& panel = *window->frameRightMain;
        panel.ClearFilterLists();
        const auto& entries = bound[category];
        for (size_t k = 0; k < entries.size() && (n < 0 || static_cast<int>(k) < n); ++k)
            panel.AddFilter(category, entries[k].caption, entries[k].id);
    }
    std::vector<TframeRight::s_gestFiltri> bound[TframeRight::kFilterSlots];
};

Panel& ThePanel() {
    static Panel panel;
    return panel;
}

void Render(benchmark::State& state, int shown) {
    Panel& p = ThePanel();
    const int category = static_cast<int>(state.range(0));
    p.Bind(category, shown);
    TframeRight& panel = *p.window->frameRightMain;
    for (auto _ : state) {
        panel.ShowFilterCategory(category);
        benchmark::DoNotOptimize(panel.thumbPictures[0].constBits());
    }
    const int n = panel.FilterCount(category);
    state.counters["thumbnails"] = n;
    const int* pos = static_cast<int*>(g_Engine->Command(0x20001, "commandGetPreviewPos"));
    if (pos) state.counters["preview_px"] = pos[4] * pos[5];
}

// Until the first thumbnail is shown.
void BM_FirstThumbnail(benchmark::State& state) { Render(state, 1); }
// Until the last thumbnail of the category is shown.
void BM_LastThumbnail(benchmark::State& state) { Render(state, -1); }
// 1 colour and tone, 4 dry media, 7 wet media.
BENCHMARK(BM_FirstThumbnail)->Arg(1)->Arg(4)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LastThumbnail)->Arg(1)->Arg(4)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
