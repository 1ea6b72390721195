// Portrait retouching. Every scratch surface is freed before Apply returns; a
// cancelled inner run marks the result aborted and ends the filter.
#include "filters/image/PortraitFilters.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "filters/image/PhotoLoops.h"

namespace photo {
namespace {

// Runs an inner filter from `from` into a new scratch surface; null (and dst
// marked aborted) when it cannot be made or the run was cancelled.
std::unique_ptr<CSurfaceData> RunIntoScratch(CFilterTemplate* filter, CSurfaceData* from, s_FiltriParam* params,
                                             const Rect& r, CSurfaceData* dst) {
    // The unique_ptr frees the scratch surface on the failure path too, and the short-circuit
    // keeps the filter from running when no surface was made.
    std::unique_ptr<CSurfaceData> out = Scratch(from);
    if (!out || !RunInner(filter, from, out.get(), params, r)) {
        dst->aborted = 1;
        return nullptr;
    }
    return out;
}

// A local block: every value 0 but value[0].
s_FiltriParam Local(int value0) {
    s_FiltriParam p;
    p.value[0] = value0;
    return p;
}

// A copy of the caller's block with value[1] set to 1 (the edge map's direction output).
s_FiltriParam DirectionBlock(const s_FiltriParam* params) {
    // Works on a copy, so the caller's block keeps its own value[1]; the other values pass through
    // to the inner filter as the user set them.
    s_FiltriParam p = *params;
    p.value[1] = 1;
    return p;
}

// Runs the rows in order on the calling thread. The noise step of filter 752 depends on that,
// because its body draws from the random generator, which the banded loop forbids.
template <class Body>
bool Rows(CProgressBar* bar, CSurfaceData* dst, const Rect& r, Body&& body) {
    return colour::ForEachRow(bar, dst, r, std::forward<Body>(body));
}

// Address of the rectangle's first pixel in row y. Callers then count x from 0 to the width, not
// from r.left, and step 4 bytes a pixel.
inline uint8_t* At(const CSurfaceData* s, const Rect& r, int y) {
    return s->RowPtr(y) + 4 * static_cast<ptrdiff_t>(r.left);
}

// ---- shot repair --------------------------------------------------------------

// Luma counters reset per pixel by a generation stamp instead of clearing all 256.
class ToneCounter {
public:
    // A count is valid only while its stamp equals the current generation, so bumping the
    // generation voids all 256 at once. When the number wraps to 0, old stamps could match again;
    // they are cleared and counting restarts at 1, since 0 marks a tone never seen.
    void Reset() {
        if (++generation_ == 0) {
            stamp_.fill(0);
            generation_ = 1;
        }
    }
    // Returns the count including this occurrence. A stale stamp means the tone is new to this
    // window, so its old count is dropped first.
    int Add(uint8_t v) {
        if (stamp_[v] != generation_) {
            stamp_[v] = generation_;
            count_[v] = 0;
        }
        return ++count_[v];
    }

private:
    std::array<uint32_t, 256> stamp_{};
    std::array<uint16_t, 256> count_{};
    uint32_t generation_ = 0;
};

// Each pixel takes the colour at which the most frequent tone within the
// tolerance of its own luma first reached its count, over the window of reach r:
// rows y - r ... y + r - 1 and columns x - r ... x + r - 1 cut to the rectangle,
// scanned row by row. Small windows are scanned as they stand.
bool ModePassScan(const CSurfaceData* copy, const CPixelFormatIntensity& luma, CSurfaceData* dst, const Rect& r,
                  CProgressBar* bar, int reach, int tolerance) {
    const int h = r.Height();
    ToneCounter counter;
    for (int y = r.top; y < r.bottom; ++y) {
        // The bar's total is twice the height because this pass fills only the first half;
        // EdgePass steps through the second.
        if (bar && bar->Step(y - r.top, 2 * h) == 1) {
            dst->aborted = 1;
            return false;
        }
        // The window is half-open, so reach 1 covers rows y - 1 and y. The reach must be at least
        // 1, or the centre pixel would fall outside its own window.
        const int y0 = std::max(y - reach, r.top), y1 = std::min(y + reach, r.bottom);
        const uint8_t* centre = luma.RowPtr(y);
        uint8_t* o = dst->PixelPtr(r.left, y);
        for (int x = r.left; x < r.right; ++x, o += 4) {
            const int x0 = std::max(x - reach, r.left), x1 = std::min(x + reach, r.right);
            counter.Reset();
            const int m = centre[x];
            // The centre is the starting pick. With a tolerance of 1 only pixels of exactly the
            // centre's luma qualify, because the test below is strict.
            int best = 0, pickX = x, pickY = y;
            for (int j = y0; j < y1; ++j) {
                const uint8_t* row = luma.RowPtr(j);
                for (int k = x0; k < x1; ++k) {
                    const uint8_t v = row[k];
                    const int c = counter.Add(v);
                    // The strict comparison lets the first tone to reach a count keep it. With
                    // centre 100, tolerance 10 and tones 100, 95, 95, 100 in scan order, the third
                    // pixel wins: 95 reaches 2 there, and the later second 100 only ties.
                    if (c > best && std::abs(m - v) < tolerance) {
                        best = c;
                        pickX = k;
                        pickY = j;
                    }
                }
            }
            // Reads from the untouched copy, since the picked pixel may lie in a row of dst that
            // has already been overwritten.
            std::memcpy(o, copy->PixelPtr(pickX, pickY), 4);
        }
    }
    return true;
}

// The same result for large windows without visiting every window pixel. The
// best count only ever grows by one, so the pick is where a qualifying tone
// first reaches the largest qualifying count C. Per-row tone histograms slide
// with x; C comes from their sum, the row holding the pick from the running
// counts of the tones that have C, and the pixel from a scan of that row.
class SlidingModes {
public:
    // Room for the tallest window, 2 * reach rows, is allocated once and reused for each output
    // row. A tone can occur (2 * reach)² times, 10000 at reach 50, and the 16-bit counters hold
    // this up to a reach of 127.
    SlidingModes(const CPixelFormatIntensity& luma, const Rect& r, int reach, int tolerance)
        : luma_(luma), r_(r), reach_(reach), tolerance_(tolerance), rows_(2 * reach), hist_(2 * reach) {}

    // Starts output row y at the rectangle's left edge.
    void StartRow(int y) {
        // Near the top or bottom of the rectangle the window has fewer rows, so count_ may be less
        // than 2 * reach; entries beyond it hold leftovers and must not be read.
        y0_ = std::max(y - reach_, r_.top);
        count_ = std::min(y + reach_, r_.bottom) - y0_;
        for (int jj = 0; jj < count_; ++jj) {
            rows_[jj] = luma_.RowPtr(y0_ + jj);
            hist_[jj].fill(0);
        }
        total_.fill(0);
        // The window starts with no columns; the first Pick of the row adds all those up to its
        // right edge.
        x0_ = x1_ = r_.left;
    }

    // The window position of the pick for the pixel (x, y), x increasing along the row.
    void Pick(int x, uint8_t m, int& pickX, int& pickY) {
        // Columns only enter on the right and leave on the left, so x must not go back within a
        // row. With reach 5 and left edge 0, moving from x = 6 to x = 7 adds column 11 and drops
        // column 1.
        const int nx0 = std::max(x - reach_, r_.left), nx1 = std::min(x + reach_, r_.right);
        for (; x1_ < nx1; ++x1_)
            for (int jj = 0; jj < count_; ++jj) {
                const uint8_t v = rows_[jj][x1_];
                ++hist_[jj][v];
                ++total_[v];
            }
        for (; x0_ < nx0; ++x0_)
            for (int jj = 0; jj < count_; ++jj) {
                const uint8_t v = rows_[jj][x0_];
                --hist_[jj][v];
                --total_[v];
            }
        // The inclusive form of |m - v| < tolerance: m = 100 with tolerance 10 gives 91 to 109.
        // The cut to 0 ... 255 keeps the table indexes valid.
        const int lo = std::max(0, m - tolerance_ + 1), hi = std::min(255, m + tolerance_ - 1);
        int top = 0;
        // top is at least 1, because the centre pixel is in the window and its own tone lies in
        // the range.
        for (int v = lo; v <= hi; ++v) top = std::max<int>(top, total_[v]);
        candidates_.clear();
        for (int v = lo; v <= hi; ++v)
            if (total_[v] == top) {
                // Several tones may tie at top, and the scan order decides between them later.
                // Only their running counts are zeroed; those of other tones are stale and must
                // not be used.
                candidates_.push_back(static_cast<uint8_t>(v));
                running_[v] = 0;
            }
        for (int jj = 0; jj < count_; ++jj) {
            bool reached = false;
            // Finds the first row in which a candidate completes its count. A tone with top 5 and
            // row counts 2, 2, 1 stands at 2, then 4, and completes in the third row; the rows
            // before it are added whole without looking at their pixels.
            for (uint8_t v : candidates_) reached = reached || running_[v] + hist_[jj][v] >= top;
            if (!reached) {
                for (uint8_t v : candidates_) running_[v] = static_cast<uint16_t>(running_[v] + hist_[jj][v]);
                continue;
            }
            const uint8_t* row = rows_[jj];
            // Two candidates may complete in the same row, so its pixels are walked from left to
            // right to find which gets there first, as the plain scan would.
            for (int k = x0_; k < x1_; ++k) {
                const uint8_t v = row[k];
                // This test must come before the increment: it limits counting to the candidates,
                // whose running counts were reset above.
                if (v < lo || v > hi || total_[v] != top) continue;
                if (++running_[v] == top) {
                    pickX = k;
                    pickY = y0_ + jj;
                    return;
                }
            }
        }
        pickX = x;  // not reached: the centre itself is in its window
    }

private:
    // Held by reference, and rows_ points into its rows, so the luma plane must outlive this
    // object and stay unchanged while a row is processed.
    const CPixelFormatIntensity& luma_;
    Rect r_;
    int reach_, tolerance_;
    // The current window: rows y0_ ... y0_ + count_ - 1 and columns x0_ ... x1_ - 1. The
    // histograms hold exactly these columns.
    int y0_ = 0, count_ = 0, x0_ = 0, x1_ = 0;
    std::vector<const uint8_t*> rows_;
    std::vector<std::array<uint16_t, 256>> hist_;
    // For each tone, the sum of the row histograms over the window. It must change together with
    // hist_, or the search for the completing row fails.
    std::array<uint16_t, 256> total_{};
    std::array<uint16_t, 256> running_{};
    std::vector<uint8_t> candidates_;
};

// Chooses between two methods with equal results. Up to reach 4 a window has at most 64 pixels,
// fewer than the 256 bins of a single histogram, so visiting them directly is cheap; larger
// windows slide.
bool ModePass(const CSurfaceData* copy, const CPixelFormatIntensity& luma, CSurfaceData* dst, const Rect& r,
              CProgressBar* bar, int reach, int tolerance) {
    if (reach <= 4) return ModePassScan(copy, luma, dst, r, bar, reach, tolerance);
    const int h = r.Height();
    SlidingModes modes(luma, r, reach, tolerance);
    for (int y = r.top; y < r.bottom; ++y) {
        if (bar && bar->Step(y - r.top, 2 * h) == 1) {
            dst->aborted = 1;
            return false;
        }
        modes.StartRow(y);
        const uint8_t* centre = luma.RowPtr(y);
        uint8_t* o = dst->PixelPtr(r.left, y);
        for (int x = r.left; x < r.right; ++x, o += 4) {
            // Pick overwrites both coordinates when it finds a tone; the centre set here is its
            // fallback.
            int pickX = x, pickY = y;
            modes.Pick(x, centre[x], pickX, pickY);
            std::memcpy(o, copy->PixelPtr(pickX, pickY), 4);
        }
    }
    return true;
}

// Brings the source back where the edge map is bright.
bool EdgePass(const CSurfaceData* copy, const CSurfaceData* edges, CSurfaceData* dst, const Rect& r,
              CProgressBar* bar) {
    // Needs the finished result of ModePass in dst, because it blends that with the source in
    // place. The bar goes on from h, the half already done.
    const int h = r.Height(), w = r.Width();
    for (int y = r.top; y < r.bottom; ++y) {
        if (bar && bar->Step(h + y - r.top, 2 * h) == 1) {
            dst->aborted = 1;
            return false;
        }
        const uint8_t* s = At(copy, r, y);
        const uint8_t* e = At(edges, r, y);
        uint8_t* o = At(dst, r, y);
        for (int x = 0; x < w; ++x, s += 4, e += 4, o += 4) {
            // The red byte of the edge map is the weight: 0 keeps the smoothed value and 255
            // restores the source exactly. With source 200, smoothed 100 and weight 128 the result
            // is 100 + 12800 / 255 = 150. It stays between the two values, so no clamp is needed.
            const int wgt = e[2];
            for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(o[c] + ((s[c] - o[c]) * wgt) / 255);
            // The fourth byte comes from the pixel's own source, replacing the one ModePass copied
            // from a neighbour.
            o[3] = s[3];
        }
    }
    return true;
}

}  // namespace
}  // namespace photo

using photo::Rect;
using photo::Slider;

// ---- 750 ----------------------------------------------------------------------

CFilter_FotografiaAdSkin::CFilter_FotografiaAdSkin(CProgressBarFilter* progress, CFilterTemplate* edges,
                                                   CFilterTemplate* gaussian)
    : CFilterTemplate(progress), edges_(edges), gaussian_(gaussian) {
    SetVersion("01.00.00");
    option.id = 750;
    // Slider 0 is not read in Apply itself; it reaches the edge filter through the copied
    // parameter block.
    AddSlider("__LIVELLO__", 0, 1, 100, 5);
    AddSlider("__DETTAGLIO__", 1, 3, 20, 5);
    AddSlider("__RAGGIO__", 2, 10, 100, 25);
}

void CFilter_FotografiaAdSkin::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect) || !edges_ || !gaussian_) return;
    const Rect r = colour::WorkRect(rect, src);
    if (r.Empty()) return;
    // value[1] is overwritten for the edge filter, so slider 1 acts only through the limit
    // computed below.
    s_FiltriParam edgeBlock = photo::DirectionBlock(params);
    const auto edges = photo::RunIntoScratch(edges_, src, &edgeBlock, r, dst);
    if (!edges) return;
    s_FiltriParam blurBlock = photo::Local(Slider(params, 2, 10, 100));
    const auto blur = photo::RunIntoScratch(gaussian_, src, &blurBlock, r, dst);
    if (!blur) return;
    // The slider's 3 ... 20 becomes a threshold of 6 ... 40 on the first byte of the edge map.
    const int limit = 2 * photo::Low16(Slider(params, 1, 3, 20));
    const int w = r.Width();
    photo::Rows(progress, dst, r, [&](int y) {
        const uint8_t* s = photo::At(src, r, y);
        const uint8_t* e = photo::At(edges.get(), r, y);
        const uint8_t* b = photo::At(blur.get(), r, y);
        uint8_t* o = photo::At(dst, r, y);
        for (int x = 0; x < w; ++x, s += 4, e += 4, b += 4, o += 4) {
            const bool opaqueBlack = e[0] == 0 && e[1] == 0 && e[2] == 0 && e[3] == 255;
            if (opaqueBlack || e[0] <= limit) {
                // Each part is halved before adding, so the sum fits a byte but may fall one short
                // of the mean: 201 and 101 give 100 + 50 = 150, not 151.
                for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>((s[c] >> 1) + (b[c] >> 1));
            } else {
                std::memcpy(o, b, 4);
            }
        }
    });
}

// ---- 751 ----------------------------------------------------------------------

CFilter_FotografiaAdSkinModel::CFilter_FotografiaAdSkinModel(CProgressBarFilter* progress, CFilterTemplate* gaussian)
    : CFilterTemplate(progress), gaussian_(gaussian) {
    SetVersion("01.00.00");
    option.id = 751;
    // Slider 0 is the percentage of the radius that goes to the first blur; the second gets the
    // remainder.
    AddSlider("__LIVELLO__", 0, 1, 100, 60);
    AddSlider("__RAGGIO__", 1, 10, 500, 250);
}

void CFilter_FotografiaAdSkinModel::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params,
                                          int* rect) {
    if (!colour::Runnable(src, dst, params, rect) || !gaussian_) return;
    const Rect r = colour::WorkRect(rect, src);
    if (r.Empty()) return;
    const int level = Slider(params, 0, 1, 100), radius = Slider(params, 1, 10, 500);
    // Splits the radius into two parts that add up to it again. Radius 255 at level 50 gives a =
    // 127, the half being cut off, and b = 128, so the blurs below run with 254 and 256.
    const int a = static_cast<int16_t>(static_cast<int>(radius * (level * 0.01L)));
    const int b = static_cast<int16_t>(photo::Low16(radius) - a);
    s_FiltriParam first = photo::Local(2 * a);
    const auto blurA = photo::RunIntoScratch(gaussian_, src, &first, r, dst);
    if (!blurA) return;
    s_FiltriParam second = photo::Local(2 * b);
    const auto blurB = photo::RunIntoScratch(gaussian_, src, &second, r, dst);
    if (!blurB) return;
    const int w = r.Width();
    photo::Rows(progress, dst, r, [&](int y) {
        const uint8_t* s = photo::At(src, r, y);
        const uint8_t* p = photo::At(blurA.get(), r, y);
        const uint8_t* q = photo::At(blurB.get(), r, y);
        uint8_t* o = photo::At(dst, r, y);
        // Source and first blur weigh two fifths each, the second blur one fifth. Bytes 100, 150
        // and 50 give (200 + 50 + 300) / 5 = 110. The weights add up to 5, so the result fits a
        // byte; the fourth byte of dst is not written.
        for (int x = 0; x < w; ++x, s += 4, p += 4, q += 4, o += 4)
            for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>((2 * s[c] + q[c] + 2 * p[c]) / 5);
    });
}

// ---- 752 ----------------------------------------------------------------------

CFilter_FotografiaAdTogliRughe::CFilter_FotografiaAdTogliRughe(CProgressBarFilter* progress,
                                                               CFilterTemplate* gaussian, CFilterTemplate* emboss)
    : CFilterTemplate(progress), gaussian_(gaussian), emboss_(emboss) {
    SetVersion("01.00.00");
    option.id = 752;
    // Slider 0 drives the emboss, slider 1 the blur of the picture and slider 2 the blur of the
    // noisy relief.
    AddSlider("__LIVELLO__", 0, 1, 128, 27);
    AddSlider("__RAGGIO__", 1, 10, 500, 250);
    AddSlider("__DETTAGLIO__", 2, 10, 500, 100);
}

void CFilter_FotografiaAdTogliRughe::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params,
                                           int* rect) {
    if (!colour::Runnable(src, dst, params, rect) || !gaussian_ || !emboss_) return;
    const Rect r = colour::WorkRect(rect, src);
    if (r.Empty()) return;
    s_FiltriParam blurBlock = photo::Local(Slider(params, 1, 10, 500));
    const auto blur = photo::RunIntoScratch(gaussian_, src, &blurBlock, r, dst);
    if (!blur) return;
    s_FiltriParam reliefBlock = photo::Local(Slider(params, 0, 1, 128));
    const auto relief = photo::RunIntoScratch(emboss_, src, &reliefBlock, r, dst);
    if (!relief) return;

    // Seeding from the clock makes the grain differ between runs, so two runs with equal settings
    // need not match byte for byte.
    photo::SeedFromClock();
    const int w = r.Width();
    if (!photo::Rows(progress, dst, r, [&](int y) {
            uint8_t* p = photo::At(relief.get(), r, y);
            for (int x = 0; x < w; ++x, p += 4) {
                // Adds a random step of -10 to 9 to the relief's red byte and writes the clamped
                // sum to all three colours, making the grain grey. Changing the relief in place is
                // fine, as it is a scratch surface used only as input to the next blur.
                const uint8_t v = colour::ClampByte(platform::Rand() % 20 + p[2] - 10);
                p[0] = p[1] = p[2] = v;
            }
        }))
        return;

    // The block can be reused because the first blur has already run. This second blur takes the
    // noisy relief, not the source, and softens single-pixel noise into larger grain.
    blurBlock.value[0] = Slider(params, 2, 10, 500);
    const auto noisy = photo::RunIntoScratch(gaussian_, relief.get(), &blurBlock, r, dst);
    if (!noisy) return;

    photo::Rows(progress, dst, r, [&](int y) {
        const uint8_t* a = photo::At(noisy.get(), r, y);
        const uint8_t* b = photo::At(blur.get(), r, y);
        uint8_t* o = photo::At(dst, r, y);
        for (int x = 0; x < w; ++x, a += 4, b += 4, o += 4) {
            uint8_t out[3];
            // An overlay with the grain a over the blurred picture b: below 128 it darkens, from
            // 128 on it lightens. For b = 100, a = 64 gives 6400 >> 7 = 50 and a = 192 gives 255 -
            // (9765 >> 7) = 179. Both branches stay within 0 ... 255.
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>(a[c] < 128 ? (a[c] * b[c]) >> 7
                                                         : 255 - (((255 - a[c]) * (255 - b[c])) >> 7));
            // out is in the surface's blue, green, red order, hence the reversed arguments. The
            // fourth byte becomes 0.
            colour::PutRGB0(o, out[2], out[1], out[0]);
        }
    });
}

// ---- 753 ----------------------------------------------------------------------

CFilter_FotografiaAdTratti::CFilter_FotografiaAdTratti(CProgressBarFilter* progress, CFilterTemplate* emboss,
                                                       CFilterTemplate* hueSaturation)
    : CFilterTemplate(progress), emboss_(emboss), hueSaturation_(hueSaturation) {
    SetVersion("01.00.00");
    option.id = 753;
    AddSlider("__COLORE__", 0, -16, 16, 0);
    AddSlider("__SATURATION__", 1, -100, 100, -50);
}

void CFilter_FotografiaAdTratti::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params, int* rect) {
    if (!colour::Runnable(src, dst, params, rect) || !emboss_ || !hueSaturation_) return;
    const Rect r = colour::WorkRect(rect, src);
    if (r.Empty()) return;
    // The shift runs from -256 to 256 in steps of 16. At the lower end each relief byte clamps to
    // 0, at the upper end to 255.
    const int off = static_cast<int16_t>(photo::Low16(Slider(params, 0, -16, 16)) * 16);
    s_FiltriParam reliefBlock = photo::Local(28);
    const auto relief = photo::RunIntoScratch(emboss_, src, &reliefBlock, r, dst);
    if (!relief) return;

    // burn[e][s]: the source byte s burnt by the shifted relief byte e.
    std::vector<uint8_t> burn(256 * 256, 0);
    // Starts at 1 to avoid dividing by 0; row 0 stays black. For e = 128 and s = 200 the result is
    // 255 - 14080 / 128 = 145. At e = 255 the source byte comes back unchanged, but s = 0 gives
    // 255 - 256 = -1, which is why the max is there.
    for (int e = 1; e < 256; ++e)
        for (int s = 0; s < 256; ++s) burn[e * 256 + s] = static_cast<uint8_t>(std::max(255 - ((255 - s) * 256) / e, 0));
    std::array<uint8_t, 256> shifted{};
    for (int i = 0; i < 256; ++i) shifted[i] = colour::ClampByte(i + off);

    const int w = r.Width();
    if (!photo::Rows(progress, dst, r, [&](int y) {
            const uint8_t* s = photo::At(src, r, y);
            const uint8_t* e = photo::At(relief.get(), r, y);
            uint8_t* o = photo::At(dst, r, y);
            // Two table lookups replace a division per byte. Each colour is burnt by its own
            // relief byte, and the fourth byte of dst is left alone.
            for (int x = 0; x < w; ++x, s += 4, e += 4, o += 4)
                for (int c = 0; c < 3; ++c) o[c] = burn[shifted[e[c]] * 256 + s[c]];
        }))
        return;

    // Only value[1] is set, the saturation slider; the colour slider has already done its work in
    // the burn step.
    s_FiltriParam saturation;
    saturation.value[1] = Slider(params, 1, -100, 100);
    // Runs in place on the burnt result, so it must come last.
    photo::RunInner(hueSaturation_, dst, dst, &saturation, r);
}

// ---- 754 ----------------------------------------------------------------------

CFilter_FotografiaAdRiparaScatto::CFilter_FotografiaAdRiparaScatto(CProgressBarFilter* progress,
                                                                   CFilterTemplate* edges)
    : CFilterTemplate(progress), edges_(edges) {
    SetVersion("01.00.00");
    option.id = 754;
    // Slider 0 goes to the edge filter, slider 1 is the reach of the tone window and slider 2 the
    // luma tolerance.
    AddSlider("__LIVELLO__", 0, 1, 100, 2);
    AddSlider("__DETTAGLIO__", 1, 1, 50, 2);
    AddSlider("__RAGGIO__", 2, 1, 100, 10);
}

void CFilter_FotografiaAdRiparaScatto::Apply(CSurfaceData*& src, CSurfaceData*& dst, s_FiltriParam* params,
                                             int* rect) {
    if (!colour::Runnable(src, dst, params, rect) || !edges_) return;
    const Rect r = colour::WorkRect(rect, src);
    if (r.Empty()) return;
    s_FiltriParam edgeBlock = photo::DirectionBlock(params);
    const auto edges = photo::RunIntoScratch(edges_, src, &edgeBlock, r, dst);
    if (!edges) return;

    // Both passes need the original pixels while dst is being overwritten, and the first also
    // reads neighbours, so they work from a copy.
    const auto copy = photo::Scratch(src);
    if (!copy || !copy->intensity || !copy->intensity->Create()) {
        dst->aborted = 1;
        return;
    }
    // The pixels must be in place before the luma plane is computed from them. The plane is filled
    // for the working rectangle only, which is enough because the tone windows are cut to it.
    copy->CopyPixels(src);
    copy->intensity->FromSurface(r.left, r.top, r.right, r.bottom);

    // The two passes share one bar of twice the height, one half each.
    if (progress) progress->SetProgress(0, 2 * r.Height());
    // After a cancel the edge pass must not run, since it would blend rows that were never
    // smoothed. ModePass has already marked dst aborted.
    if (!photo::ModePass(copy.get(), *copy->intensity, dst, r, progress, Slider(params, 1, 1, 50),
                         Slider(params, 2, 1, 100)))
        return;
    photo::EdgePass(copy.get(), edges.get(), dst, r, progress);
}

// The order of inner[] must match each constructor's parameters. They all have the same pointer
// type, so a swap would compile and run the wrong filter: edges come before the Gaussian for
// AdSkin, but the Gaussian before the emboss for AdTogliRughe.
void RegisterPortraitFilters(FilterFactories& f) {
    f.Add("CFilter_FotografiaAdSkin", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_FotografiaAdSkin>(m.progress, m.inner[0], m.inner[1]);
    });
    f.Add("CFilter_FotografiaAdSkinModel", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_FotografiaAdSkinModel>(m.progress, m.inner[0]);
    });
    f.Add("CFilter_FotografiaAdTogliRughe", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_FotografiaAdTogliRughe>(m.progress, m.inner[0], m.inner[1]);
    });
    f.Add("CFilter_FotografiaAdTratti", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_FotografiaAdTratti>(m.progress, m.inner[0], m.inner[1]);
    });
    f.Add("CFilter_FotografiaAdRiparaScatto", [](const FilterMaking& m) -> std::unique_ptr<CFilterTemplate> {
        return std::make_unique<CFilter_FotografiaAdRiparaScatto>(m.progress, m.inner[0]);
    });
}
