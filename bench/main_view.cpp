// Repainting the main view of a 4000 x 3000 project of five layers at fit,
// 100 % and 400 %: the window's geometry, the engine's composite of the visible
// rectangle into the canvas bitmap and the guides.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>

#include "app/window/MainWindow.h"
#include "bench/OffscreenMainWindow.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"

namespace {

constexpr int kW = 4000, kH = 3000, kLayers = 5;

// Fills the global engine directly, without its commands: five layers are appended to the list,
// and the project size is then set by hand to match them.
struct View : OffscreenMainWindow {
    View() {
        window->FormResize();
        CMireloZUV& e = *g_Engine;
        for (int i = 0; i < kLayers; ++i) {
            auto* layer = new s_MireloLayer;
            layer->name = "Layer " + std::to_string(i);
            // The modes run 0, 1, 2, 0, 1 and the opacities 60 to 100 in steps of 10, so the
            // composite has varied layers to mix.
            layer->blendMode = static_cast<uint8_t>(i % 3);
            layer->opacity = 60 + 10 * i;
            layer->surface = std::make_unique<CSurface>(4);
            CSurfaceData* data = new CSurfaceData(kW, kH, 4);
            for (int y = 0; y < kH; ++y) {
                uint8_t* p = data->RowPtr(y);
                for (int x = 0; x < kW; ++x, p += 4) {
                    // The cast wraps modulo 256: on layer 0, x = 36 gives 252 and x = 37 gives 3.
                    p[0] = static_cast<uint8_t>(x * 7 + i * 40);
                    p[1] = static_cast<uint8_t>(y * 5 + i * 20);
                    p[2] = static_cast<uint8_t>((x + y) * 3);
                    // The bottom layer is opaque; the others fade in from 0 at the left edge.
                    // Dividing by kW - 1 lets the last column reach exactly 255.
                    p[3] = static_cast<uint8_t>(i == 0 ? 255 : x * 255 / (kW - 1));
                }
            }
            layer->surface->AssignData(&data);
            delete data;
            e.m_Layers->Append(layer);
            e.m_CurrentLayer = layer;
        }
        e.m_Project.width = e.m_Project.workWidth = kW;
        e.m_Project.height = e.m_Project.workHeight = kH;
        e.m_Project.dpi = 300;
    }
};

// One window serves all three benchmarks, so the zoom left by one is still set when the next
// begins; Paint therefore sets its own first.
View& TheView() {
    static View view;
    return view;
}

void Paint(benchmark::State& state, int percent) {
    TfrmMain& w = *TheView().window;
    // 0 stands for fit to window, other values are a zoom percentage. The change is made before
    // the loop, so it is not timed.
    if (percent == 0) w.mnuZoomFitClick();
    else w.mnuZoomPercentoClick(percent);
    for (auto _ : state) {
        w.PaintView();
        benchmark::DoNotOptimize(w.imgMain->bitmap.pixels.data());
    }
    state.counters["zoom"] = w.zoom;
    // The cast makes the product a double before the division, so the megapixel figure keeps its
    // fraction.
    state.counters["canvas_Mpx"] = w.imgMain->Width() * static_cast<double>(w.imgMain->Height()) / 1e6;
}

void BM_PaintViewFit(benchmark::State& state) { Paint(state, 0); }
void BM_PaintView100(benchmark::State& state) { Paint(state, 100); }
void BM_PaintView400(benchmark::State& state) { Paint(state, 400); }
BENCHMARK(BM_PaintViewFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintView100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintView400)->Unit(benchmark::kMillisecond);

}  // namespace
