#include "filters/art/ToonCharcoal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "imaging/core/RowBands.h"
#include "platform/Hooks.h"
#include "platform/Random.h"

CFilter_Toon::CFilter_Toon(CProgressBarFilter* progress)
    : CArtFilter(progress, 144) {}

void CFilter_Toon::MakeTables() {
    if (!m_range.empty()) return;  // made once, at the first use; they start as zeros
    m_profile.assign(264, 0.0f);
    m_range.assign(260 * 260, 0.0f);
    m_spatialProfile.assign(264, 0.0f);
    m_spatial.assign(260 * 260, 0.0f);
}

void CFilter_Toon::BuildProfile(float width) {
    MakeTables();
    width = std::max(width, 0.00001f);
    for (int i = 0; i < 256; ++i) m_profile[i] = std::exp(-(static_cast<float>(i) * (1.0f / 255.0f)) / width);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) m_range[a * 256 + b] = m_profile[std::abs(a - b)] * 100.0f;
}

void CFilter_Toon::BuildGaussTable(float spread) {
    MakeTables();
    if (spread == 0.0f) return;
    const float s2 = 2.0f * spread;
    for (int d = 0; d <= 200; ++d) m_spatialProfile[d] = std::exp(-static_cast<float>(d) / s2);
    for (int dy = -100; dy <= 100; ++dy)
        for (int dx = -100; dx <= 100; ++dx)
            m_spatial[(dy + 100) * 256 + (dx + 100)] = std::exp(-static_cast<float>(dx * dx + dy * dy) / s2);
}

void CFilter_Toon::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const art::Run r = MakeRun(src, dst, params, rect);
    if (r.Empty()) return;
    const int half = r.value[0], passes = r.value[1];
    BuildProfile(static_cast<float>(r.value[2] * 0.0025 + 0.15));
    BuildGaussTable(static_cast<float>(r.value[3]));
    CSurfaceData temporary(r.src);
    r.CopySource();
    // Each pass reads only the destination and writes the temporary copy: its rows run in bands.
    const bool split = bands::Split(int64_t{r.width} * r.height);
    for (int j = 0; j < passes; ++j) {
        const bool done = bands::Run(r.progress, r.top, r.bottom, r.height * j, r.height * passes, [&](int b0, int b1) {
          for (int y = b0; y < b1; ++y) {
            const int y0 = std::max(r.top, y - half), y1 = std::min(r.bottom, y + half);
            uint8_t* out = temporary.PixelPtr(r.left, y);
            for (int x = r.left; x < r.right; ++x, out += 4) {
                const int x0 = std::max(r.left, x - half), x1 = std::min(r.right, x + half);
                const uint8_t* c = r.D(x, y);
                const float* rb = m_range.data() + c[0] * 256;
                const float* rg = m_range.data() + c[1] * 256;
                const float* rr = m_range.data() + c[2] * 256;
                int sum[3] = {};
                double weight[3] = {};
                for (int py = y0; py < y1; ++py) {
                    const uint8_t* p = r.D(x0, py);
                    const float* st = m_spatial.data() + (py - y + 100) * 256 + 100 - x;
                    for (int px = x0; px < x1; ++px, p += 4) {
                        const float g = st[px];
                        const float w[3] = {rb[p[0]] * g, rg[p[1]] * g, rr[p[2]] * g};
                        for (int k = 0; k < 3; ++k) {
                            sum[k] = static_cast<int>(sum[k] + static_cast<double>(p[k]) * w[k]);
                            weight[k] += w[k];
                        }
                    }
                }
                for (int k = 0; k < 3; ++k)
                    out[k] = static_cast<uint8_t>(std::min(255.0, std::trunc(sum[k] / weight[k])));
                out[3] = 255;
            }
          }
        }, split);
        if (!done) {
            r.dst->aborted = 1;
            return;
        }
        for (int y = r.top; y < r.bottom; ++y)
            std::memcpy(r.D(r.left, y), temporary.PixelPtr(r.left, y), 4 * static_cast<size_t>(r.width));
    }
}

CFilter_Carboncino_2009::CFilter_Carboncino_2009(CProgressBarFilter* progress) : CArtFilter(progress, 170) {}

void CFilter_Carboncino_2009::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const art::Run r = MakeRun(src, dst, params, rect);
    if (!r.valid) return;
    static constexpr uint8_t kGrain[8] = {255, 200, 255, 220, 255, 230, 255, 210};
    static constexpr int kTone[16] = {8, 16, 16, 32, 48, 64, 128, 150, 180, 200, 220, 240, 255, 255, 255, 255};
    const int size = r.value[0], h = size / 2;
    platform::Srand(static_cast<uint32_t>(platform::NowSeconds()));
    std::vector<uint8_t> tiles(8 * static_cast<size_t>(size) * size);
    for (uint8_t& cell : tiles) cell = kGrain[platform::Rand() % 8];
    r.dst->Fill(255, 255, 255, 255);
    if (r.Empty()) return;
    const art::LumaPlane luma(*r.src, r.left, r.top, r.right, r.bottom);
    int t = 0;
    for (int y = r.top + h; y < r.bottom - h; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return;
        for (int x = r.left + h; x < r.right - h; ++x) {
            if (r.D(x, y)[2] <= 230) continue;
            const int tone = kTone[luma.Row(y)[x] / 16];
            const uint8_t* tile = tiles.data() + static_cast<size_t>(t) * size * size;
            for (int dy = -h; dy < size - h; ++dy) {
                uint8_t* p = r.D(x - h, y + dy);
                const uint8_t* cell = tile + static_cast<size_t>(dy + h) * size;
                for (int dx = 0; dx < size; ++dx, p += 4) {
                    if (cell[dx] == 255) continue;
                    for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] + tone) / 2);
                }
            }
            t = (t + 1) % 8;
        }
    }
}

void RegisterToonCharcoalFilters(FilterFactories& f) {
    f.Add("CFilter_Toon", FilterFactories::Plain<CFilter_Toon>);
    f.Add("CFilter_Carboncino_2009", FilterFactories::Plain<CFilter_Carboncino_2009>);
}
