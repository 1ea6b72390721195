// Opening a folder of 24-megapixel JPEGs in the file browser: the first screen
// of thumbnails and all of them, next to vipsthumbnail making 128-pixel
// thumbnails of the same files. MIRELO_BENCH_BROWSER_FILES sets the file count
// (100 unless set).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FileFormat.h"
#include "services/ThumbnailSystem.h"

// POSIX leaves this declaration to the program; posix_spawnp takes it below so that the child gets
// the same environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr size_t kFirstScreen = 12;  // cells a 1280 x 800 window shows at 128

// Builds the input folder on construction and removes it on destruction. An empty files list means
// the first picture could not be saved; the benchmarks test for that before they start timing.
struct Folder {
    fs::path dir, out;
    std::vector<std::string> files;
    Folder() {
        // The process id keeps two runs at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("mirelo-bench-browser-" + std::to_string(::getpid()));
        out = dir / "vips";
        // Creates the parent dir as well, since out lies inside it.
        fs::create_directories(out);
        int count = 100;
        // atoi gives 0 for text that is not a number, and max lifts that to 1, so "abc" and "0"
        // both give one file.
        if (const char* n = std::getenv("MIRELO_BENCH_BROWSER_FILES")) count = std::max(1, std::atoi(n));
        // One photograph-like picture: smooth light, a few shapes, fine texture.
        auto s = std::make_unique<CSurfaceData>(kWidth, kHeight, 4);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = s->RowPtr(y);
            for (int x = 0; x < kWidth; ++x) {
                const int dx = x - 4200, dy = y - 1200;
                // A disc of radius 400 around (4200, 1200). The largest sum, at the bottom left
                // corner, is about 25.5 million and fits an int.
                const bool sun = dx * dx + dy * dy < 400 * 400;
                const int grain = ((x * 7 + y * 13) ^ (x >> 3)) & 15;
                // The terms are bounded so that the cast does not wrap: grain is 0 to 15, and at
                // the bottom row this channel reaches at most 120 + 99 + 15 = 234.
                row[4 * x] = static_cast<uint8_t>(sun ? 40 : 120 + y * 100 / kHeight + grain);
                row[4 * x + 1] = static_cast<uint8_t>(sun ? 200 : 90 + x * 80 / kWidth + grain);
                row[4 * x + 2] = static_cast<uint8_t>(sun ? 250 : 60 + (x + y) * 60 / (kWidth + kHeight) + grain);
                row[4 * x + 3] = 255;
            }
        }
        const fs::path first = dir / "photo000.jpg";
        CFileFormat formats;
        CSurfaceData* slot = s.get();
        // Returning here leaves files empty, which is how the failure reaches the benchmarks.
        if (formats.Save(&slot, first.string()) != 1) return;
        files.push_back(first.string());
        for (int i = 1; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "photo%03d.jpg", i);
            // The picture is encoded once and copied, which keeps the setup short; the files are
            // still separate ones to open and decode.
            fs::copy_file(first, dir / name, fs::copy_options::overwrite_existing);
            files.push_back((dir / name).string());
        }
    }
    ~Folder() {
        // The error_code overload reports failure through ec instead of throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Built at the first call and kept until the program exits, so the three benchmarks share one set
// of files. They call it before their loops, which keeps the setup out of the timing.
Folder& Shared() {
    static Folder folder;
    return folder;
}

// cells caps how many thumbnails are made; SIZE_MAX means the whole folder, because it is cut to
// the item count below.
void OpenFolder(benchmark::State& state, size_t cells) {
    Folder& f = Shared();
    if (f.files.empty()) {
        state.SkipWithError("the bench folder could not be written");
        return;
    }
    size_t made = 0;
    for (auto _ : state) {
        // A new object per iteration, so no pass can reuse what an earlier one held in memory. Its
        // construction and destruction are part of the time.
        CThumbnailSystem thumbs;
        thumbs.SetFilters(std::vector<std::string>{".bmp", ".jpg", ".jpeg", ".tga", ".tif", ".tiff", ".png"});
        thumbs.SetBackground(207, 207, 207);
        thumbs.ShowFolder(f.dir.string() + "/");
        const size_t n = std::min(cells, thumbs.Items().size());
        for (size_t i = 0; i < n; ++i)
            if (thumbs.MakeThumb(i) == CThumbnailSystem::ThumbState::made) ++made;
        benchmark::DoNotOptimize(made);
    }
    // With 100 files, the first screen reports 12 and the full run 100.
    state.counters["files"] = static_cast<double>(std::min(cells, f.files.size()));
}

void BM_BrowserFirstScreen(benchmark::State& state) { OpenFolder(state, kFirstScreen); }
void BM_BrowserAllThumbnails(benchmark::State& state) { OpenFolder(state, SIZE_MAX); }

// vipsthumbnail -s 128 over the same files, one process, as an argument vector.
void BM_VipsThumbnail128(benchmark::State& state) {
    Folder& f = Shared();
    if (std::system("command -v vipsthumbnail >/dev/null 2>&1") != 0 || f.files.empty()) {
        state.SkipWithError("vipsthumbnail missing");
        return;
    }
    // vipsthumbnail replaces %s with the input's base name, so the results land in out, apart from
    // the sources.
    std::vector<std::string> args = {"vipsthumbnail", "-s", "128", "-o", (f.out / "%s.jpg").string()};
    args.insert(args.end(), f.files.begin(), f.files.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here on; the null that
    // follows ends the vector for the spawn call.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        // Returns an error number directly rather than -1 with errno, hence the test against 0.
        if (posix_spawnp(&pid, "vipsthumbnail", nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("vipsthumbnail did not start");
            return;
        }
        int status = 0;
        // Waiting inside the loop makes the time cover the child's whole run, its start included.
        waitpid(pid, &status, 0);
        // The exit status has meaning only after a normal exit, so WIFEXITED is tested first; a
        // child killed by a signal counts as failed.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("vipsthumbnail failed");
            return;
        }
    }
    state.counters["files"] = static_cast<double>(f.files.size());
}

}  // namespace

BENCHMARK(BM_BrowserFirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BrowserAllThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_VipsThumbnail128)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
