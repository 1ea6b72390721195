// Saving a 24-megapixel opaque picture as PNG and reading a 24-megapixel binary
// PNM (compare_png_pnm.sh sets them beside ImageMagick and libvips).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatPNG.h"
#include "imaging/formats/FormatPNM.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// Draws the picture once, writing it to the surface for the PNG writer and row by row to the PPM
// for the PNM reader, so both benchmarks handle the same pixels.
struct Fixture {
    std::string dir, png, ppm;
    std::unique_ptr<CSurfaceData> surface;
    Fixture() {
        char tmpl[] = "/tmp/mirelo_bench_XXXXXX";
        dir = mkdtemp(tmpl);
        png = dir + "/photo.png";
        // Where compare_png_pnm.sh finds the picture for the other programs.
        const char* shared = std::getenv("MIRELO_BENCH_PPM");
        // With the variable set, the PPM lies where the caller chose, and the destructor, which
        // removes dir, leaves it for the other programs unless that path is inside dir.
        ppm = shared ? shared : dir + "/photo.ppm";
        surface = std::make_unique<CSurfaceData>(kWidth, kHeight, 4);
        // Smooth shading with fine texture, roughly as hard to code as a photograph.
        uint32_t seed = 12345;
        // "wb" replaces an existing file at that path.
        FILE* f = std::fopen(ppm.c_str(), "wb");
        std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
        std::vector<uint8_t> row(static_cast<size_t>(kWidth) * 3);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* p = surface->RowPtr(y);
            for (int x = 0; x < kWidth; ++x, p += 4) {
                // The fixed seed and wrapping unsigned arithmetic repeat the same texture in each
                // run.
                seed = seed * 1103515245u + 12345u;
                const int n = static_cast<int>((seed >> 16) & 15);
                p[0] = static_cast<uint8_t>((x * 255 / kWidth + n) & 255);
                p[1] = static_cast<uint8_t>((y * 255 / kHeight + n) & 255);
                // Diagonal bands 40 pixels wide, each 7 brighter than the one before until the
                // mask wraps them past 255.
                p[2] = static_cast<uint8_t>(((x + y) / 40 * 7 + n) & 255);
                p[3] = 255;
                // Blue comes first in the surface and red first in PPM, so p[2] is written before
                // p[0].
                row[3 * static_cast<size_t>(x)] = p[2];
                row[3 * static_cast<size_t>(x) + 1] = p[1];
                row[3 * static_cast<size_t>(x) + 2] = p[0];
            }
            std::fwrite(row.data(), 1, row.size(), f);
        }
        std::fclose(f);
    }
    ~Fixture() { std::system(("rm -rf '" + dir + "'").c_str()); }
};

// The first caller pays for the drawing, ahead of its timed loop.
Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_PngSave24MP(benchmark::State& state) {
    Fixture& f = Shared();
    CFormat_PNG png;
    for (auto _ : state) {
        CSurfaceData* s = f.surface.get();
        if (png.SaveFile(&s, f.png) != fmt::kOk) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_PngSave24MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_PnmLoad24MP(benchmark::State& state) {
    Fixture& f = Shared();
    CFormat_PNM pnm;
    for (auto _ : state) {
        // Null again for each pass, as the previous surface has been deleted; that deletion counts
        // in the time.
        CSurfaceData* s = nullptr;
        if (pnm.Load(&s, f.ppm) != fmt::kOk) state.SkipWithError("load failed");
        delete s;
    }
}
BENCHMARK(BM_PnmLoad24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
