/*
 * Blurs a rectangle of a four-byte surface in five ways, each Apply fetching its rectangle from
 * UsableRect, leaving if it is empty and polling for cancellation once per row. The Nagao and soft
 * blurs need their whole window inside the rectangle and copy the border they can't compute, while
 * the motion and radial blurs sample the whole surface and skip points outside it. The selective
 * blur does no filtering of its own: it runs a kernel filter and a Gaussian filter that it is
 * given, then puts source pixels back. A cancelled run returns at once and leaves the remaining
 * rows and borders unwritten.
 */
#include "filters/image/SmoothingBlurFilters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// In place there is nothing to move. The width test also matters: a negative width cast to size_t
// would become a huge byte count.
void CopyRowPart(const CSurfaceData* src, CSurfaceData* dst, int y, int left, int right) {
    if (src == dst || right <= left) return;
    std::memmove(dst->RowPtr(y) + 4 * left, src->RowPtr(y) + 4 * left, 4 * static_cast<size_t>(right - left));
}

// Stores in byte order blue, green, red and sets the fourth byte to 0. The casts don't clamp, so
// callers must pass values in 0 ... 255, as a mean of bytes is.
inline void PutRGB0(uint8_t* p, int r, int g, int b) {
    p[0] = static_cast<uint8_t>(b);
    p[1] = static_cast<uint8_t>(g);
    p[2] = static_cast<uint8_t>(r);
    p[3] = 0;
}

// degrees x pi / 180 with pi in double and 1/180 in extended precision, kept as a float.
inline float Radians(int degrees) {
    return static_cast<float>(static_cast<long double>(degrees) * std::numbers::pi * (1.0L / 180.0L));
}

struct Offset {
    int dx, dy;
};
// The nine regions of the 5 x 5 neighbourhood; each holds the centre last.
constexpr Offset kRegions[8][7] = {
    {{-2, -1}, {-2, 0}, {-2, 1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 0}},
    {{2, -1}, {2, 0}, {2, 1}, {1, -1}, {1, 0}, {1, 1}, {0, 0}},
    {{-1, 2}, {0, 2}, {1, 2}, {0, 1}, {1, 1}, {1, 1}, {0, 0}},
    {{-1, -2}, {0, -2}, {1, -2}, {-1, -1}, {0, -1}, {1, -1}, {0, 0}},
    {{-2, -2}, {-2, -1}, {-1, -2}, {-1, -1}, {-1, 0}, {0, -1}, {0, 0}},
    {{-2, 1}, {-2, 2}, {-1, 2}, {-1, 1}, {-1, 0}, {0, 1}, {0, 0}},
    {{2, -2}, {2, -1}, {1, -2}, {1, -1}, {1, 0}, {0, -1}, {0, 0}},
    {{2, 2}, {2, 1}, {1, 2}, {1, 1}, {1, 0}, {0, 1}, {0, 0}},
};

}  // namespace

// ---- 605 -----------------------------------------------------------------------

CFilter_Nagao::CFilter_Nagao(CProgressBarFilter* p) : CFilterTemplate(p) {
    SetVersion("01.05.00");
    option.id = 605;
}

void CFilter_Nagao::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam*, int* rect) {
    const FilterRect r = UsableRect(src, dst, rect, 4);
    if (r.Empty()) return;
    const int height = r.Height();
    // The regions reach two pixels each way, so the outer two rows and columns are copied instead
    // of filtered.
    for (int y = r.top + 2; y < r.bottom - 2; ++y) {
        if (Cancelled(dst, y - r.top, height)) return;
        const uint8_t* rows[5];
        for (int i = 0; i < 5; ++i) rows[i] = src->RowPtr(y - 2 + i);
        uint8_t* out = dst->RowPtr(y);
        // The limits here and in the copy after the inner loop keep narrow rectangles right. At
        // width 3 this copies columns 0 and 1 and the other copies column 2; at width 1 the second
        // copy is empty.
        CopyRowPart(src, dst, y, r.left, std::min(r.left + 2, r.right));
        for (int x = r.left + 2; x < r.right - 2; ++x) {
            // In place, reads see the pixels already written: read through the rows each time.
            auto at = [&](int dx, int dy) { return rows[dy + 2] + 4 * (x + dx); };
            const uint8_t* centre = at(0, 0);
            const int pb = centre[0], pg = centre[1], pr = centre[2];
            int best = 0, bestDist = INT32_MAX;
            uint8_t mean[3] = {0, 0, 0};
            // Candidates 0 ... 7 are the seven-entry regions of kRegions; candidate 8 is the plain
            // 3 x 3 block around the pixel.
            for (int k = 0; k < 9; ++k) {
                int sb = 0, sg = 0, sr = 0;
                if (k < 8) {
                    for (const Offset& o : kRegions[k]) {
                        const uint8_t* p = at(o.dx, o.dy);
                        sb += p[0], sg += p[1], sr += p[2];
                    }
                    sb /= 7, sg /= 7, sr /= 7;
                } else {
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const uint8_t* p = at(dx, dy);
                            sb += p[0], sg += p[1], sr += p[2];
                        }
                    sb /= 9, sg /= 9, sr /= 9;
                }
                const int dist = std::abs(sr - pr) + std::abs(sg - pg) + std::abs(sb - pb);
                // The strict comparison lets the earlier region win a tie. The distance is at most
                // 3 x 255, so the first region always replaces the starting value and mean is
                // always set.
                if (dist < bestDist) {
                    bestDist = dist;
                    best = k;
                    mean[0] = static_cast<uint8_t>(sb);
                    mean[1] = static_cast<uint8_t>(sg);
                    mean[2] = static_cast<uint8_t>(sr);
                }
            }
            (void)best;
            const uint8_t alpha = centre[3];
            uint8_t* o = out + 4 * x;
            o[0] = mean[0];
            o[1] = mean[1];
            o[2] = mean[2];
            o[3] = alpha;
        }
        CopyRowPart(src, dst, y, std::max(r.right - 2, r.left + 2), r.right);
    }
    // The main loop never visits these rows. In a short rectangle the list can repeat a row or
    // name one outside: at height 3 the middle row is copied twice, which is harmless, and at
    // height 1 the test drops the others.
    for (int y : {r.top, r.top + 1, r.bottom - 1, r.bottom - 2})
        if (y >= r.top && y < r.bottom) CopyRowPart(src, dst, y, r.left, r.right);
}

// ---- 606 -----------------------------------------------------------------------

CFilter_SelectiveBlur::CFilter_SelectiveBlur(CProgressBarFilter* p, CFilter_Kernel* kernel, CFilterTemplate* gaussian)
    : CFilterTemplate(p), kernel_(kernel), gaussian_(gaussian) {
    SetVersion("01.00.00");
    option.id = 606;
    AddSlider("__RAGGIO__", 0, 5, 100, 16);
    AddSlider("__LIVELLO__", 1, 0, 64, 10);
}

void CFilter_SelectiveBlur::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const FilterRect r = UsableRect(src, dst, rect, 4);
    // kernel_ is also null when the registered inner filter was of another type, since the factory
    // gets it by dynamic_cast. Neither pointer is owned here.
    if (r.Empty() || !params || !kernel_ || !gaussian_) return;
    const int level = params->value[1];
    // Half-width of the band around 128 that counts as flat: level 10 accepts 118 ... 138, so a
    // higher level blurs more of the picture.
    const int low = std::max(128 - level, 0);
    const int high = std::min(128 + level, 255);

    std::unique_ptr<CSurfaceData> edges;
    try {
        edges = std::make_unique<CSurfaceData>(src->width, src->height, src->depth);
    } catch (int) {
        return;  // no memory for the work surface: nothing is written
    }
    static constexpr int kEdge[9] = {-100, -100, -100, -100, 801, -100, -100, -100, -100};
    // The weights add up to 1, 801 - 8 x 100, so a flat area stays near the 128 passed here, the
    // middle of the band. The kernel object comes from outside and may be shared, so it is set up
    // before each use.
    kernel_->SetKernel(kEdge, 3, 800, 128);
    int inner[6];
    r.Store(inner);
    // Apply takes a reference to a pointer, so it needs a plain variable; edges keeps the
    // ownership.
    CSurfaceData* t = edges.get();
    // The edge pass must come before the blur: if dst is src, the blur overwrites the pixels whose
    // edges are wanted.
    kernel_->Apply(src, t, params, inner);
    if (t->aborted) {
        dst->aborted = 1;
        return;
    }
    // The rectangle is passed as a writable array, so it is stored afresh in case the first filter
    // changed it.
    r.Store(inner);
    gaussian_->Apply(src, dst, params, inner);
    if (dst->aborted) return;

    const int height = r.Height();
    for (int y = r.top; y < r.bottom; ++y) {
        if (Cancelled(dst, y - r.top, height)) return;
        const uint8_t* e = t->RowPtr(y) + 4 * r.left;
        const uint8_t* s = src->RowPtr(y) + 4 * r.left;
        uint8_t* o = dst->RowPtr(y) + 4 * r.left;
        for (int x = r.left; x < r.right; ++x, e += 4, s += 4, o += 4) {
            // One channel outside the band is enough to mark an edge. There the source pixel, with
            // its fourth byte, replaces the blurred one.
            const bool edge = e[0] < low || e[0] > high || e[1] < low || e[1] > high || e[2] < low || e[2] > high;
            if (edge && o != s) std::memcpy(o, s, 4);
        }
    }
}

// ---- 607 -----------------------------------------------------------------------

CFilter_SoftBlur::CFilter_SoftBlur(CProgressBarFilter* p) : CFilterTemplate(p) {
    SetVersion("01.05.00");
    option.id = 607;
}

void CFilter_SoftBlur::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam*, int* rect) {
    const FilterRect r = UsableRect(src, dst, rect, 4);
    if (r.Empty()) return;
    const int height = r.Height();
    // The margin is that of the larger window for all pixels, even though a dark one needs only a
    // single neighbour each way.
    for (int y = r.top + 3; y < r.bottom - 3; ++y) {
        if (Cancelled(dst, y - r.top, height)) return;
        const uint8_t* rows[7];
        for (int i = 0; i < 7; ++i) rows[i] = src->RowPtr(y - 3 + i);
        uint8_t* out = dst->RowPtr(y);
        CopyRowPart(src, dst, y, r.left, std::min(r.left + 3, r.right));
        for (int x = r.left + 3; x < r.right - 3; ++x) {
            const uint8_t* c = rows[3] + 4 * x;
            const int s = c[0] + c[1] + c[2];
            // 381 is 3 x 127, so a pixel with a mean of up to 127 takes the 3 x 3 window and a sum
            // of 382 already takes 7 x 7. The test uses the centre pixel alone.
            const int reach = s <= 381 ? 1 : 3;
            int sb = 0, sg = 0, sr = 0;
            for (int dy = -reach; dy <= reach; ++dy) {
                const uint8_t* p = rows[3 + dy] + 4 * (x - reach);
                for (int dx = -reach; dx <= reach; ++dx, p += 4) sb += p[0], sg += p[1], sr += p[2];
            }
            const int count = (2 * reach + 1) * (2 * reach + 1);
            PutRGB0(out + 4 * x, sr / count, sg / count, sb / count);
        }
        CopyRowPart(src, dst, y, std::max(r.right - 3, r.left + 3), r.right);
    }
    for (int y : {r.top, r.top + 1, r.top + 2, r.bottom - 1, r.bottom - 2, r.bottom - 3})
        if (y >= r.top && y < r.bottom) CopyRowPart(src, dst, y, r.left, r.right);
}

// ---- 608 -----------------------------------------------------------------------

CFilter_GaussianMotion::CFilter_GaussianMotion(CProgressBarFilter* p) : CFilterTemplate(p) {
    SetVersion("01.05.00");
    option.id = 608;
    option.livePreview = 1;
    AddSlider("__RAGGIO__", 0, 2, 500, 10);
    AddSlider("__DIRECTION__", 1, 0, 360, 90);
}

void CFilter_GaussianMotion::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const FilterRect r = UsableRect(src, dst, rect, 4);
    if (r.Empty() || !params) return;
    const int W = src->width, H = src->height;
    // Beyond W + H steps every sample lies outside the surface.
    const int64_t n = std::clamp<int64_t>(params->value[0], 1, 2 * (int64_t{W} + H) + 2);
    const float theta = Radians(params->value[1]);
    const float cs = std::cos(theta);
    const float sn = std::sin(theta);
    const int height = r.Height();
    for (int y = r.top; y < r.bottom; ++y) {
        if (Cancelled(dst, y - r.top, height)) return;
        for (int x = r.left; x < r.right; ++x) {
            const uint8_t* p = src->RowPtr(y) + 4 * x;
            uint32_t sum[4] = {p[0], p[1], p[2], p[3]};
            uint32_t count = 1;
            // The pixel itself is already in sum and count, so the division below can't be by
            // zero. At angle 0 a radius of 10 adds the nine pixels to its right, fewer near the
            // edge.
            for (int64_t k = 1; k < n; ++k) {
                const long double fx = static_cast<long double>(x) + static_cast<long double>(k) * cs;
                const long double fy = static_cast<long double>(y) + static_cast<long double>(k) * sn;
                // Tested before the cast, because converting a value outside the int range is
                // undefined. Values between -1 and 0 pass, as truncation turns them into index 0.
                if (fx <= -1.0L || fy <= -1.0L || fx >= W || fy >= H) continue;
                const int sx = static_cast<int>(fx), sy = static_cast<int>(fy);
                if (sx < 0 || sy < 0) continue;
                const uint8_t* q = src->RowPtr(sy) + 4 * sx;
                for (int c = 0; c < 4; ++c) sum[c] += q[c];
                ++count;
            }
            uint8_t* o = dst->RowPtr(y) + 4 * x;
            for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>(sum[c] / count);
        }
    }
}

// ---- 609 -----------------------------------------------------------------------

CFilter_GaussianRadial::CFilter_GaussianRadial(CProgressBarFilter* p) : CFilterTemplate(p) {
    SetVersion("01.00.00");
    option.id = 609;
    option.livePreview = 1;
    AddSlider("__RAGGIO__", 0, 1, 500, 10);
    AddSlider("__DIRECTION__", 1, 0, 360, 90);
}

void CFilter_GaussianRadial::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    const FilterRect r = UsableRect(src, dst, rect, 4);
    if (r.Empty() || !params) return;
    constexpr int kMaxSamples = 1 << 16;
    const int S = std::max(params->value[0], 0);
    const float theta = Radians(params->value[1]);
    const int W = src->width, H = src->height;
    const int cx = W / 2, cy = H / 2;
    // Samples grow with the angle and the root of the radius: 10 and 90 degrees give 3.16 x 6.28 +
    // 2 = 21.9, so n is 21. At least 2 are kept, as n - 1 is a divisor below.
    const long double fn = std::sqrt(static_cast<long double>(S)) * (4.0L * theta) + 2.0L;
    const int n = fn >= kMaxSamples ? kMaxSamples : std::max(static_cast<int>(fn), 2);
    const float dTheta = theta / static_cast<float>(n - 1);
    // Half the arc, so that the samples lie evenly on both sides of the pixel: 90 degrees runs
    // from -45 to 45.
    const float off = static_cast<float>(n - 1) * dTheta * 0.5f;
    // Sines and cosines depend only on the sample number, so they are computed once for all
    // pixels.
    std::vector<float> ct(static_cast<size_t>(n)), st(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float a = static_cast<float>(i) * dTheta - off;
        ct[static_cast<size_t>(i)] = std::cos(a);
        st[static_cast<size_t>(i)] = std::sin(a);
    }
    const int height = r.Height();
    for (int y = r.top; y < r.bottom; ++y) {
        if (Cancelled(dst, y - r.top, height)) return;
        const int dy = y - cy;
        for (int x = r.left; x < r.right; ++x) {
            const int dx = x - cx;
            const int d = static_cast<int>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
            // Near the centre the arc is short and its samples crowd, so only every step-th is
            // taken. With S = 10 and n = 21, distance 2 gives step 5 and five samples; from
            // distance 6 on, every sample is used.
            int step = d == 0 ? 1 : S / d;
            if (step == 0) step = 1;
            if (step > n - 1) step = n - 1;
            uint64_t count = 0, sA = 0, sB = 0, sG = 0, sR = 0;
            for (int i = 0; i < n; i += step) {
                // Rotates the pixel's offset from the centre by the sample's angle.
                const long double fx = cx + static_cast<long double>(dx) * ct[static_cast<size_t>(i)] -
                                       static_cast<long double>(dy) * st[static_cast<size_t>(i)];
                const long double fy = cy + static_cast<long double>(dx) * st[static_cast<size_t>(i)] +
                                       static_cast<long double>(dy) * ct[static_cast<size_t>(i)];
                if (fx <= -1.0L || fy <= -1.0L || fx >= W || fy >= H) continue;
                const int sx = static_cast<int>(fx), sy = static_cast<int>(fy);
                if (sx < 0 || sy < 0) continue;
                const uint8_t* p = src->RowPtr(sy) + 4 * sx;
                // Transparent samples count here but add no colour. An opaque sample of 200 and a
                // transparent one thus give colour 200 with alpha 255 / 2 = 127, not a darkened
                // colour.
                ++count;
                const uint32_t a = p[3];
                if (a) {
                    sA += a;
                    sB += uint64_t{p[0]} * a;
                    sG += uint64_t{p[1]} * a;
                    sR += uint64_t{p[2]} * a;
                }
            }
            uint8_t* o = dst->RowPtr(y) + 4 * x;
            if (count > 0 && sA > 0) {
                o[0] = static_cast<uint8_t>(sB / sA);
                o[1] = static_cast<uint8_t>(sG / sA);
                o[2] = static_cast<uint8_t>(sR / sA);
                o[3] = static_cast<uint8_t>(sA / count);
            } else {
                o[0] = o[1] = o[2] = 255;
                o[3] = 0;
            }
        }
    }
}

void RegisterSmoothingBlurFilters(FilterFactories& f) {
    f.Add("CFilter_Nagao", &FilterFactories::Plain<CFilter_Nagao>);
    // The table row must name the kernel filter first and the Gaussian second; the indexes into
    // inner are not checked.
    f.Add("CFilter_SelectiveBlur", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_SelectiveBlur>(m.progress, dynamic_cast<CFilter_Kernel*>(m.inner[0]),
                                                       m.inner[1]);
    });
    f.Add("CFilter_SoftBlur", &FilterFactories::Plain<CFilter_SoftBlur>);
    f.Add("CFilter_GaussianMotion", &FilterFactories::Plain<CFilter_GaussianMotion>);
    f.Add("CFilter_GaussianRadial", &FilterFactories::Plain<CFilter_GaussianRadial>);
}
