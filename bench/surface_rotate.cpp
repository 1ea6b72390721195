// Rotation of a 24-megapixel layer, and a history push plus undo of it while
// older states are paged to swap files.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "imaging/core/SurfaceData.h"
#include "platform/Hooks.h"
#include "surface/SurfaceRotate.h"
#include "surface/SurfaceUndoRedo.h"

namespace {
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

std::unique_ptr<CSurfaceData> Photo() {
    auto s = std::make_unique<CSurfaceData>(kWidth, kHeight, 4);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* p = s->RowPtr(y);
        for (int x = 0; x < kWidth; ++x, p += 4) {
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = 255;
        }
    }
    return s;
}

void BM_RotateQuality30(benchmark::State& state) {
    auto src = Photo();
    CSurfaceData* slot = src.get();
    CSurfaceRotate rotate;
    for (auto _ : state) {
        std::unique_ptr<CSurfaceData> out(rotate.RotateAngle(1, &slot, 30));
        benchmark::DoNotOptimize(out.get());
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_RotateQuality30)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RotateFast30(benchmark::State& state) {
    auto src = Photo();
    CSurfaceData* slot = src.get();
    CSurfaceRotate rotate;
    for (auto _ : state) {
        std::unique_ptr<CSurfaceData> out(rotate.RotateAngle(0, &slot, 30));
        benchmark::DoNotOptimize(out.get());
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_RotateFast30)->Unit(benchmark::kMillisecond)->UseRealTime();

// Quality rotation by a whole angle: a quarter turn (90), or a turn and shears (120).
void BM_RotateQuality(benchmark::State& state) {
    auto src = Photo();
    CSurfaceData* slot = src.get();
    CSurfaceRotate rotate;
    for (auto _ : state) {
        std::unique_ptr<CSurfaceData> out(rotate.RotateAngle(1, &slot, static_cast<float>(state.range(0))));
        benchmark::DoNotOptimize(out.get());
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_RotateQuality)->Arg(90)->Arg(120)->Unit(benchmark::kMillisecond)->UseRealTime();

class FullMemory : public platform::MemoryHook {
public:
    int LoadPercent() const override { return 100; }
};

// Each iteration pushes a copy of the layer and undoes it, with the memory
// load at 100 % so that every state away from the current one is in a swap file.
void BM_HistoryPushUndoPaging(benchmark::State& state) {
    std::string home = (std::filesystem::temp_directory_path() / "mirelo-bench-XXXXXX").string();
    if (!mkdtemp(home.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::filesystem::create_directories(std::filesystem::path(home) / "tmp");
    setenv("MIRELO_HOME", home.c_str(), 1);
    FullMemory full;
    platform::SetMemoryHook(&full);
    {
        auto photo = Photo();
        CSurfaceUndoRedo history(10);
        for (int i = 0; i < 4; ++i) history.Push(photo->Clone());
        for (auto _ : state) {
            history.Push((*history.Current())->Clone());
            history.Undo();
            history.Redo();
        }
    }
    platform::SetMemoryHook(nullptr);
    std::filesystem::remove_all(home);
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK(BM_HistoryPushUndoPaging)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
