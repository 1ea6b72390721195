// Glitter filters. Sparkle positions are drawn over the whole surface (W x Ht)
// and a box is drawn only when it lies strictly inside the working rectangle.
#include "filters/image/GlitterFilters.h"

#include <algorithm>
#include <vector>

#include "filters/image/EffectSupport.h"
#include "platform/Random.h"

using namespace effects;

namespace {

constexpr float kSparkle[8] = {1.0f, 1.01f, 1.02f, 1.0f, 1.05f, 1.01f, 1.0f, 1.025f};

// The first index is the horizontal offset and the second the vertical, both counted from the
// corner of the box. The 1.05 therefore falls on the centre only for sides 6 and 7, where side / 2
// is 3.
constexpr float kDisc[7][7] = {
    {1.0f, 0.92f, 0.95f, 0.98f, 0.95f, 0.92f, 1.0f},       {0.995f, 0.93f, 0.96f, 0.99f, 0.96f, 0.93f, 0.995f},
    {0.99f, 0.94f, 0.97f, 0.995f, 0.97f, 0.94f, 0.99f},    {0.98f, 0.95f, 0.98f, 1.05f, 0.98f, 0.95f, 0.98f},
    {0.99f, 0.94f, 0.97f, 0.995f, 0.97f, 0.94f, 0.99f},    {0.995f, 0.93f, 0.96f, 0.99f, 0.96f, 0.93f, 0.995f},
    {1.0f, 0.92f, 0.95f, 0.98f, 0.95f, 0.92f, 1.0f},
};

constexpr float kArmEnd = 1.05f;

// The star kernel of size s: (2s + 1)^2 weights, rows vertical offsets.
std::vector<float> StarKernel(int s, float peak) {
    // Needs s of at least 1, because the arm step divides by it. Cells that no arm or diagonal
    // reaches keep weight 1, which Stars uses to tell background from star.
    const int n = 2 * s + 1, z = s;
    std::vector<float> k(static_cast<size_t>(n) * n, 1.0f);
    auto at = [&](int row, int col) -> float& { return k[static_cast<size_t>(row) * n + col]; };
    const float step = (peak - kArmEnd) / s;
    float v = kArmEnd;
    // Both ends of the arm are filled inward and meet at the centre with the peak: s = 5 and peak
    // 1.75 give 1.05, 1.19, 1.33, 1.47, 1.61, 1.75.
    for (int d = 0; d <= s; ++d, v += step) at(z, d) = at(z, n - 1 - d) = v;
    v = kArmEnd;
    for (int d = 0; d <= s; ++d, v += step) at(d, z) = at(n - 1 - d, z) = v;
    const int q = n / 4;
    // Dividing by q + 1 keeps the last diagonal cell above the arm-end weight. For s = 5, q is 2
    // and the diagonals run about 1.52, 1.28 outward; for s = 1, q is 0 and there are none.
    const float b = (peak - kArmEnd) / (q + 1);
    v = peak;
    for (int g = 1; g <= q; ++g) {
        v -= b;
        at(z - g, z - g) = at(z - g, z + g) = at(z + g, z - g) = at(z + g, z + g) = v;
    }
    return k;
}

// Sets up the HSV planes: the destination's plane holds the source's triples
// over the rectangle. False when a plane cannot be made.
bool PreparePlanes(CSurfaceData* src, CSurfaceData* dst, const Rect& r) {
    if (!src->hsv || !dst->hsv || !src->hsv->Create() || !dst->hsv->Create()) return false;
    src->hsv->FromSurface(r.left, r.top, r.right, r.bottom);
    // When both surfaces are one, the plane just filled is already the one to be edited. Otherwise
    // the copy must follow FromSurface, which supplies the triples.
    if (src != dst)
        for (int y = r.top; y < r.bottom; ++y)
            std::memcpy(dst->hsv->PixelPtr(r.left, y), src->hsv->PixelPtr(r.left, y),
                        sizeof(float) * 3 * static_cast<size_t>(r.Width()));
    return true;
}

inline int64_t SparkleCount(const CSurfaceData* s, int64_t factor) {
    // The division comes before the factor, so whole thousands of pixels count: 640 x 480 gives
    // 307 x factor, and a surface under 1000 pixels gets no sparkles. Widening first keeps the
    // product from overflowing int.
    return static_cast<int64_t>(s->width) * s->height / 1000 * factor;
}

// One sparkle position, x first: size x (rand mod 1000) div 1000 - offset.
inline int64_t Position(int size, int offset) {
    // The offset can make the result negative: size 640 and offset 6 give -6 to 633. BoxInside has
    // to accept a position before it is used to address pixels.
    return static_cast<int64_t>(size) * (platform::Rand() % 1000) / 1000 - offset;
}

inline bool BoxInside(const Rect& r, int64_t x, int64_t y, int side) {
    // The strict tests leave a border of at least one pixel: with left 0, right 100 and side 11, x
    // runs from 1 to 88 and the box ends at column 98 at most.
    return r.left < x && x < r.right - side && r.top < y && y < r.bottom - side;
}

inline float Brighter(float w, float v) {
    const float out = w * v;
    return out >= 1.0f ? 1.0f : out;
}

// The two star filters; twinkles only for star dust.
void Stars(CProgressBar* bar, CSurfaceData* src, CSurfaceData* dst, const s_FiltriParam* p, const int* rect, float peak,
           bool twinkles) {
    const Rect r = WorkRect(rect, src);
    const int s = std::clamp(p->value[1], 1, 50);
    const int n = 2 * s + 1;
    const std::vector<float> kernel = StarKernel(s, peak);
    if (!PreparePlanes(src, dst, r)) return;
    // Seeding must precede the first draw. The seed is the unclamped density value, so changing
    // the density changes the random sequence as well as the number of sparkles.
    platform::Srand(static_cast<uint32_t>(p->value[0]));
    const int64_t count = SparkleCount(src, std::clamp(p->value[0], 0, 100));
    const int total = static_cast<int>(std::min<int64_t>(count, INT32_MAX));
    const CPixelFormatHSV& plane = *dst->hsv;
    // Both counters live outside the sparkle loop, so the spacing of twinkles carries on from one
    // box to the next.
    int twinkle = 0, limit = 25;
    for (int64_t i = 0; i < count; ++i) {
        if (bar && bar->Step(static_cast<int>(i), total) == 1) {
            // Leaving before ToSurface keeps the sparkles drawn so far in the HSV plane, and the
            // flag tells the caller that the run was cancelled.
            dst->aborted = 1;
            return;
        }
        // Both coordinates are drawn before the box is tested, so a rejected position still uses
        // up two random numbers and a turn in the kSparkle cycle.
        const int64_t x = Position(src->width, s + 1);
        const int64_t y = Position(src->height, s + 1);
        if (!BoxInside(r, x, y, n)) continue;
        const float f = kSparkle[i % 8];
        for (int j = 0; j < n; ++j) {
            float* hsv = plane.PixelPtr(static_cast<int>(x), static_cast<int>(y) + j);
            const float* weights = &kernel[static_cast<size_t>(j) * n];
            for (int k = 0; k < n; ++k, hsv += 3) {
                const float kw = weights[k];
                // Without twinkles the whole square is scaled, its background by the sparkle
                // factor alone. With them, only arms and diagonals, whose weights exceed 1, are
                // scaled here; background pixels advance the counter instead.
                if (!twinkles || kw > 1.0f) {
                    hsv[2] = Brighter(f * kw, hsv[2]);
                } else if (++twinkle > limit) {
                    const int rr = platform::Rand() % 10;
                    // The gain falls as rr grows: 0 gives 2.0 and 9 gives 1.145. The sparkle
                    // factor is not applied to it.
                    const float g = static_cast<float>(kArmEnd + (2.0f - kArmEnd) / static_cast<long double>(rr + 1));
                    hsv[2] = Brighter(g, hsv[2]);
                    twinkle = 0;
                    // The new limit is 5 to 54, so the next twinkle lands on the 6th to 55th
                    // background pixel from here. These draws share the generator with the
                    // positions and so shift the sparkles that follow.
                    limit = platform::Rand() % 50 + 5;
                }
            }
        }
    }
    // Conversion waits until all boxes are done, so where boxes overlap their gains multiply in
    // the plane, with value held at 1.
    dst->hsv->ToSurface(r.left, r.top, r.right, r.bottom);
}

}  // namespace

CFilter_Brillantini::CFilter_Brillantini(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 900;
    AddSlider("__DENSITA__", 0, 1, 100, 50);
    AddSlider("__DIMENSIONE__", 1, 2, 50, 5);
}

void CFilter_Brillantini::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (Runnable(src, dst, params, rect)) Stars(progress, src, dst, params, rect, 1.75f, false);
}

CFilter_BrillantiniStarDust::CFilter_BrillantiniStarDust(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.05.00");
    option.id = 904;
    AddSlider("__DENSITA__", 0, 1, 100, 50);
    AddSlider("__DIMENSIONE__", 1, 2, 50, 5);
}

void CFilter_BrillantiniStarDust::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (Runnable(src, dst, params, rect)) Stars(progress, src, dst, params, rect, 2.0f, true);
}

CFilter_BrillantiniTondi::CFilter_BrillantiniTondi(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 903;
    AddSlider("__DETTAGLIO__", 0, 1, 100, 10);
    AddSlider("__DIMENSIONE__", 1, 3, 10, 5);
}

void CFilter_BrillantiniTondi::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!Runnable(src, dst, params, rect)) return;
    const Rect r = WorkRect(rect, src);
    if (!PreparePlanes(src, dst, r)) return;
    const int detail = std::clamp(params->value[0], 1, 100);
    platform::Srand(static_cast<uint32_t>(params->value[0]));
    int s = std::clamp(params->value[1], 0, 10);
    const int span = detail + 50;
    // A higher detail lowers the whole range of the factor: detail 10 gives span 60 and base
    // 0.725, so about 0.725 to 1.708; detail 100 gives 0.5 to about 1.493. Factors below 1 darken.
    const float base = static_cast<float>(0.75 - static_cast<long double>(detail) * 0.0025);
    const int64_t count = SparkleCount(src, 50);
    const int total = static_cast<int>(std::min<int64_t>(count, INT32_MAX));
    const CPixelFormatHSV& plane = *dst->hsv;
    // Until the first sparkle on a column multiple of 10 draws one, the factor is 1.
    float f = 1.0f;
    for (int64_t i = 0; i < count; ++i) {
        if (progress && progress->Step(static_cast<int>(i), total) == 1) {
            dst->aborted = 1;
            return;
        }
        const int64_t x = Position(src->width, s + 1);
        const int64_t y = Position(src->height, s + 1);
        if (BoxInside(r, x, y, s)) {
            // Only boxes that fit can renew the factor; those on other columns reuse the last one
            // drawn.
            if (x % 10 == 0)
                f = static_cast<float>(static_cast<long double>(platform::Rand() % span) / span + base);
            const int z = s / 2;
            for (int b = 0; b < s; ++b) {
                float* hsv = plane.PixelPtr(static_cast<int>(x), static_cast<int>(y) + b);
                for (int a = 0; a < s; ++a, hsv += 3) {
                    // The squared distance is compared with s itself, so the radius is the square
                    // root of the side: side 7 drops the offset (2, 2), as 8 > 7, while side 3
                    // keeps its whole square.
                    if ((z - a) * (z - a) + (z - b) * (z - b) > s) continue;
                    // Boxes wider than the table take its border weights.
                    const float w = f * kDisc[std::min(a, 6)][std::min(b, 6)];
                    // The weight that scales saturation and value is also added to the hue as
                    // degrees. It stays far below 360, so one subtraction is enough to wrap.
                    float hue = w + hsv[0];
                    if (hue >= 360) hue -= 360;
                    hsv[0] = hue;
                    hsv[1] = Brighter(w, hsv[1]);
                    hsv[2] = Brighter(w, hsv[2]);
                }
            }
        }
        // The side changes after rejected positions too. A start of 5 runs 5, 6, 7, 3, 4, 5 and so
        // on, while a start above 7 is used once before the cycle from 3 to 7 begins.
        if (++s > 7) s = 3;
    }
    dst->hsv->ToSurface(r.left, r.top, r.right, r.bottom);
}

void RegisterGlitterFilters(FilterFactories& f) {
    f.Add("CFilter_Brillantini", &FilterFactories::Plain<CFilter_Brillantini>);
    f.Add("CFilter_BrillantiniTondi", &FilterFactories::Plain<CFilter_BrillantiniTondi>);
    f.Add("CFilter_BrillantiniStarDust", &FilterFactories::Plain<CFilter_BrillantiniStarDust>);
}
