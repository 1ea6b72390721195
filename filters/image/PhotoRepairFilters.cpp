// Photo repair, softening and descreening. The chains run their inner filters
// in place on the destination and stop after the first one that is cancelled.
#include "filters/image/PhotoRepairFilters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "filters/image/PhotoLoops.h"

// The curvature row loop is worth vectorising even where the build does not ask for it.
#if defined(__GNUC__) && !defined(__clang__)
#define MIRELO_VECTORIZE [[gnu::optimize("tree-vectorize")]]
#else
#define MIRELO_VECTORIZE
#endif

namespace photo {
namespace {

// Runs the filters one after the other: the first from src into dst, the rest
// in place on dst. False as soon as one is cancelled.
bool RunChain(std::initializer_list<CFilterTemplate*> chain, CSurfaceData* src, CSurfaceData* dst,
              s_FiltriParam* params, const Rect& r) {
    CSurfaceData* from = src;
    for (CFilterTemplate* f : chain) {
        // A null filter ends the chain too, but without marking dst as aborted, so dst keeps what
        // the earlier steps left. All steps get the same params and rectangle.
        if (!f || !RunInner(f, from, dst, params, r)) return false;
        from = dst;
    }
    return true;
}

// ---- photo repair -----------------------------------------------------------

// One colour channel of the picture as W x H bytes (and 256 spare).
using Plane = std::vector<uint8_t>;

// Holds the picture as three separate planes and smooths them in place. The caller fills the
// planes through operator[], calls Scale with growing n, checks Escaped after each call and then
// reads the planes back. dst is not touched here, so marking it aborted is left to the caller.
class Repair {
public:
    Repair(int width, int height, const Rect& r, float step, CProgressBar* bar)
        : W_(width), r_(r), step_(step), bar_(bar) {
        // The planes span the whole picture, not just the rectangle, so picture coordinates index
        // them directly. The size is computed in size_t to keep a large picture from overflowing
        // an int.
        const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) + 256;
        for (Plane& p : planes_) p.assign(bytes, 0);
        scratch_.assign(bytes, 0);
    }

    Plane& operator[](int c) { return planes_[c]; }

    // The pass at scale n on every plane, red first.
    void Scale(int n) {
        for (int c : {2, 1, 0}) Pass(planes_[c], n);
    }
    // Esc was seen by a pump inside a pass (the rest of the pass is skipped).
    bool Escaped() const { return escaped_; }

private:
    size_t At(int x, int y) const { return static_cast<size_t>(y) * W_ + x; }

    // Finite-difference curvature sweeps at spacings 1 ... n - 1, each reading
    // the last one's result; the band of width n along the rectangle's edges
    // keeps its values.
    void Pass(Plane& p, int n) {
        // A scale of 1 has no spacing to sweep, so the first round of RepairRun's loop changes
        // nothing.
        if (n <= 1) return;
        Plane& q = scratch_;
        const int w = r_.Width();
        // Seeds the border of the scratch plane. A sweep at spacing s leaves the outer s pixels
        // unwritten, yet whole rows are copied back after it. Without the seed, that copy would
        // bring in values of the plane handled before. As s stays below n, a band of width n
        // covers the margin.
        for (int y = r_.top; y < r_.bottom; ++y) {
            if (y < r_.top + n || y >= r_.bottom - n) {
                std::memcpy(&q[At(r_.left, y)], &p[At(r_.left, y)], static_cast<size_t>(w));
            } else {
                // In a rectangle narrower than n the copy is held to its width. The left and right
                // copies may then overlap, which does no harm because both take the same values
                // from p.
                const int k = std::min(n, w);
                std::memcpy(&q[At(r_.left, y)], &p[At(r_.left, y)], static_cast<size_t>(k));
                std::memcpy(&q[At(r_.right - k, y)], &p[At(r_.right - k, y)], static_cast<size_t>(k));
            }
        }
        // Scale 4 sweeps at spacings 1, 2 and 3. Each result goes back into p before the next
        // sweep, so the order of spacings affects the outcome.
        for (int s = 1; s < n; ++s) {
            Sweep(p, q, s);
            for (int y = r_.top; y < r_.bottom; ++y)
                std::memcpy(&p[At(r_.left, y)], &q[At(r_.left, y)], static_cast<size_t>(w));
        }
    }

    // Column bands of kBand, rows inside each; every read from p, every write to q.
    void Sweep(const Plane& p, Plane& q, int s) {
        // The margin of s on all four sides keeps the neighbours at distance s, diagonal ones
        // included, inside the rectangle. If it is no wider or higher than 2s, the loops do not
        // run.
        const int x0 = r_.left + s, x1 = r_.right - s, y0 = r_.top + s, y1 = r_.bottom - s;
        const ptrdiff_t ds = static_cast<ptrdiff_t>(s) * W_;
        for (int bx = x0; bx < x1; bx += kBand) {
            const int ex = std::min(bx + kBand, x1);
            if (bar_)
                for (int x = bx; x < ex; ++x) bar_->SetProgress(x, W_);
            // A pump for each band of columns: one scale's sweeps run long on this thread.
            if (escaped_ || (bar_ && bar_->Step(ex - 1, W_) == 1)) {
                // The flag is not reset, so the remaining sweeps and planes of this scale stop at
                // their first band.
                escaped_ = true;
                return;
            }
            // Row order and band order do not matter, since p stays unchanged during the sweep. A
            // band has at most kBand columns, which is what the buffer in SweepRow can hold.
            for (int y = y0; y < y1; ++y) SweepRow(&p[At(bx, y)], &q[At(bx, y)], ex - bx, s, ds);
        }
    }

    // The curvature step on n pixels of one row. The sums are exact in double;
    // a result that lands next to an integer is redone in extended precision,
    // so the truncation is always the extended one.
    MIRELO_VECTORIZE void SweepRow(const uint8_t* c, uint8_t* o, int n, int s, ptrdiff_t ds) const {
        const double step = step_;
        double v[kBand];
        // This loop has no branches, so it can be vectorised. Clamping and the precision check
        // wait for the second loop.
        for (int i = 0; i < n; ++i) {
            const uint8_t* e = c + i;
            const double kappa = Numerator(e, s, ds) / Denominator(e, s, ds);
            // The half turns the later truncation into rounding.
            v[i] = e[0] + step * kappa + 0.5;
        }
        for (int i = 0; i < n; ++i) {
            const double x = v[i];
            if (!(x > 0)) {
                o[i] = 0;
            } else if (x >= 256) {
                o[i] = 255;
            } else {
                const int t = static_cast<int>(x);
                const double frac = x - t;
                // Only here can double and extended precision truncate to different bytes, for
                // example 127 against 128. Elsewhere the cheaper result is already the same.
                o[i] = frac < kNear || frac > 1 - kNear ? Extended(c + i, s, ds) : static_cast<uint8_t>(std::min(t, 255));
            }
        }
    }

    // The step in extended precision, with the quotient rounded to double.
    uint8_t Extended(const uint8_t* e, int s, ptrdiff_t ds) const {
        // Numerator and Denominator are exact in double, so both precisions start from the same
        // values and differ only in the division and the final sum.
        const auto kappa = static_cast<double>(static_cast<long double>(Numerator(e, s, ds)) / Denominator(e, s, ds));
        return TruncExtendedByte(static_cast<long double>(e[0]) + static_cast<long double>(step_) * kappa + 0.5L);
    }

    // Half the difference of the two neighbours at distance s. It is a multiple of 0.5 and so
    // exact in double. It is not divided by s, so wider spacings are not weighted down.
    static double Ix(const uint8_t* e, int s) { return (e[s] - e[-s]) * 0.5; }
    static double Iy(const uint8_t* e, ptrdiff_t ds) { return (e[ds] - e[-ds]) * 0.5; }
    // Second differences along each axis, weighted by the squared slope across it, less a mixed
    // term from the diagonals. A speck of 110 on a flat 100 has no slope and second differences of
    // -20 each, so the result is -40 over a denominator of 1. With a step of 0.2 the speck becomes
    // 110 - 8 + 0.5, cut to 102.
    static double Numerator(const uint8_t* e, int s, ptrdiff_t ds) {
        const int m = e[0];
        const double ix = Ix(e, s), iy = Iy(e, ds);
        const double ixx = e[s] - 2 * m + e[-s], iyy = e[ds] - 2 * m + e[-ds];
        const double ixy = (e[ds + s] + e[-ds - s] - e[ds - s] - e[-ds + s]) * 0.25;
        return (iy * iy + 1) * ixx - ix * iy * ixy + (ix * ix + 1) * iyy;
    }
    // At least 1, so the division is defined even where the picture is flat.
    static double Denominator(const uint8_t* e, int s, ptrdiff_t ds) {
        const double ix = Ix(e, s), iy = Iy(e, ds);
        return (ix * ix + 1) + iy * iy;
    }

    // Also the size of the buffer in SweepRow, so a longer run of pixels must not be passed to it.
    static constexpr int kBand = 1024;
    // The double result is within 1e-12 of the extended one; closer than this to
    // an integer, the extended one decides.
    static constexpr double kNear = 1e-9;
    // Picture width, used both as the row length of the planes and as the total for the progress
    // bar.
    int W_;
    Rect r_;
    float step_;
    CProgressBar* bar_;
    bool escaped_ = false;
    std::array<Plane, 3> planes_;  // blue, green, red
    // One scratch plane serves all three colours in turn, which is why Pass seeds its border anew
    // each time.
    Plane scratch_;
};

// trunc(a x wa + b x wb) for every pair of bytes.
std::vector<uint8_t> MixTable(float wa, float wb) {
    // Indexed by a x 256 + b, with a the smoothed byte and b the source byte. With weights 0.75
    // and 0.25, smoothed 100 and source 200 give 75 + 50 = 125.
    std::vector<uint8_t> t(256 * 256);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            t[a * 256 + b] = colour::TruncByte(static_cast<long double>(a) * wa + static_cast<long double>(b) * wb);
    return t;
}

// Smooths a copy of the picture, then decides pixel by pixel how much of it to take over. The
// source is read again in the last step, so the smoothing must not write to dst, which may be the
// same surface.
bool RepairRun(const CSurfaceData* src, CSurfaceData* dst, const Rect& r, CProgressBar* bar,
               const s_FiltriParam* params) {
    const auto lambda = static_cast<float>(Slider(params, 0, 1, 50) * 0.01L);
    const int scales = Slider(params, 1, 1, 20);
    const auto L = static_cast<float>(Slider(params, 2, 1, 100) * 0.01L);
    const auto K = static_cast<float>(1 - static_cast<long double>(L));
    // The smallest slider value gives 2.55, cut to 2, so T / 2 is at least 1 and a pixel the
    // smoothing left alone falls into the last branch below, keeping its source value.
    const int T = static_cast<int>(Slider(params, 3, 1, 100) * 255.0L * 0.01L);

    Repair repair(src->width, src->height, r, lambda, bar);
    const size_t W = static_cast<size_t>(src->width);
    const int w = r.Width();
    if (!colour::ForEachRowInBands(bar, dst, r, [&](int y) {
            const uint8_t* s = src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
            const size_t at = y * W + r.left;
            for (int x = 0; x < w; ++x, s += 4)
                for (int c = 0; c < 3; ++c) repair[c][at + x] = s[c];
        }))
        return false;

    // Scales 1 ... scales - 1, each starting from the planes the last one left. The default of 5
    // runs 1 + 2 + 3 = 6 sweeps per plane. With a slider value of 1 or 2 no sweep runs and the
    // picture comes out unchanged.
    for (int n = 1; n < scales; ++n) {
        repair.Scale(n);
        // dst has not been written yet at this point, so a cancelled run leaves its pixels as they
        // were and only sets the mark.
        if (repair.Escaped() || PumpMessages() == 1) {
            dst->aborted = 1;
            return false;
        }
    }

    const std::vector<uint8_t> strong = MixTable(L, K);  // smoothed x L + source x K
    const std::vector<uint8_t> weak = MixTable(K, L);
    return colour::ForEachRowInBands(bar, dst, r, [&](int y) {
        const uint8_t* s = src->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        const size_t at = y * W + r.left;
        for (int x = 0; x < w; ++x, s += 4, o += 4) {
            const int sb = repair[0][at + x], sg = repair[1][at + x], sr = repair[2][at + x];
            // The largest change among the three channels decides for all of them, so a pixel's
            // colours are mixed in the same proportion. With T 25, a change of 25 or more uses the
            // first table, 12 to 24 the second, and less keeps the source.
            const int u = MaxOf3(std::abs(s[2] - sr), std::abs(s[1] - sg), std::abs(s[0] - sb));
            const uint8_t a = s[3];
            if (u >= T) {
                o[0] = strong[sb * 256 + s[0]];
                o[1] = strong[sg * 256 + s[1]];
                o[2] = strong[sr * 256 + s[2]];
            } else if (u >= T / 2) {
                o[0] = weak[sb * 256 + s[0]];
                o[1] = weak[sg * 256 + s[1]];
                o[2] = weak[sr * 256 + s[2]];
            } else {
                o[0] = s[0];
                o[1] = s[1];
                o[2] = s[2];
            }
            o[3] = a;
        }
    });
}

// ---- blurred edges ------------------------------------------------------------

struct Disc {
    // The centre, the squares of the outer and inner radius, and their difference. Squares let the
    // pixel loop compare distances without a square root, and 64 bits hold them for large
    // pictures.
    int cx, cy;
    int64_t outer2, inner2, band;
};

Disc DiscFor(int W, int H, int radius) {
    Disc d{};
    d.cx = W / 2;
    d.cy = H / 2;
    const long double f = radius * 0.01L;
    // A higher slider value shrinks the disc, from nearly half the picture's size at 1 down to
    // about a quarter at 100. For 800 x 600 at 25 the height decides: 300 - 150 x 0.25 = 262.5, so
    // ro is 262, ri is 235 and the band is 68644 - 55225 = 13419.
    const auto r1 = static_cast<int>(d.cx - static_cast<long double>(d.cx / 2) * f);
    const auto r2 = static_cast<int>(d.cy - static_cast<long double>(d.cy / 2) * f);
    const int ro = std::min(r1, r2);
    const auto ri = static_cast<int>(ro * 0.9L);
    d.outer2 = static_cast<int64_t>(ro) * ro;
    d.inner2 = static_cast<int64_t>(ri) * ri;
    // A picture one pixel wide or high has no disc; the draw still needs a range.
    d.band = std::max<int64_t>(d.outer2 - d.inner2, 1);
    return d;
}

}  // namespace
}  // namespace photo

using photo::Rect;
using photo::Slider;

CFilter_FotografiaMigliora::CFilter_FotografiaMigliora(CProgressBarFilter* progress, CFilterTemplate* gaussianBlur,
                                                       CFilterTemplate* nagao, CFilterTemplate* vividColours,
                                                       CFilterTemplate* edge3Su9, CFilterTemplate* sharp)
    : CFilterTemplate(progress),
      gaussianBlur_(gaussianBlur),
      nagao_(nagao),
      vividColours_(vividColours),
      edge3Su9_(edge3Su9),
      sharp_(sharp) {
    SetVersion("01.00.00");
    option.id = 703;
    AddSlider("__COLORE__", 0, 1, 100, 20);
}

void CFilter_FotografiaMigliora::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    const Rect r = colour::WorkRect(rect, src);
    if (r.Empty()) return;
    // The smoothing filters appear more than once on purpose of the sequence: each run works on
    // the result of the one before, so reordering changes the picture. All six receive this
    // filter's own params.
    photo::RunChain({nagao_, gaussianBlur_, nagao_, vividColours_, gaussianBlur_, nagao_}, src, dst, params, r);
}

CFilter_FotografiaRepair::CFilter_FotografiaRepair(CProgressBarFilter* progress) : CFilterTemplate(progress) {
    SetVersion("01.00.00");
    option.id = 705;
    // Each range repeats the clamp for the same index in RepairRun, which relies on the lower
    // bounds.
    AddSlider("__RAGGIO__", 0, 1, 50, 45);
    AddSlider("__DEFINIZIONEIMMAGINE__", 1, 1, 20, 5);
    AddSlider("__LIVELLO__", 2, 1, 100, 75);
    AddSlider("__DETTAGLIO__", 3, 1, 100, 1);
}

void CFilter_FotografiaRepair::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    const Rect r = colour::WorkRect(rect, src);
    if (r.Empty()) return;
    try {
        // Planes and mixing tables are allocated inside, and running out of memory is reported
        // through the aborted mark, as a cancelled run is.
        photo::RepairRun(src, dst, r, progress, params);
    } catch (const std::bad_alloc&) {
        dst->aborted = 1;
    }
}

CFilter_FotografiaUnSharpen::CFilter_FotografiaUnSharpen(CProgressBarFilter* progress, CFilterTemplate* gaussian)
    : CFilterTemplate(progress), gaussian_(gaussian) {
    SetVersion("01.00.00");
    option.id = 706;
    AddSlider("__RAGGIO__", 0, 5, 500, 250);
}

void CFilter_FotografiaUnSharpen::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect) || !gaussian_) return;
    const Rect r = colour::WorkRect(rect, src);
    if (r.Empty()) return;
    photo::SourceKeeper keep;
    if (!keep.Keep(src, dst)) return;
    // The inner filter takes a non-const surface while keep.source is const, so the copy is
    // fetched from its owner. It exists only when src and dst are the same.
    CSurfaceData* from = keep.copy ? keep.copy.get() : src;
    if (!photo::RunInner(gaussian_, from, dst, params, r)) return;
    const CSurfaceData* source = keep.source;
    const int w = r.Width();
    colour::ForEachRowInBands(progress, dst, r, [&](int y) {
        const uint8_t* s = source->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        // The plain average of blurred and source, rounded down: 40 and 101 give 70. Alpha stays
        // as the inner filter left it.
        for (int x = 0; x < w; ++x, s += 4, o += 4)
            for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>((o[c] + s[c]) >> 1);
    });
}

CFilter_FotografiaBordiSfuocati::CFilter_FotografiaBordiSfuocati(CProgressBarFilter* progress,
                                                                 CFilterTemplate* gaussian)
    : CFilterTemplate(progress), gaussian_(gaussian) {
    SetVersion("01.00.00");
    option.id = 707;
    AddSlider("__RAGGIO__", 0, 1, 100, 25);
    AddSlider("__DETTAGLIO__", 1, 1, 100, 25);
}

void CFilter_FotografiaBordiSfuocati::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params,
                                            int* rect) {
    if (!colour::Runnable(src, dst, params, rect) || !gaussian_) return;
    const Rect r = colour::WorkRect(rect, src);
    if (r.Empty()) return;
    photo::SourceKeeper keep;
    if (!keep.Keep(src, dst)) return;
    CSurfaceData* from = keep.copy ? keep.copy.get() : src;
    s_FiltriParam blur;
    // The inner filter gets a parameter block of its own, because value[0] of this filter means
    // the disc and not the blur. The slider is doubled, giving 2 ... 200.
    blur.value[0] = 2 * Slider(params, 1, 1, 100);
    // The blur covers the whole rectangle first, and the loop below then puts the source back
    // inside the disc. Pixels outside need no further work.
    if (!photo::RunInner(gaussian_, from, dst, &blur, r)) return;

    const photo::Disc disc = photo::DiscFor(src->width, src->height, Slider(params, 0, 1, 100));
    const CSurfaceData* source = keep.source;
    photo::SeedFromClock();
    colour::ForEachRow(progress, dst, r, [&](int y) {
        // One draw per row moves both limits of the ring, so the edge is ragged from row to row.
        // The band is at least 1, which keeps the modulo defined.
        const int64_t j = platform::Rand() % disc.band;
        const int64_t dy = y - disc.cy;
        const uint8_t* s = source->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        uint8_t* o = dst->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
        for (int x = r.left; x < r.right; ++x, s += 4, o += 4) {
            const int64_t dx = x - disc.cx;
            const int64_t d2 = dx * dx + dy * dy;
            // j pulls the outer limit in and pushes the inner one out. When j is more than half
            // the band they cross, and the row goes from source to blur without a mixed zone.
            if (d2 >= disc.outer2 - j) continue;
            if (d2 > disc.inner2 + j) {
                // One part blurred to two parts source: 40 and 100 give 240 / 3 = 80. Only the
                // colours are mixed here, whereas the copy below restores alpha too.
                for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>((o[c] + 2 * s[c]) / 3);
            } else {
                std::memcpy(o, s, 4);
            }
        }
    });
}

CFilter_FotografiaDeRetinatura::CFilter_FotografiaDeRetinatura(CProgressBarFilter* progress,
                                                               CFilterTemplate* gaussianBlur, CFilterTemplate* nagao,
                                                               CFilterTemplate* gaussianBlurHi)
    : CFilterTemplate(progress), gaussianBlur_(gaussianBlur), nagao_(nagao), gaussianBlurHi_(gaussianBlurHi) {
    SetVersion("01.00.00");
    option.id = 720;
}

void CFilter_FotografiaDeRetinatura::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params,
                                           int* rect) {
    if (!colour::Runnable(src, dst, params, rect)) return;
    const Rect r = colour::WorkRect(rect, src);
    if (r.Empty()) return;
    // This filter adds no sliders, so the three inner filters get the params exactly as they came
    // in.
    photo::RunChain({gaussianBlur_, nagao_, gaussianBlurHi_}, src, dst, params, r);
}

void RegisterPhotoRepairFilters(FilterFactories& f) {
    f.Add("CFilter_FotografiaMigliora", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        // The inner filters are taken by position, so their order must match the constructor's
        // parameters: blur, nagao, vivid colours, edge, sharp. All are the same pointer type, and
        // the compiler would not notice a swap.
        return std::make_unique<CFilter_FotografiaMigliora>(m.progress, m.inner[0], m.inner[1], m.inner[2],
                                                            m.inner[3], m.inner[4]);
    });
    f.Add("CFilter_FotografiaRepair", &FilterFactories::Plain<CFilter_FotografiaRepair>);
    f.Add("CFilter_FotografiaUnSharpen", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_FotografiaUnSharpen>(m.progress, m.inner[0]);
    });
    f.Add("CFilter_FotografiaBordiSfuocati", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_FotografiaBordiSfuocati>(m.progress, m.inner[0]);
    });
    f.Add("CFilter_FotografiaDeRetinatura", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        // The order here differs in meaning from the first entry: position 2 is the second blur,
        // not the vivid colours.
        return std::make_unique<CFilter_FotografiaDeRetinatura>(m.progress, m.inner[0], m.inner[1], m.inner[2]);
    });
}
