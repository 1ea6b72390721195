// Loading and saving a 24-megapixel JPEG, next to djpeg/cjpeg of the same
// libjpeg-turbo decoding and encoding the same image (compare_jpeg.sh reports
// the ratios).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatJPG.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// Holds one picture in three forms: the surface in memory for our writer, the PPM for cjpeg, and a
// JPEG that both our loader and djpeg decode. Both sides of a comparison therefore work on the
// same image.
struct Fixture {
    std::string dir, jpeg, ppm;
    std::unique_ptr<CSurfaceData> surface;
    Fixture() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/mirelo_bench_XXXXXX";
        dir = mkdtemp(tmpl);
        jpeg = dir + "/photo.jpg";
        ppm = dir + "/photo.ppm";
        surface = std::make_unique<CSurfaceData>(kWidth, kHeight, 4);
        // Smooth shading with fine texture, roughly as hard to code as a photograph.
        uint32_t seed = 12345;
        FILE* f = std::fopen(ppm.c_str(), "wb");
        std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
        std::vector<uint8_t> row(static_cast<size_t>(kWidth) * 3);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* p = surface->RowPtr(y);
            for (int x = 0; x < kWidth; ++x, p += 4) {
                // Unsigned arithmetic wraps modulo 2^32, and the fixed seed gives the same texture
                // in every run.
                seed = seed * 1103515245u + 12345u;
                // Takes bits 16 to 19, giving 0 to 15; the low bits of such a generator repeat
                // after short periods.
                const int n = static_cast<int>((seed >> 16) & 15);
                // The mask wraps instead of clamping: in the last column 254 + 15 = 269 becomes
                // 13.
                p[0] = static_cast<uint8_t>((x * 255 / kWidth + n) & 255);
                p[1] = static_cast<uint8_t>((y * 255 / kHeight + n) & 255);
                p[2] = static_cast<uint8_t>(((x + y) / 40 * 7 + n) & 255);
                p[3] = 255;
                // The surface keeps blue first, while PPM wants red, green, blue, so the outer two
                // channels change places.
                row[3 * static_cast<size_t>(x)] = p[2];
                row[3 * static_cast<size_t>(x) + 1] = p[1];
                row[3 * static_cast<size_t>(x) + 2] = p[0];
            }
            std::fwrite(row.data(), 1, row.size(), f);
        }
        std::fclose(f);
        CFormat_JPG jpg;
        CSurfaceData* s = surface.get();
        jpg.SaveFile(&s, jpeg);
    }
    ~Fixture() { std::system(("rm -rf '" + dir + "'").c_str()); }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_JpegLoad24MP(benchmark::State& state) {
    Fixture& f = Shared();
    CFormat_JPG jpg;
    for (auto _ : state) {
        // Starts null in each pass; the loaded surface belongs to this loop and is freed in it, so
        // the release is timed too.
        CSurfaceData* s = nullptr;
        if (jpg.LoadFile(&s, f.jpeg) != 1) state.SkipWithError("load failed");
        delete s;
    }
    // The 64-bit iteration count comes first, so the whole product is computed in 64 bits.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_JpegSave24MP(benchmark::State& state) {
    Fixture& f = Shared();
    CFormat_JPG jpg;
    CSurfaceData* s = f.surface.get();
    // A separate name, so that saving does not overwrite the JPEG the loading benchmarks read.
    const std::string out = f.dir + "/out.jpg";
    for (auto _ : state)
        if (jpg.SaveFile(&s, out) != 1) state.SkipWithError("save failed");
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// The same work by the library's own command-line tools (default settings,
// quality 80, 4:2:0 as our writer), writing to /dev/null.
void RunTool(benchmark::State& state, const std::string& cmd) {
    // Checked before the loop, and for both tools even though a benchmark runs just one.
    if (std::system("command -v djpeg >/dev/null && command -v cjpeg >/dev/null") != 0) {
        state.SkipWithError("djpeg/cjpeg missing");
        return;
    }
    // The time includes starting a shell and the tool, which our own in-process calls do not pay.
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("tool failed");
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_Djpeg24MP(benchmark::State& state) { RunTool(state, "djpeg -bmp -outfile /dev/null '" + Shared().jpeg + "'"); }
void BM_Cjpeg24MP(benchmark::State& state) {
    RunTool(state, "cjpeg -quality 80 -sample 2x2 -outfile /dev/null '" + Shared().ppm + "'");
}

}  // namespace

BENCHMARK(BM_JpegLoad24MP)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time is needed here: the tool's work is done in a child process and would be missing from
// this process's CPU time.
BENCHMARK(BM_Djpeg24MP)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegSave24MP)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Cjpeg24MP)->Unit(benchmark::kMillisecond)->UseRealTime();
