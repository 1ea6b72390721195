/*
 * Smooths a picture into flat areas with kept edges, or redraws it as grain stamped on white
 * paper. The toon filter fills its weight tables, copies the source to the destination, and in
 * each pass averages the destination into a temporary surface that is copied back once the rows
 * are done. ToonPixel does one pixel; where AVX2 is available, ToonEight does eight at once away
 * from the sides. The charcoal filter reads brightness from the source and stamps random tiles on
 * a grey plane, one after another, before writing it out.
 */
#include "filters/art/ToonCharcoal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "imaging/core/RowBands.h"
#include "platform/Hooks.h"
#include "platform/Random.h"

// x86-64 machines with AVX2 run eight neighbouring pixels side by side; the
// sanitizer builds keep the plain loop so that both are tested.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
#define MIRELO_TOON_AVX2 1
#include <immintrin.h>
#endif

namespace {

// One pixel (x, y) of a pass over src: the taps at offsets dx0 ... dx1 - 1 and
// dy0 ... dy1 - 1, weighed by colour distance to the centre (range) and by
// distance (spatial, centred at its 100, 100).
void ToonPixel(const CSurfaceData& src, int x, int y, int dx0, int dx1, int dy0, int dy1, const float* range,
               const float* spatial, uint8_t* out) {
    const uint8_t* c = src.PixelPtr(x, y);
    // Each pointer is the table row of the centre's value in one channel, so rb[p[0]] is the
    // weight of that pair of values.
    const float* rb = range + c[0] * 256;
    const float* rg = range + c[1] * 256;
    const float* rr = range + c[2] * 256;
    int sum[3] = {};
    double weight[3] = {};
    for (int dy = dy0; dy < dy1; ++dy) {
        const uint8_t* p = src.PixelPtr(x + dx0, y + dy);
        // Shifted by 100 both ways so that st[dx] takes negative offsets; the table covers -100
        // ... 100, which bounds the window.
        const float* st = spatial + (dy + 100) * 256 + 100;
        for (int dx = dx0; dx < dx1; ++dx, p += 4) {
            const float g = st[dx];
            const float w[3] = {rb[p[0]] * g, rg[p[1]] * g, rr[p[2]] * g};
            for (int k = 0; k < 3; ++k) {
                // The running sum is cut to a whole number after each tap, so the result depends
                // on the order of the taps. It fits an int: 200 x 200 taps of 255 * 100 make
                // 1.02e9.
                sum[k] = static_cast<int>(sum[k] + static_cast<double>(p[k]) * w[k]);
                weight[k] += w[k];
            }
        }
    }
    for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>(std::min(255.0, std::trunc(sum[k] / weight[k])));
    out[3] = 255;
}

#ifdef MIRELO_TOON_AVX2
// ToonEight is compiled for AVX2 whatever the target of the rest, so this run-time answer has to
// be checked before it is called.
const bool kHaveAvx2 = __builtin_cpu_supports("avx2");

// The eight neighbouring pixels from (x, y) on, whose taps are all inside: columns
// -half ... half - 1 about each. Every pixel's chain makes the operations of
// ToonPixel in its order, so the bytes are the same.
__attribute__((target("avx2"))) void ToonEight(const CSurfaceData& src, int x, int y, int half, int dy0, int dy1,
                                               const float* range, const float* spatial, uint8_t* out) {
    const uint8_t* c = src.PixelPtr(x, y);
    const __m256i low = _mm256_set1_epi32(0xFF);
    const __m256i centre = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c));
    __m256i base[3];
    // Each lane holds one pixel; its channel value times 256 is the start of its row in the range
    // table.
    for (int k = 0; k < 3; ++k) base[k] = _mm256_slli_epi32(_mm256_and_si256(_mm256_srli_epi32(centre, 8 * k), low), 8);
    // A 256-bit register holds four doubles, so the eight pixels are kept as two halves.
    __m128i sum[3][2];
    __m256d weight[3][2];
    for (int k = 0; k < 3; ++k)
        for (int h = 0; h < 2; ++h) {
            sum[k][h] = _mm_setzero_si128();
            weight[k][h] = _mm256_setzero_pd();
        }
    for (int dy = dy0; dy < dy1; ++dy) {
        const uint8_t* p = src.PixelPtr(x - half, y + dy);
        const float* st = spatial + (dy + 100) * 256 + 100;
        // One step of p moves the eight taps by one pixel, so each lane keeps the same offset dx
        // from its own centre.
        for (int dx = -half; dx < half; ++dx, p += 4) {
            const __m256 g = _mm256_set1_ps(st[dx]);
            const __m256i taps = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            for (int k = 0; k < 3; ++k) {
                const __m256i v = _mm256_and_si256(_mm256_srli_epi32(taps, 8 * k), low);
                const __m256 w = _mm256_mul_ps(_mm256_i32gather_ps(range, _mm256_add_epi32(base[k], v), 4), g);
                const __m256d w2[2] = {_mm256_cvtps_pd(_mm256_castps256_ps128(w)),
                                       _mm256_cvtps_pd(_mm256_extractf128_ps(w, 1))};
                const __m256d v2[2] = {_mm256_cvtepi32_pd(_mm256_castsi256_si128(v)),
                                       _mm256_cvtepi32_pd(_mm256_extracti128_si256(v, 1))};
                for (int h = 0; h < 2; ++h) {
                    // Truncated after each tap, as the int cast in ToonPixel does. A fused
                    // multiply-add would round once instead of twice and could change the bytes.
                    sum[k][h] = _mm256_cvttpd_epi32(
                        _mm256_add_pd(_mm256_cvtepi32_pd(sum[k][h]), _mm256_mul_pd(v2[h], w2[h])));
                    weight[k][h] = _mm256_add_pd(weight[k][h], w2[h]);
                }
            }
        }
    }
    alignas(32) int sums[3][8];
    alignas(32) double weights[3][8];
    for (int k = 0; k < 3; ++k)
        for (int h = 0; h < 2; ++h) {
            _mm_store_si128(reinterpret_cast<__m128i*>(sums[k] + 4 * h), sum[k][h]);
            _mm256_store_pd(weights[k] + 4 * h, weight[k][h]);
        }
    for (int l = 0; l < 8; ++l, out += 4) {
        for (int k = 0; k < 3; ++k)
            out[k] = static_cast<uint8_t>(std::min(255.0, std::trunc(sums[k][l] / weights[k][l])));
        out[3] = 255;
    }
}
#endif

}  // namespace

CFilter_Toon::CFilter_Toon(CProgressBarFilter* progress)
    : CArtFilter(progress, 144) {}

void CFilter_Toon::MakeTables() {
    if (!m_range.empty()) return;  // made once, at the first use; they start as zeros
    m_profile.assign(264, 0.0f);
    // Rows are 256 apart, so the highest index used is 65535 here and 51400 in the spatial table,
    // both below 67600.
    m_range.assign(260 * 260, 0.0f);
    m_spatialProfile.assign(264, 0.0f);
    m_spatial.assign(260 * 260, 0.0f);
}

void CFilter_Toon::BuildProfile(float width) {
    MakeTables();
    // Keeps the division defined when a caller passes a width of 0.
    width = std::max(width, 0.00001f);
    for (int i = 0; i < 256; ++i) m_profile[i] = std::exp(-(static_cast<float>(i) * (1.0f / 255.0f)) / width);
    // At width 0.2 a difference of 51 gives exp(-1) * 100 = 36.8, and equal values give 100. The
    // factor 100 cancels in the final division, but it makes the cuts of the running sum matter
    // less.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) m_range[a * 256 + b] = m_profile[std::abs(a - b)] * 100.0f;
}

void CFilter_Toon::BuildGaussTable(float spread) {
    MakeTables();
    if (spread == 0.0f) return;
    // spread stands where a Gaussian has its variance: with 50, the offset (6, 8) gives exp(-100 /
    // 100) = 0.37.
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
    // The passes read the destination, so it has to hold the picture first; with 0 passes this
    // copy is the result.
    r.CopySource();
    // Each pass reads only the destination and writes the temporary copy: its rows run in bands.
    const bool split = bands::Split(int64_t{r.width} * r.height);
    for (int j = 0; j < passes; ++j) {
        // Progress runs on across the passes: with 100 rows and 3 passes the second one counts
        // from 100 of 300.
        const bool done = bands::Run(r.progress, r.top, r.bottom, r.height * j, r.height * passes, [&](int b0, int b1) {
          for (int y = b0; y < b1; ++y) {
            const int y0 = std::max(r.top, y - half), y1 = std::min(r.bottom, y + half);
            uint8_t* out = temporary.PixelPtr(r.left, y);
            for (int x = r.left; x < r.right;) {
#ifdef MIRELO_TOON_AVX2
                // The taps of all eight pixels must lie inside the run: the last centre, x + 7,
                // reads up to column x + 6 + half. Near the sides the clipped ToonPixel takes
                // over.
                if (kHaveAvx2 && half > 0 && x - half >= r.left && x + 7 + half <= r.right) {
                    ToonEight(*r.dst, x, y, half, y0 - y, y1 - y, m_range.data(), m_spatial.data(), out);
                    x += 8;
                    out += 32;
                    continue;
                }
#endif
                const int x0 = std::max(r.left, x - half), x1 = std::min(r.right, x + half);
                ToonPixel(*r.dst, x, y, x0 - x, x1 - x, y0 - y, y1 - y, m_range.data(), m_spatial.data(), out);
                ++x;
                out += 4;
            }
          }
        }, split);
        // The destination still holds the last complete pass, as the temporary is copied only
        // after success.
        if (!done) {
            r.dst->aborted = 1;
            return;
        }
        // Copied after all bands have ended, since their windows reach into each other's rows.
        for (int y = r.top; y < r.bottom; ++y)
            std::memcpy(r.D(r.left, y), temporary.PixelPtr(r.left, y), 4 * static_cast<size_t>(r.width));
    }
}

CFilter_Carboncino_2009::CFilter_Carboncino_2009(CProgressBarFilter* progress) : CArtFilter(progress, 170) {}

void CFilter_Carboncino_2009::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const art::Run r = MakeRun(src, dst, params, rect);
    // Tests valid first and Empty only after the fill, so a valid call with an empty rectangle
    // still turns the destination white.
    if (!r.valid) return;
    static constexpr uint8_t kGrain[8] = {255, 200, 255, 220, 255, 230, 255, 210};
    static constexpr int kTone[16] = {8, 16, 16, 32, 48, 64, 128, 150, 180, 200, 220, 240, 255, 255, 255, 255};
    const int size = r.value[0], h = size / 2;
    platform::Srand(static_cast<uint32_t>(platform::NowSeconds()));
    // Eight tiles of size * size cells. Four of the eight grain values are 255, which leaves the
    // paper alone; the others act alike, as the tone alone sets the darkness.
    std::vector<uint8_t> tiles(8 * static_cast<size_t>(size) * size);
    for (uint8_t& cell : tiles) cell = kGrain[platform::Rand() % 8];
    r.dst->Fill(255, 255, 255, 255);
    if (r.Empty()) return;
    const art::LumaPlane luma(*r.src, r.left, r.top, r.right, r.bottom);
    // The paper starts white and a stamp moves the three colour bytes of a pixel
    // alike, so they stay equal: the stamps work on one grey plane, written back
    // after. Whether a pixel stamps depends on the stamps before it and the tile
    // on how many there were: the stamps stay in order.
    const size_t w = static_cast<size_t>(r.width);
    std::vector<uint8_t> grey(w * static_cast<size_t>(r.height), 255);
    auto at = [&](int x, int y) { return grey.data() + static_cast<size_t>(y - r.top) * w + (x - r.left); };
    int t = 0;
    // The margin h keeps the stamp, which covers -h ... size - h - 1, inside the plane for odd and
    // even sizes.
    for (int y = r.top + h; y < r.bottom - h; ++y) {
        if (r.Cancelled(y - r.top, r.height)) return;
        for (int x = r.left + h; x < r.right - h; ++x) {
            // Paper already darkened to 230 or less starts no stamp. One hit of tone 200 gives
            // (255 + 200) / 2 = 227 and closes the pixel; tone 220 gives 237 and leaves it open.
            if (*at(x, y) <= 230) continue;
            const int tone = kTone[luma.Row(y)[x] / 16];
            const uint8_t* tile = tiles.data() + static_cast<size_t>(t) * size * size;
            for (int dy = -h; dy < size - h; ++dy) {
                uint8_t* p = at(x - h, y + dy);
                const uint8_t* cell = tile + static_cast<size_t>(dy + h) * size;
                for (int dx = 0; dx < size; ++dx)
                    if (cell[dx] != 255) p[dx] = static_cast<uint8_t>((p[dx] + tone) / 2);
            }
            t = (t + 1) % 8;
        }
    }
    r.InBands(r.top, r.bottom, 0, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* g = at(r.left, y);
            uint8_t* d = r.D(r.left, y);
            for (size_t i = 0; i < w; ++i, d += 4) art::Store32(d, art::Grey(g[i]) | 0xFF000000u);
        }
    });
}

void RegisterToonCharcoalFilters(FilterFactories& f) {
    f.Add("CFilter_Toon", FilterFactories::Plain<CFilter_Toon>);
    f.Add("CFilter_Carboncino_2009", FilterFactories::Plain<CFilter_Carboncino_2009>);
}
