// Design output: a 20-page 2480 x 3508 design rendered to numbered PNG images
// and to one PDF, each page read from its project file and composited at full
// size; and the template catalogue scanning a folder of 200 templates.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/MireloZUV.h"
#include "engine/Template.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"

namespace {

namespace fs = std::filesystem;

// The inputs are made through the engine's own commands and files in a temporary folder, then the
// render or scan is timed alone and the folder deleted. For the two render benchmarks,
// DesignFixture draws and saves one page project and imports that file repeatedly into a new
// design, so the pages cost the same to read and composite.
constexpr int kW = 2480, kH = 3508, kPages = 20;

// Anything left under the same name by an earlier run is deleted first, so the folder starts
// empty; a folder that does not exist yet is no error for remove_all.
fs::path WorkFolder(const char* name) {
    const fs::path p = fs::temp_directory_path() / (std::string("mirelo_bench_") + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// An engine holding a 20-page design of one page project, drawn with a band.
struct DesignFixture {
    // Nothing in the fixture deletes this folder, so a benchmark using it has to remove it when
    // done.
    fs::path folder = WorkFolder("design");
    CMireloZUV engine{nullptr};
    DesignFixture() {
        int w = kW, h = kH, dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 2;
        engine.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
        engine.GetCurrentLayer()->surface->GetData()->Fill(240, 200, 120, 255);
        int type = 11, width = 20, opacity = 80;
        // Type, rectangle and style are sent ahead of the draw command, which takes no arguments
        // and so relies on them being set.
        engine.Command(0x32003, "commandShape_SetPoints", &type);
        s_Rect6 rect{400, 600, 2080, 2900, 0, 0};
        engine.Command(0x32001, "commandShape_SetRect", &rect);
        uint32_t border = 0xFF203040u, fill = 0xFF80C0E0u;
        engine.Command(0x32007, "commandShape_SetStyle", &width, &border, &fill, &opacity);
        engine.Command(0x3200b, "commandShape_Draw");
        const std::string page = (folder / "page.amrl").string();
        // The project has to be on disk before the design is created, because the import below is
        // given nothing but its path.
        engine.Command(0x5, "commandSavePrj", const_cast<char*>(page.c_str()));
        engine.Command(0x120001, "commandDesignNew", &w, &h, &dpi, &bleed, &pages, &unit);
        for (int i = 0; i < kPages; ++i)
            engine.Command(0x120207, "commandDesignPages_Import", const_cast<char*>(page.c_str()));
    }
};

void BM_RenderImagesPng(benchmark::State& state) {
    DesignFixture f;
    const std::string out = (f.folder / "out").string() + "/";
    fs::create_directories(out);
    // The folder, base name and extension go in as separate strings, and the folder keeps its
    // trailing slash.
    for (auto _ : state)
        f.engine.Command(0x12000c, "commandDesignRenderImages", const_cast<char*>(out.c_str()),
                         const_cast<char*>("page"), const_cast<char*>(".png"));
    // Items are pages, so a run of 10 seconds reads as 2 items per second.
    state.SetItemsProcessed(state.iterations() * kPages);
    fs::remove_all(f.folder);
}
BENCHMARK(BM_RenderImagesPng)->Name("commandDesignRenderImages/20_pages_png")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderPdf(benchmark::State& state) {
    DesignFixture f;
    const std::string out = (f.folder / "design.pdf").string();
    for (auto _ : state) f.engine.Command(0x12000d, "commandDesignRenderPDF", const_cast<char*>(out.c_str()));
    state.SetItemsProcessed(state.iterations() * kPages);
    fs::remove_all(f.folder);
}
BENCHMARK(BM_RenderPdf)->Name("commandDesignRenderPDF/20_pages")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 business-card templates, each with its 512-pixel thumbnail.
void BM_ScanTemplates(benchmark::State& state) {
    const fs::path folder = WorkFolder("templates");
    {
        // The inner block destroys this engine before the scan is timed.
        CMireloZUV engine(nullptr);
        int w = 1004, h = 650, dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 2;
        engine.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
        const std::string first = (folder / "card_0.amrl").string();
        engine.Command(0x5, "commandSavePrj", const_cast<char*>(first.c_str()));
        // Numbering starts at 1 because card_0 is the saved original, which makes 200 files with
        // the 199 copies.
        for (int i = 1; i < 200; ++i) fs::copy_file(first, folder / ("card_" + std::to_string(i) + ".amrl"));
    }
    for (auto _ : state) {
        // A new catalogue and an empty name list in each pass keep an earlier scan's results from
        // shortening the next one.
        CTemplate catalogue;
        std::vector<std::string> names;
        catalogue.Scan(folder.string() + "/", CTemplate::kBusinessCard, names);
        benchmark::DoNotOptimize(names.data());
    }
    state.SetItemsProcessed(state.iterations() * 200);
    fs::remove_all(folder);
}
BENCHMARK(BM_ScanTemplates)->Name("CTemplate::Scan/200_templates")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
