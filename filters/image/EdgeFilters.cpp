/*
 * Finds the outlines in a picture and draws them into the destination. The gradient filters share
 * one Apply: it copies the rectangle's brightness into a separate array, then lets bands of rows
 * run EdgeRow, which hands strength-only work on whole-number operators to MagnitudeRow.
 * CFilter_EdgeDoG instead filters the whole surface with the difference of two Gaussians and marks
 * sign changes in a second pass, while CFilter_Edge3Su9 tints pixels whose neighbourhood is
 * brighter on one side. Source and destination may be the same surface, so each of them must
 * finish its brightness copy before the first write.
 */
#include "filters/image/EdgeFilters.h"

#include "imaging/core/RowBands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Takes the channels as R, G, B but stores them as B, G, R, the byte order of the surface, with a
// fourth byte of 0.
inline void PutRGB0(uint8_t* p, int r, int g, int b) {
    p[0] = static_cast<uint8_t>(b);
    p[1] = static_cast<uint8_t>(g);
    p[2] = static_cast<uint8_t>(r);
    p[3] = 0;
}

// (77 R + 150 G + 29 B) >> 8 of the rectangle's pixels, row by row.
// Left unset until the bands write it, so that its pages are first touched by the workers.
std::unique_ptr<uint8_t[]> LumaOf(const CSurfaceData* s, const FilterRect& r) {
    // make_unique would zero the array here and so touch all its pages on the calling thread.
    std::unique_ptr<uint8_t[]> l(new uint8_t[static_cast<size_t>(r.Width()) * static_cast<size_t>(r.Height())]);
    bands::Run(nullptr, r.top, r.bottom, 0, 0, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* p = s->RowPtr(y) + 4 * r.left;
            // The array is indexed from the rectangle's corner, so sample 0 belongs to pixel
            // (r.left, r.top). Users of the array must subtract r.top from their row.
            uint8_t* o = l.get() + static_cast<size_t>(y - r.top) * r.Width();
            for (int x = 0; x < r.Width(); ++x, p += 4) o[x] = Luma(p);
        }
    }, bands::Split(int64_t{r.Width()} * r.Height()));
    return l;
}

// trunc(R x 0.3 + G x 0.59 + B x 0.11) with single-precision weights.
inline int Grey311(const uint8_t* p) {
    // The single-precision weights add up to slightly less than 1, so white gives 254.99999 and is
    // cut to 254. Double-precision weights or rounding would change the greys that CFilter_EdgeDoG
    // starts from.
    return static_cast<int>(p[2] * static_cast<long double>(0.3f) + p[1] * static_cast<long double>(0.59f) +
                            p[0] * static_cast<long double>(0.11f));
}

// trunc(sqrt(n)) held to 255, for every n below 256 x 256 (larger n give 255).
struct RootTable {
    uint8_t root[65536];
    RootTable() {
        for (int n = 0; n < 65536; ++n) root[n] = static_cast<uint8_t>(std::min(std::trunc(std::sqrt(double(n))), 255.0));
    }
};

// The whole-number operators' pair (u, v) over the 3 x 3 neighbourhood
// a b c / d e f / g h k; quarters are cut towards zero.
template <CFilter_EdgeGradient::Operator Op>
inline void WholeGradient(int a, int b, int c, int d, int e, int f, int g, int h, int k, int& u, int& v) {
    using Operator = CFilter_EdgeGradient::Operator;
    // u is right minus left and v is top minus bottom. With a left column of 0 and a right column
    // of 100, u is (100 + 200 + 100) / 4 = 100, and v is 0 because the rows are alike.
    if constexpr (Op == Operator::Sobel) {
        u = (c - a + 2 * f - 2 * d + k - g) / 4;
        v = (a + 2 * b + c - g - 2 * h - k) / 4;
    } else if constexpr (Op == Operator::Roberts) {
        u = f - h;
        v = k - e;
    } else if constexpr (Op == Operator::Prewitt) {
        // u is left minus right here, the reverse of Sobel; this leaves the magnitude alone but
        // turns the direction. Three differences are divided by 4, so a full step from 0 to 255
        // gives 191.
        u = (d + k + g - c - a - f) / 4;
        v = (a + b + c - g - h - k) / 4;
    } else {
        // There is a single value, used for both parts, so the magnitude is its size times the
        // root of 2: a value of 10 gives 14.
        u = v = 4 * e - b - d - f - h;
    }
}

// The magnitude of an integer operator, without the direction: u and v are whole
// numbers, so trunc(sqrt(u u + v v)) is the table's root of that sum.
template <CFilter_EdgeGradient::Operator Op>
void MagnitudeRow(const uint8_t* up, const uint8_t* mid, const uint8_t* low, int w, uint8_t* out) {
    // Built on the first call. C++ makes this initialisation thread-safe, which matters because
    // several bands may arrive at once. Each operator's instantiation has its own table.
    static const RootTable table;
    for (int i = 1; i < w - 1; ++i) {
        const int a = up[i - 1], b = up[i], c = up[i + 1];
        const int d = mid[i - 1], e = mid[i], f = mid[i + 1];
        const int g = low[i - 1], h = low[i], k = low[i + 1];
        int u, v;
        WholeGradient<Op>(a, b, c, d, e, f, g, h, k, u, v);
        const int n = u * u + v * v;
        // Sums from 65536 up have a root of at least 256, so they go straight to 255 and never
        // index past the table.
        const uint32_t o = n < 65536 ? table.root[n] : 255u;
        // The multiplication copies the grey into the three lower bytes and the OR sets the top
        // one: 0x40 becomes 0xFF404040.
        const uint32_t px = o * 0x010101u | 0xFF000000u;
        std::memcpy(out + 4 * i, &px, 4);
    }
}

// One row of a gradient operator over the luma rows up, mid and low (w samples):
// pixels 1 ... w - 2 of out (which starts at the rectangle's left edge).
template <CFilter_EdgeGradient::Operator Op>
void EdgeRow(const uint8_t* up, const uint8_t* mid, const uint8_t* low, int w, uint8_t* out, int64_t threshold,
             bool direction) {
    using Operator = CFilter_EdgeGradient::Operator;
    // Isotropic cannot take the short cut: its root-2 weights give fractions, and the table holds
    // roots of whole numbers only.
    if constexpr (Op != Operator::Isotropic)
        if (!direction) return MagnitudeRow<Op>(up, mid, low, w, out);
    const long double root2 = std::numbers::sqrt2;
    for (int i = 1; i < w - 1; ++i) {
        // N(dx, dy)
        const int a = up[i - 1], b = up[i], c = up[i + 1];
        const int d = mid[i - 1], e = mid[i], f = mid[i + 1];
        const int g = low[i - 1], h = low[i], k = low[i + 1];
        double u = 0, v = 0;
        if constexpr (Op == Operator::Isotropic) {
            u = static_cast<double>((root2 * f + c + k - a - root2 * d - g) * 0.25L);
            v = static_cast<double>((root2 * b + c + a - root2 * h - k - g) * 0.25L);
        } else {
            int iu, iv;
            WholeGradient<Op>(a, b, c, d, e, f, g, h, k, iu, iv);
            u = iu, v = iv;
        }
        const double magnitude = std::trunc(std::sqrt(u * u + v * v));
        int64_t mg = static_cast<int64_t>(std::min(magnitude, 1e12));
        uint8_t o;
        if (direction) {
            int64_t dr = 0;
            // The threshold counts only in the direction picture: pixels whose magnitude does not
            // exceed it become black. The strength picture ignores it.
            if (mg > threshold) {
                const int angle = static_cast<int>(std::atan2(u, v));
                dr = static_cast<int64_t>((angle + std::numbers::pi / 2) * 255 * (1 / std::numbers::pi));
            }
            o = static_cast<uint8_t>(dr > 255 ? 255 : dr);
        } else {
            o = static_cast<uint8_t>(mg > 255 ? 255 : mg);
        }
        uint8_t* p = out + 4 * i;
        p[0] = p[1] = p[2] = o;
        p[3] = 255;
    }
}

}  // namespace

// ---- gradient operators ------------------------------------------------------------------

CFilter_EdgeGradient::CFilter_EdgeGradient(CProgressBarFilter* p, int id, Operator op) : CFilterTemplate(p), op_(op) {
    SetVersion("01.00.00");
    option.id = static_cast<int16_t>(id);
    // CFilter_EdgeIsotropico adds its own slider at index 0 with a wider range, so adding one here
    // as well would define that index twice.
    if (op != Operator::Isotropic) AddSlider("__LIVELLO__", 0, 1, 50, 5);
}

CFilter_EdgeIsotropico::CFilter_EdgeIsotropico(CProgressBarFilter* p) : CFilter_EdgeGradient(p, 1005, Operator::Isotropic) {
    AddSlider("__LIVELLO__", 0, 1, 100, 5);
    AddSlider("__DETTAGLIO__", 1, 0, 1, 0);
}

void CFilter_EdgeGradient::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const FilterRect r = UsableRect(src, dst, rect, 4);
    if (r.Empty() || !params) return;
    // The luma is taken before anything is written, so in-place runs read the source.
    const std::unique_ptr<uint8_t[]> luma = LumaOf(src, r);
    const int w = r.Width();
    // The slider counts in tens for the whole-number operators and in ones for Isotropic: 5 means
    // 50 or 5. The product is 64-bit so that a large value cannot overflow.
    const int64_t threshold = op_ == Operator::Isotropic ? int64_t{params->value[0]} : 10 * int64_t{params->value[0]};
    const bool direction = params->value[1] != 0;
    const int height = r.Height();
    // Rows read only the luma copy, so they run in bands even in place.
    Bands(dst, r.top + 1, r.bottom - 1, 1, height, bands::Split(int64_t{w} * height), [&](int b0, int b1) {
      for (int y = b0; y < b1; ++y) {
        // The bands start at r.top + 1, so the first row's upper neighbour is row 0 of the array.
        // They end one row before the bottom for the same reason, and the outermost rows are not
        // written.
        const uint8_t* up = luma.get() + static_cast<size_t>(y - 1 - r.top) * w;
        const uint8_t* mid = up + w;
        const uint8_t* low = mid + w;
        uint8_t* out = dst->RowPtr(y);
        // Choosing the operator once for each row turns it into a template argument, so the pixel
        // loop contains no test for it.
        switch (op_) {
            case Operator::Sobel: EdgeRow<Operator::Sobel>(up, mid, low, w, out + 4 * r.left, threshold, direction); break;
            case Operator::Roberts: EdgeRow<Operator::Roberts>(up, mid, low, w, out + 4 * r.left, threshold, direction); break;
            case Operator::Prewitt: EdgeRow<Operator::Prewitt>(up, mid, low, w, out + 4 * r.left, threshold, direction); break;
            case Operator::Laplace: EdgeRow<Operator::Laplace>(up, mid, low, w, out + 4 * r.left, threshold, direction); break;
            case Operator::Isotropic:
                EdgeRow<Operator::Isotropic>(up, mid, low, w, out + 4 * r.left, threshold, direction);
                break;
        }
      }
    });
}

// ---- 1008 ------------------------------------------------------------------------------

CFilter_EdgeDoG::CFilter_EdgeDoG(CProgressBarFilter* p) : CFilterTemplate(p) {
    SetVersion("01.00.00");
    option.id = 1008;
    AddSlider("__LIVELLO__", 0, 0, 20, 10);
}

void CFilter_EdgeDoG::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam*, int* rect) {
    // The whole surface is used, whatever the rectangle.
    int whole[6] = {0, 0, src ? src->width : 0, src ? src->height : 0, 0, 0};
    // A null rect is passed on as null and not replaced by the whole surface, so UsableRect can
    // still judge it.
    const FilterRect all = UsableRect(src, dst, rect ? whole : nullptr, 4);
    if (all.Empty()) return;
    constexpr int n = 39, h = n / 2;
    auto gauss = [](double s, int a, int b) {
        const float e = static_cast<float>(std::exp(-static_cast<double>(a * a + b * b) / (2 * s * s)));
        return static_cast<float>(e / (6.283 * s * s));
    };
    // A narrow Gaussian minus a wide one: about 0.245 at the centre, still positive two pixels
    // away and negative from three pixels on. A pixel brighter than its surroundings therefore
    // gets a positive sum.
    float kernel[n][n];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) kernel[i][j] = gauss(0.8, i - h, j - h) - gauss(6.5, i - h, j - h);

    const int W = src->width, H = src->height;
    // The 39 x 39 kernel must fit inside the picture, so heights of 38 or less leave the
    // destination untouched.
    if (H - 2 * h <= 0) return;  // no row to step through
    const int total = H - h;
    std::vector<uint8_t> mask(static_cast<size_t>(W) * H, 0);
    std::vector<float> grey;
    if (W - 2 * h > 0) {
        grey.resize(static_cast<size_t>(W) * H);
        for (int y = 0; y < H; ++y) {
            const uint8_t* p = src->RowPtr(y);
            for (int x = 0; x < W; ++x) grey[static_cast<size_t>(y) * W + x] = static_cast<float>(Grey311(p + 4 * x));
        }
    }
    const int inner = std::max(W - 2 * h, 0);
    std::vector<float> sums(static_cast<size_t>(inner));
    for (int y = h; y < H - h; ++y) {
        if (Cancelled(dst, y, total)) return;
        if (inner == 0) continue;
        // For each pixel the products are added in the order k, then l. Float sums depend on that
        // order, and only their sign is used later, so reordering the loops can flip pixels whose
        // sum is close to zero.
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (int k = 0; k < n; ++k) {
            const float* row = grey.data() + static_cast<size_t>(y + k - h) * W;
            for (int l = 0; l < n; ++l) {
                const float kv = kernel[k][l];
                const float* g = row + l;  // pixel x + l - h for x = h + i
                for (int i = 0; i < inner; ++i) sums[static_cast<size_t>(i)] += g[i] * kv;
            }
        }
        uint8_t* out = dst->RowPtr(y);
        for (int i = 0; i < inner; ++i) {
            const int x = h + i;
            // Positive pixels are only noted in the mask, since their final value depends on
            // neighbours not yet computed. Writing the others here does no harm in place because
            // grey already holds the whole picture.
            if (sums[static_cast<size_t>(i)] > 0)
                mask[static_cast<size_t>(y) * W + x] = 255;
            else
                std::memset(out + 4 * x, 0, 4);
        }
    }
    // Needs the finished mask, because row y also looks at row y + 1. The 19-pixel border of the
    // mask stays 0, so a positive pixel next to it counts as a crossing.
    for (int y = h; y < H - h; ++y) {
        if (Cancelled(dst, y, total)) return;
        uint8_t* out = dst->RowPtr(y);
        for (int x = h; x < W - h; ++x) {
            if (mask[static_cast<size_t>(y) * W + x] != 255) continue;
            bool crossing = false;
            for (int yy = y - 1; yy <= y + 1 && !crossing; ++yy)
                for (int xx = x - 1; xx <= x + 1; ++xx)
                    if (mask[static_cast<size_t>(yy) * W + xx] == 0) {
                        crossing = true;
                        break;
                    }
            uint8_t* p = out + 4 * x;
            if (crossing) {
                p[0] = p[1] = p[2] = 255;
                p[3] = 0;
            } else {
                std::memset(p, 0, 4);
            }
        }
    }
}

// ---- 1009 ------------------------------------------------------------------------------

CFilter_Edge3Su9::CFilter_Edge3Su9(CProgressBarFilter* p) : CFilterTemplate(p) {
    SetVersion("01.00.00");
    option.id = 1009;
    AddSlider("__LIVELLO__", 0, 1, 255, 100);
}

void CFilter_Edge3Su9::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const FilterRect r = UsableRect(src, dst, rect, 4);
    if (r.Empty() || !params) return;
    const std::unique_ptr<uint8_t[]> luma = LumaOf(src, r);
    const int w = r.Width();
    const int level = params->value[0];
    int sbOf[8];
    // One factor for each of the eight directions, reduced to a byte. k = 2 gives 13, while k = 0
    // gives -50, which wraps to 206.
    for (int k = 0; k < 8; ++k) sbOf[k] = static_cast<int>((k - 1.57075) * 0.785375 * 40.5857) & 0xFF;
    const int height = r.Height();
    // Rows read only the luma copy, so they run in bands even in place.
    Bands(dst, r.top + 1, r.bottom - 1, 1, height, bands::Split(int64_t{w} * height), [&](int b0, int b1) {
      for (int y = b0; y < b1; ++y) {
        const uint8_t* up = luma.get() + static_cast<size_t>(y - 1 - r.top) * w;
        const uint8_t* mid = up + w;
        const uint8_t* low = mid + w;
        const uint8_t* s = src->RowPtr(y);
        uint8_t* out = dst->RowPtr(y);
        for (int i = 1; i < w - 1; ++i) {
            const int a = up[i - 1], b = up[i], c = up[i + 1];
            const int d = mid[i - 1], e = mid[i], f = mid[i + 1];
            const int g = low[i - 1], h = low[i], k = low[i + 1];
            const int s9 = a + b + c + d + e + f + g + h + k;
            // Skips neighbourhoods whose mean is below the level: a sum of 810 is a mean of 90 and
            // fails level 100. The test for 0 protects the division by s9 below. Skipped pixels
            // keep what dst already holds.
            if (s9 == 0 || level > static_cast<long double>(s9) * (1.0 / 9.0)) continue;
            // Each group is three adjacent pixels of the ring round the centre, starting at the
            // top and moving one pixel at a time. The position in this list selects the factor in
            // sbOf, so both must keep the same order.
            const int groups[8] = {a + b + c, d + a + b, g + d + a, h + g + d, k + h + g, f + k + h, c + f + k, b + c + f};
            int mx = groups[0], best = 0;
            for (int j = 1; j < 8; ++j)
                if (groups[j] > mx) mx = groups[j], best = j;
            const double ratio = static_cast<double>(mx) / s9;
            // An even area gives 3/9, about 0.333, so one side must stand out clearly. With mx =
            // 600 and s9 = 1200 the ratio is 0.5 and sa is 63; the largest ratio, 1, gives 255 and
            // still fits the byte.
            if (ratio <= 0.4) continue;
            const int sa = static_cast<int>((ratio - 0.33333) * 382.5) & 0xFF;
            const int sb = sbOf[best];
            const uint8_t* p = s + 4 * (r.left + i);
            auto tint = [&](int v) { return std::clamp(sa * v * sb / 255, 0, 255); };
            // Only the pixel's own source value is read here, before it is replaced, so working in
            // place does not disturb its neighbours. With sa = 63 and sb = 13, a channel of 10
            // becomes 32, while 100 exceeds 255 and is clamped.
            PutRGB0(out + 4 * (r.left + i), tint(p[2]), tint(p[1]), tint(p[0]));
        }
      }
    });
}

// ---- 1050 ------------------------------------------------------------------------------

CFilter_HoughRette::CFilter_HoughRette(CProgressBarFilter* p)
    : CFilterTemplate(p),
      kernelX_{-1, 0, 1, -1.41421354f, 0, 1.41421354f, -1, 0, 1},
      kernelY_{-1, -1.41421354f, -1, 0, 0, 0, 1, 1.41421354f, 1} {
    // Read row by row, the kernels use the weights 1, root 2, 1 as the Isotropic operator does,
    // but without its factor of a quarter. kernelY_ is bottom minus top, the opposite sign of v
    // there.
    SetVersion("01.00.00");
    option.id = 1050;
    AddSlider("__LIVELLO__", 0, 1, 180, 90);
    AddSlider("__SOGLIA__", 1, 1, 180, 90);
}

// CFilter_EdgeGradient has no entry of its own, because its constructor also needs an id and an
// operator; CFilter_EdgeIsotropico shows how a derived class supplies them.
void RegisterEdgeFilters(FilterFactories& f) {
    f.Add("CFilter_EdgeSobel", &FilterFactories::Plain<CFilter_EdgeSobel>);
    f.Add("CFilter_EdgeRoberts", &FilterFactories::Plain<CFilter_EdgeRoberts>);
    f.Add("CFilter_EdgePrewitt", &FilterFactories::Plain<CFilter_EdgePrewitt>);
    f.Add("CFilter_EdgeLaplace", &FilterFactories::Plain<CFilter_EdgeLaplace>);
    f.Add("CFilter_EdgeIsotropico", &FilterFactories::Plain<CFilter_EdgeIsotropico>);
    f.Add("CFilter_EdgeDoG", &FilterFactories::Plain<CFilter_EdgeDoG>);
    f.Add("CFilter_Edge3Su9", &FilterFactories::Plain<CFilter_Edge3Su9>);
    f.Add("CFilter_HoughRette", &FilterFactories::Plain<CFilter_HoughRette>);
}
