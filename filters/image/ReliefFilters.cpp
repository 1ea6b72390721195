/*
 * Computes relief, sharpening and texture effects on a rectangle of a surface. Each Apply cuts the
 * rectangle with UsableRect, leaves if nothing remains, then works through the rows and polls for
 * a cancel on the way. The relief and sharpening filters build a pixel from its neighbours, so
 * border pixels that lack one are copied or filled with a flat grey. Emboss and the two sharpeners
 * share rows out in bands only when src and dst differ, because in place one row's result affects
 * its neighbour's input. The tile filter works on HSV planes instead and writes the pixels back at
 * the end.
 */
#include "filters/image/ReliefFilters.h"

#include "imaging/core/RowBands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numbers>

namespace {

inline uint8_t Clamp255(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

// The arguments come as R, G, B but are stored as B, G, R, 0. Nothing is clamped: the casts keep
// the low 8 bits, so callers pass values already within 0 to 255.
inline void PutRGB0(uint8_t* p, int r, int g, int b) {
    p[0] = static_cast<uint8_t>(b);
    p[1] = static_cast<uint8_t>(g);
    p[2] = static_cast<uint8_t>(r);
    p[3] = 0;
}
inline void PutGrey0(uint8_t* p, int v) { PutRGB0(p, v, v, v); }

// Does nothing in place or for an empty span. Copied pixels keep their fourth byte, whereas the
// computed ones in this code mostly get 0 there.
void CopyRowPart(const CSurfaceData* src, CSurfaceData* dst, int y, int left, int right) {
    if (src == dst || right <= left) return;
    std::memmove(dst->RowPtr(y) + 4 * left, src->RowPtr(y) + 4 * left, 4 * static_cast<size_t>(right - left));
}

// The fill covers all four bytes of a pixel, the fourth included.
void FillRowPart(CSurfaceData* dst, int y, int left, int right, uint8_t v) {
    if (right > left) std::memset(dst->RowPtr(y) + 4 * left, v, 4 * static_cast<size_t>(right - left));
}

// Shared loop of the two sharpeners: rows top + 1 ... bottom - 2 keep their end pixels,
// then the top and bottom rows are copied. value(m, neighbours) gives a channel.
// Rows run in bands unless the pass is in place (each row reads the one above's result).
template <class Value>
void Sharpen(CProgressBar* bar, CSurfaceData* src, CSurfaceData* dst, const FilterRect& r, Value value) {
    const bool split = src != dst && bands::Split(int64_t{r.Width()} * r.Height());
    const bool done = bands::Run(bar, r.top + 1, r.bottom - 1, 1, r.Height(), [&](int b0, int b1) {
      // Held in locals: the stores through out could otherwise alias what the body refers to.
      const int left = r.left, right = r.right;
      for (int y = b0; y < b1; ++y) {
        const uint8_t* up = src->RowPtr(y - 1);
        const uint8_t* mid = src->RowPtr(y);
        const uint8_t* low = src->RowPtr(y + 1);
        uint8_t* out = dst->RowPtr(y);
        CopyRowPart(src, dst, y, left, left + 1);
        for (int x = left + 1; x < right - 1; ++x) {
            const int o = 4 * x;
            const uint8_t b = Clamp255(value(up + o, mid + o, low + o));
            const uint8_t g = Clamp255(value(up + o + 1, mid + o + 1, low + o + 1));
            const uint8_t rr = Clamp255(value(up + o + 2, mid + o + 2, low + o + 2));
            out[o] = b;
            out[o + 1] = g;
            out[o + 2] = rr;
            out[o + 3] = 0;
        }
        // The max keeps a one pixel wide rectangle from being copied twice: with left 10 and right
        // 11 the span starts at 11 and is empty. With right 12 it starts at 11 and copies the
        // second pixel.
        CopyRowPart(src, dst, y, std::max(right - 1, left + 1), right);
      }
    }, split);
    // After a cancel the top and bottom rows are not copied either, so dst holds a partial result
    // and is marked as aborted.
    if (!done) {
        dst->aborted = 1;
        return;
    }
    CopyRowPart(src, dst, r.top, r.left, r.right);
    CopyRowPart(src, dst, r.bottom - 1, r.left, r.right);
}

// Thresholds from 0 to 63, each present once, so the share of cells below a level grows evenly
// with that level.
constexpr uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};

}  // namespace

// ---- 300 -------------------------------------------------------------------------

CFilter_Emboss::CFilter_Emboss(CProgressBarFilter* p) : CFilterTemplate(p) {
    SetVersion("01.05.00");
    option.id = 300;
    AddSlider("__DETTAGLIO__", 0, 0, 60, 28);
}

void CFilter_Emboss::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const FilterRect r = UsableRect(src, dst, rect, 4);
    if (r.Empty() || !params) return;
    const int64_t f = int64_t{params->value[0]} + 100;
    // The grey that an even area gets, since equal pixels differ by 0 and leave only value + 100.
    // A value of 28 gives 128. The last column and row have no lower right neighbour and take this
    // grey.
    const uint8_t fill = Clamp255(f);
    const int height = r.Height();
    // In place a row reads the next one before it changes: in order only.
    const bool split = src != dst && bands::Split(int64_t{r.Width()} * height);
    // The last row is outside the range because each row reads the one below it.
    const bool done = Bands(dst, r.top, r.bottom - 1, 0, height, split, [&](int b0, int b1) {
      // Held in locals: the stores through out could otherwise alias what the body refers to.
      const int left = r.left, right = r.right;
      const int64_t k = f;
      for (int y = b0; y < b1; ++y) {
        const uint8_t* p = src->RowPtr(y);
        const uint8_t* q = src->RowPtr(y + 1);
        uint8_t* out = dst->RowPtr(y);
        // The sign is folded, not cut at 0. With k = 128, a pixel of 200 over a diagonal neighbour
        // of 150 gives 178, while 20 over 200 gives |-52| = 52. Only the top is limited, to 255.
        auto channel = [k](int a, int b) { return static_cast<uint8_t>(std::min<int64_t>(255, std::llabs(a - b + k))); };
        for (int x = left; x < right - 1; ++x) {
            const int o = 4 * x;
            const uint8_t b = channel(p[o], q[o + 4]), g = channel(p[o + 1], q[o + 5]), r2 = channel(p[o + 2], q[o + 6]);
            out[o] = b;
            out[o + 1] = g;
            out[o + 2] = r2;
            out[o + 3] = 0;
        }
        PutGrey0(out + 4 * (right - 1), fill);
      }
    });
    if (!done) return;
    FillRowPart(dst, r.bottom - 1, r.left, r.right, fill);
}

// ---- 301 -------------------------------------------------------------------------

CFilter_Snow::CFilter_Snow(CProgressBarFilter* p) : CFilterTemplate(p) {
    SetVersion("01.05.00");
    option.id = 301;
    AddSlider("__DETTAGLIO__", 0, 1, 8, 4);
}

void CFilter_Snow::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const FilterRect r = UsableRect(src, dst, rect, 4);
    if (r.Empty() || !params) return;
    const int64_t k = params->value[0];
    const int height = r.Height();
    // The top row and the left column have no upper left neighbour, so they are copied.
    CopyRowPart(src, dst, r.top, r.left, r.right);
    for (int y = r.top + 1; y < r.bottom; ++y) {
        if (Cancelled(dst, y - r.top, height)) return;
        const uint8_t* up = src->RowPtr(y - 1);
        const uint8_t* cur = src->RowPtr(y);
        uint8_t* out = dst->RowPtr(y);
        CopyRowPart(src, dst, y, r.left, r.left + 1);
        for (int x = r.left + 1; x < r.right; ++x) {
            const int o = 4 * x;
            uint8_t px[3];
            // Adds k times the step from the upper left neighbour, so even areas stay unchanged.
            // With k = 4, 120 after 110 becomes 160, and 100 after 130 becomes -20, cut to 0.
            for (int c = 0; c < 3; ++c) px[c] = Clamp255((int64_t{cur[o + c]} - up[o - 4 + c]) * k + cur[o + c]);
            out[o] = px[0];
            out[o + 1] = px[1];
            out[o + 2] = px[2];
            out[o + 3] = 0;
        }
    }
}

// ---- 302 -------------------------------------------------------------------------

CFilter_EmbossAngle::CFilter_EmbossAngle(CProgressBarFilter* p) : CFilterTemplate(p) {
    SetVersion("01.00.00");
    option.id = 302;
    AddSlider("__DETTAGLIO__", 0, 0, 360, 180);
}

void CFilter_EmbossAngle::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const FilterRect r = UsableRect(src, dst, rect, 4);
    if (r.Empty() || !params) return;
    const float t = static_cast<float>(static_cast<long double>(params->value[0]) * std::numbers::pi * (1.0L / 180.0L));
    // An eighth of a turn in radians, the angle between two adjacent neighbours of a pixel.
    const float q = 0.7853982f;
    // [dy + 1][dx + 1]
    const float w[3][3] = {{std::cos(t + q), std::cos(t), std::cos(t - q)},
                           {std::cos(t + 2 * q), 0.0f, std::cos(t - 2 * q)},
                           {std::cos(t + 3 * q), std::cos(t + 4 * q), std::cos(t - 3 * q)}};
    // The kernel is a member rewritten by each call, so one filter object must not run two Apply
    // calls at the same time. Its eight weights are cosines spread evenly round the circle and add
    // up to about 0, which puts even areas near 128. At 0 degrees the row above weighs about 0.71,
    // 1, 0.71 and the row below the same with a minus sign.
    std::memcpy(kernel_, w, sizeof kernel_);
    const int height = r.Height();
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if (Cancelled(dst, y - r.top, height)) return;
        const uint8_t* rows[3] = {src->RowPtr(y - 1), src->RowPtr(y), src->RowPtr(y + 1)};
        uint8_t* out = dst->RowPtr(y);
        PutGrey0(out + 4 * r.left, 128);
        for (int x = r.left + 1; x < r.right - 1; ++x) {
            int64_t s[3] = {0, 0, 0};  // B, G, R
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const uint8_t* p = rows[dy + 1] + 4 * (x + dx);
                    const long double k = kernel_[dy + 1][dx + 1];
                    // The sum is cut to a whole number after each of the nine terms, so another
                    // loop order or a single rounding at the end would change some output values
                    // by small amounts.
                    for (int c = 0; c < 3; ++c) s[c] = static_cast<int64_t>(static_cast<long double>(s[c]) + p[c] * k);
                }
            // All channels get one grey, taken from the largest signed sum and not from the
            // largest size: sums of 40, -90 and 10 give 40 + 128 = 168.
            PutGrey0(out + 4 * x, Clamp255(std::max({s[0], s[1], s[2]}) + 128));
        }
        PutGrey0(out + 4 * (r.right - 1), 128);
    }
    // The outer rows take the same middle grey as the end pixels, the level of a surface without
    // relief. A cancel returns before they are filled.
    FillRowPart(dst, r.top, r.left, r.right, 128);
    FillRowPart(dst, r.bottom - 1, r.left, r.right, 128);
}

// ---- 400, 401 ----------------------------------------------------------------------

CFilter_Sharpen::CFilter_Sharpen(CProgressBarFilter* p) : CFilterTemplate(p) {
    SetVersion("01.05.00");
    option.id = 400;
}

void CFilter_Sharpen::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam*, int* rect) {
    const FilterRect r = UsableRect(src, dst, rect, 4);
    if (r.Empty()) return;
    Sharpen(progress, src, dst, r,
            [](const uint8_t* u, const uint8_t* m, const uint8_t* d) {
                const int c = m[0];
                // Adds half the difference from the four direct neighbours, which lie 4 bytes away
                // in the same channel. A 100 among neighbours of 90 becomes 100 + 40 / 2 = 120.
                // The result can leave 0 to 255; Sharpen clamps it.
                return c + (4 * c - m[-4] - m[4] - u[0] - d[0]) / 2;
            });
}

CFilter_Sharp::CFilter_Sharp(CProgressBarFilter* p) : CFilterTemplate(p) {
    SetVersion("01.05.00");
    option.id = 401;
}

void CFilter_Sharp::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam*, int* rect) {
    const FilterRect r = UsableRect(src, dst, rect, 4);
    if (r.Empty()) return;
    Sharpen(progress, src, dst, r,
            [](const uint8_t* u, const uint8_t* m, const uint8_t* d) {
                const int around = u[-4] + u[0] + u[4] + m[-4] + m[4] + d[-4] + d[0] + d[4];
                // The weights add up to 1, so even areas do not change. All eight neighbours count
                // here: a 100 among 90s becomes 900 - 720 = 180, against 120 with the four
                // neighbour rule.
                return 9 * m[0] - around;
            });
}

// ---- 500, 501 ---------------------------------------------------------------------

CFilter_Tiles::CFilter_Tiles(CProgressBarFilter* p, int id, bool mosaic) : CFilterTemplate(p), mosaic_(mosaic) {
    SetVersion("01.05.00");
    option.id = static_cast<int16_t>(id);
    AddSlider("__DETTAGLIO__", 0, 3, 50, 5);
}

void CFilter_Tiles::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const FilterRect r = UsableRect(src, dst, rect, 4);
    if (r.Empty() || !params || !src->hsv || !dst->hsv) return;
    constexpr int kRamp = 100;
    const int n = std::clamp(params->value[0], 1, kRamp);  // the ramp holds 100 entries
    // Planes made here are released at the end: they cost 12 bytes a pixel.
    const bool srcHad = src->hsv->HasPlane(), dstHad = dst->hsv->HasPlane();
    auto release = [&] {
        if (!srcHad) src->hsv->Release();
        if (!dstHad && dst->hsv) dst->hsv->Release();
    };
    if (!src->hsv->Create() || !dst->hsv->Create()) {
        release();
        return;
    }
    src->hsv->FromSurface(r.left, r.top, r.right, r.bottom);
    // Dividing by n makes the end of the ramp nearly independent of the tile size. For canvas with
    // n = 5 the steps are 0.05 and 0.06, so the last entry, i = 4, scales saturation by 1.2 and
    // value by 1.24.
    const float a = (mosaic_ ? 0.15f : 0.25f) / static_cast<float>(n);
    const float b = (mosaic_ ? 0.15f : 0.3f) / static_cast<float>(n);
    const int height = r.Height();
    s_HSV ramp[kRamp];
    for (int y0 = r.top; y0 < r.bottom; y0 += n) {
        if (Cancelled(dst, y0 - r.top, height)) {
            release();
            return;
        }
        const int y1 = std::min(y0 + n, r.bottom);
        for (int x0 = r.left; x0 < r.right; x0 += n) {
            const int x1 = std::min(x0 + n, r.right);
            // The corner pixel is read into the ramp before the tile is drawn, and a tile writes
            // only its own pixels, so the corners of later tiles are still unchanged when their
            // turn comes.
            const float* e = src->hsv->PixelPtr(x0, y0);
            for (int i = 0; i < n; ++i) {
                const float fi = static_cast<float>(i);
                ramp[i].h = e[0];
                ramp[i].s = std::min(e[1] * (1.0f + fi * a), 1.0f);
                ramp[i].v = std::min(e[2] * (1.0f + fi * b), 1.0f);
            }
            // The centre is that of the tile as cut by the rectangle, so narrow tiles at the right
            // and bottom are shaded round their own middle.
            const int mx = x0 + (x1 - x0) / 2, my = y0 + (y1 - y0) / 2;
            for (int y = y0; y < y1; ++y) {
                float* out = dst->hsv->PixelPtr(x0, y);
                for (int x = x0; x < x1; ++x, out += 3) {
                    int entry;
                    if (mosaic_) {
                        const double d = std::sqrt(static_cast<double>((x - mx) * (x - mx) + (y - my) * (y - my)));
                        // Brightest in the middle: with n = 5 the centre takes entry 4, and a
                        // corner, 2.83 away, takes entry 2.
                        entry = n - 1 - static_cast<int>(d);
                    } else {
                        // The first row of a tile falls from left to right and the others rise
                        // downward: with n = 5 the first row takes entries 4, 3, 2, 1, 0, the
                        // second takes 1 throughout and the last takes 4.
                        entry = y == y0 ? x1 - x - 1 : y - y0;
                    }
                    // Only the first n entries are set for this tile, so the index has to stay
                    // among them.
                    const s_HSV& c = ramp[std::clamp(entry, 0, n - 1)];
                    out[0] = c.h;
                    out[1] = c.s;
                    out[2] = c.v;
                }
            }
        }
    }
    // Must come before the release, as the drawn tiles exist only in the plane until now. A
    // cancelled run returns earlier and never gets here.
    dst->hsv->ToSurface(r.left, r.top, r.right, r.bottom);
    release();
}

// ---- 502 -------------------------------------------------------------------------

CFilter_Halftone::CFilter_Halftone(CProgressBarFilter* p) : CFilterTemplate(p) {
    SetVersion("01.05.00");
    option.id = 502;
    AddSlider("__DETTAGLIO__", 0, 1, 10, 1);
}

void CFilter_Halftone::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const FilterRect r = UsableRect(src, dst, rect, 4);
    if (r.Empty() || !params) return;
    const int n = std::max(params->value[0], 1);  // a cell of 0 would divide by zero
    const long double wr = 0.3f, wg = 0.59f, wb = 0.11f;
    const int height = r.Height();
    for (int y = r.top; y < r.bottom; ++y) {
        if (Cancelled(dst, y - r.top, height)) return;
        const uint8_t* s = src->RowPtr(y);
        uint8_t* out = dst->RowPtr(y);
        // Cells are counted from the surface's origin, not from the rectangle's, so neighbouring
        // rectangles continue one pattern. With n = 2, rows 0 and 1 share a matrix row and the
        // pattern repeats every 16 pixels.
        const uint8_t* bayer = kBayer[(y / n) & 7];
        for (int x = r.left; x < r.right; ++x) {
            const uint8_t* p = s + 4 * x;
            const int lum = static_cast<int>(p[2] * wr + p[1] * wg + p[0] * wb);
            uint8_t* o = out + 4 * x;
            // The shift brings luminance to the 0 to 63 range of the thresholds. A luminance of
            // 128 gives 32, so thresholds 0 to 31, half of the cells, turn white; below 4 none
            // does.
            if (bayer[(x / n) & 7] < (lum >> 2)) {
                o[0] = o[1] = o[2] = 255;
                o[3] = 0;
            } else {
                o[0] = o[1] = o[2] = 0;
                o[3] = 255;
            }
        }
    }
}

// Only names and factory functions are given here. The numeric ids are set in the constructors,
// and Tela and Mosaico pass 500 and 501 to their common base.
void RegisterReliefSharpenFilters(FilterFactories& f) {
    f.Add("CFilter_Emboss", &FilterFactories::Plain<CFilter_Emboss>);
    f.Add("CFilter_Snow", &FilterFactories::Plain<CFilter_Snow>);
    f.Add("CFilter_EmbossAngle", &FilterFactories::Plain<CFilter_EmbossAngle>);
    f.Add("CFilter_Sharpen", &FilterFactories::Plain<CFilter_Sharpen>);
    f.Add("CFilter_Sharp", &FilterFactories::Plain<CFilter_Sharp>);
    f.Add("CFilter_Tela", &FilterFactories::Plain<CFilter_Tela>);
    f.Add("CFilter_Mosaico", &FilterFactories::Plain<CFilter_Mosaico>);
    f.Add("CFilter_Halftone", &FilterFactories::Plain<CFilter_Halftone>);
}
