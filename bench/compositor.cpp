// Compositing ten 4000 x 3000 layers at 1:1 in Normal and in Multiply, and one
// free-transformed 4000 x 3000 layer through the four-corner transform, in
// megapixels of layer drawn per second. The layers are photographs with noise
// and an alpha that runs from 0 to 255 across each row, so that no mode can take
// the copy shortcut everywhere. bench/compare_composite.sh runs libvips'
// composite with the over mode on the same data.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/BlendKernels.h"
#include "imaging/core/SurfaceData.h"
#include "platform/Random.h"
#include "surface/SurfaceTransform2D.h"

namespace {

constexpr int kW = 4000, kH = 3000, kLayers = 10;

std::unique_ptr<CSurfaceData> Layer(int seed) {
    auto s = std::make_unique<CSurfaceData>(kW, kH, 4);
    platform::Srand(static_cast<uint32_t>(seed));
    for (int y = 0; y < kH; ++y) {
        uint8_t* p = s->RowPtr(y);
        for (int x = 0; x < kW; ++x, p += 4) {
            const int n = platform::Rand() & 31;
            p[0] = static_cast<uint8_t>(x * 200 / kW + n);
            p[1] = static_cast<uint8_t>(y * 200 / kH + n);
            p[2] = static_cast<uint8_t>((x + y + 40 * seed) * 100 / (kW + kH) + n);
            p[3] = static_cast<uint8_t>(x * 255 / (kW - 1));
        }
    }
    return s;
}

const std::vector<std::unique_ptr<CSurfaceData>>& Layers() {
    static const auto layers = [] {
        std::vector<std::unique_ptr<CSurfaceData>> v;
        for (int i = 0; i < 2; ++i) v.push_back(Layer(i + 1));  // ten draws of two distinct layers
        return v;
    }();
    return layers;
}

void Composite(benchmark::State& state, BlendKernel kernel) {
    const auto& layers = Layers();
    CSurfaceData dst(kW, kH, 4);
    std::vector<int> steps(kW + 5);
    for (int i = 0; i < kW + 5; ++i) steps[static_cast<size_t>(i)] = i;
    const s_BlendSpan span{0, 0, kW, kH, 0, 0};
    for (auto _ : state) {
        dst.Fill(255, 255, 255, 255);
        for (int i = 0; i < kLayers; ++i) kernel(*layers[static_cast<size_t>(i % 2)], 1.0f, 1.0f, dst, span, steps.data(), 100);
        benchmark::DoNotOptimize(dst.RowPtr(kH / 2));
    }
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(kW) * kH * kLayers / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TenLayersNormal(benchmark::State& state) { Composite(state, &BlendNormal); }
void BM_TenLayersMultiply(benchmark::State& state) { Composite(state, &BlendMultipli); }

void BM_FreeTransformedLayer(benchmark::State& state) {
    const auto& layers = Layers();
    CSurfaceData dst(kW, kH, 4);
    CSurfaceTransform2D transform;
    // The layer turned by 20 degrees about the middle and shrunk to 90 %.
    const double a = 20 * 3.14159265358979 / 180, k = 0.9;
    const double cx = kW / 2.0, cy = kH / 2.0;
    const double px[4] = {-kW / 2.0, kW / 2.0, kW / 2.0, -kW / 2.0}, py[4] = {-kH / 2.0, -kH / 2.0, kH / 2.0, kH / 2.0};
    int corners[8];
    for (int i = 0; i < 4; ++i) {
        corners[2 * i] = static_cast<int>(cx + k * (px[i] * std::cos(a) - py[i] * std::sin(a)));
        corners[2 * i + 1] = static_cast<int>(cy + k * (px[i] * std::sin(a) + py[i] * std::cos(a)));
    }
    CSurfaceData* src = layers[0].get();
    CSurfaceData* d = &dst;
    for (auto _ : state) {
        dst.Fill(255, 255, 255, 255);
        transform.Transform(&src, corners, nullptr, 0, 0, 0, 100, &d, 1.0);
        benchmark::DoNotOptimize(dst.RowPtr(kH / 2));
    }
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(kW) * kH * k * k / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_TenLayersNormal)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TenLayersMultiply)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FreeTransformedLayer)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
