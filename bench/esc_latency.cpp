// How soon the window hears from every filter of the registry on a 12-megapixel
// photograph (4000 x 3000). Each filter runs once whole, timing every visit to the
// message pump, then again with Esc seen at a quarter, a half and three quarters of
// its run. "gap_ms" is the longest stretch between two pumps of the whole run (how
// long a repaint or a key can wait), which must stay under 100 ms; "esc_ms" the
// longest time from the pump seeing Esc to the filter returning, under 500 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "filters/registry/CFiltri.h"
#include "platform/Hooks.h"
#include "platform/Random.h"
#include "tests/filters/art/ArtFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A progress bar nobody sees: bound, so the filters' steps reach the pump.
class QuietBar : public platform::ProgressView {
public:
    void SetMin(int) override {}
    void SetMax(int) override {}
    void SetPosition(int) override {}
    void SetVisible(bool) override {}
};

// Answers Esc at the first visit at or after `escAt`; notes the longest gap between visits.
class TimedPump : public platform::MessagePumpHook {
public:
    Clock::time_point start, last, escSeen;
    Clock::duration escAt = Clock::duration::max();
    Clock::duration longestGap{};
    bool esc = false;
    int visits = 0;

    void Reset(Clock::duration at) {
        start = last = Clock::now();
        escAt = at;
        longestGap = {};
        esc = false;
        visits = 0;
    }
    int Pump() override {
        const Clock::time_point now = Clock::now();
        longestGap = std::max(longestGap, now - last);
        last = now;
        ++visits;
        if (!esc && now - start >= escAt) {
            esc = true;
            escSeen = now;
            return 1;
        }
        return 0;
    }
};

CSurfaceData* Photo() {
    static std::unique_ptr<CSurfaceData> photo = arttest::MakePhoto(4000, 3000);
    return photo.get();
}

void BM_EscLatency(benchmark::State& state) {
    const int id = static_cast<int>(state.range(0));
    QuietBar bar;
    TimedPump pump;
    platform::SetMainProgressView(&bar);
    platform::SetMessagePumpHook(&pump);
    {
        CFiltri reg;  // its filters take the bar bound now
        if (reg.FindFilter(id) == reg.FindFilter(9999)) {
            state.SkipWithError("filter not in the registry");
        } else {
            s_FiltriParam p = reg.GetFilterDef(static_cast<int16_t>(id))->values;
            // Brush strokes are also run at their longest and widest.
            if (state.range(1) > 0) p.value[0] = static_cast<int>(state.range(1));
            if (state.range(2) > 0) p.value[1] = static_cast<int>(state.range(2));
            CSurfaceData* src = Photo();
            auto run = [&](Clock::duration escAt) {
                auto out = std::make_unique<CSurfaceData>(src);
                CSurfaceData* dst = out.get();
                platform::Srand(1);
                pump.Reset(escAt);
                reg.Apply(static_cast<int16_t>(id), src, dst, &p, 0);
                return Clock::now();
            };
            double escMs = 0, gapMs = 0, wholeMs = 0;
            int visits = 0;
            for (auto _ : state) {
                const Clock::time_point end = run(Clock::duration::max());
                const Clock::duration whole = end - pump.start;
                wholeMs = Ms(whole);
                visits = pump.visits;
                gapMs = std::max(Ms(pump.longestGap), Ms(end - pump.last));
                for (int quarter = 1; quarter <= 3; ++quarter) {
                    const Clock::time_point stopped = run(whole * quarter / 4);
                    if (pump.esc) escMs = std::max(escMs, Ms(stopped - pump.escSeen));
                }
            }
            state.counters["whole_ms"] = wholeMs;
            state.counters["pumps"] = visits;
            state.counters["gap_ms"] = gapMs;
            state.counters["esc_ms"] = escMs;
            if (gapMs >= 100) state.SetLabel("the window waits 100 ms or more");
            else if (escMs >= 500) state.SetLabel("Esc takes 500 ms or more");
        }
    }
    platform::SetMessagePumpHook(nullptr);
    platform::SetMainProgressView(nullptr);
}

// Every filter of the registry at its default values, and brush strokes of length
// 32 and width 16. The registry is asked in main, once the program has started.
void EveryFilter(benchmark::internal::Benchmark* b) {
    CFiltri reg;
    CFilterTemplate* none = reg.FindFilter(9999);
    for (int id = 1; id < 0x8000; ++id)
        if (reg.FindFilter(id) != none && reg.GetFilterDef(static_cast<int16_t>(id))) b->Args({id, 0, 0});
    b->Args({123, 32, 16});
}

// The palette's small preview of brush strokes (length 32, width 16) on the photograph,
// rendered again after Esc stopped the filter: the strokes far from it are passed over.
void BM_BrushStrokesPreview(benchmark::State& state) {
    CFiltri reg;
    s_FiltriParam p = reg.GetFilterDef(static_cast<int16_t>(state.range(0)))->values;
    p.value[0] = 32;
    p.value[1] = 16;
    CSurfaceData* src = Photo();
    auto out = std::make_unique<CSurfaceData>(src);
    CSurfaceData* dst = out.get();
    for (auto _ : state) {
        platform::Srand(1);
        reg.SetRect(1870, 1402, 2130, 1597, 260, 195);
        reg.ApplyInRect(static_cast<int16_t>(state.range(0)), src, dst, &p, 0);
        benchmark::DoNotOptimize(dst->PixelPtr(0, 0));
    }
}
BENCHMARK(BM_BrushStrokesPreview)->ArgName("id")->Arg(123)->Arg(124)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("BM_EscLatency", BM_EscLatency)
        ->ArgNames({"id", "v0", "v1"})
        ->Apply(EveryFilter)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
