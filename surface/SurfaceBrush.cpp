/*
 * Stamps a grey tip along line segments onto a layer, mixing in a colour, an alpha value or the
 * pixels of another surface. BuildTip has to run before BeginPaint, which reads the edge and area
 * options to choose the stamp functions and to fill the coverage map. A stroke call packs its
 * arguments into a Paint, Stroke turns the segment into stamp points, and the chosen function runs
 * the shared Stamp loop with its own mixing rule. The coverage map lasts through all segments of
 * one painting, and the first segment fixes the start colour and the connected area for the rest.
 */
#include "surface/SurfaceBrush.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <new>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "surface/SurfaceUndoRedo.h"

namespace {

// The 64-bit argument leaves room for sums and products before the limit is applied: 300 becomes
// 255 and -20 becomes 0.
uint8_t Clamp8(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

// Colour channel of 0xAARRGGBB: 0 blue, 1 green, 2 red, 3 alpha.
int ChannelOf(uint32_t c, int i) { return static_cast<int>((c >> (8 * i)) & 0xFFu); }

// B, G, R, A of a pixel of a 4-byte or 1-byte surface (grey is opaque).
void ReadPixel(const CSurfaceData* s, int x, int y, uint8_t out[4]) {
    if (s->GetBytesPerPixel() == 4) {
        std::memcpy(out, s->PixelPtr(x, y), 4);
    } else {
        out[0] = out[1] = out[2] = *s->PixelPtr8(x, y);
        out[3] = 255;
    }
}

// A value beyond 16 bits stops at the nearest limit instead of wrapping, so column 40000 becomes
// 32767 and not -25536.
int16_t Narrow16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

}  // namespace

// Neither pointer is owned. The history must outlive the brush's paintings, because BeginPaint
// dereferences it without a check.
CSurfaceBrush::CSurfaceBrush(CSurfaceUndoRedo* history, CSurface** maskLink) : history_(history), maskLink_(maskLink) {}

CSurfaceBrush::~CSurfaceBrush() = default;

void CSurfaceBrush::ResetShape() {
    if (!coverage_.buffer) return;
    // 12 bytes are 2 x (2 + 4), the size rule of BeginPaint, so a layer that really is 2 x 2 can
    // keep using this map. For other sizes the comparison in BeginPaint fails and a new map is
    // made.
    coverage_.buffer.reset(new uint8_t[12]());
    coverage_.width = coverage_.height = 2;
    coverage_.count = 4;
}

// Fills two tips from one image: tip_ is what gets stamped, tipCopy_ keeps the plain grey for the
// previews. A missing image gives a 0 x 0 tip, which Stroke refuses. The alpha of a 4-byte image
// plays no part in the grey.
void CSurfaceBrush::BuildTip(CSurfaceData** tip, int strength, int interpolation, int edgeDetection, int flag1,
                             int flag2, int areaDetection, int lockAlpha, int tolerance) {
    const CSurfaceData* src = tip ? *tip : nullptr;
    const int w = src ? src->GetWidth() : 0, h = src ? src->GetHeight() : 0;
    for (s_BrushSetting* s : {&tip_, &tipCopy_}) {
        s->buffer.reset(new uint8_t[static_cast<size_t>(w + 2) * static_cast<size_t>(h)]());
        s->width = w;
        s->height = h;
        s->count = w * h;
        // The stored value counts from 0 again: an argument of -50 is stored as 50, and 200 stops
        // at 255.
        s->strength = static_cast<int16_t>(std::clamp(int64_t{strength} + 100, int64_t{0}, int64_t{255}));
        s->edgeDetection = edgeDetection;
        s->flag1 = flag1;
        s->flag2 = flag2;
        s->areaDetection = areaDetection;
        s->lockAlpha = lockAlpha;
        s->tolerance = static_cast<int16_t>(tolerance);
        const int32_t rect[6] = {0, 0, w, h, w, h};
        // Both rectangles start as the whole tip. Stroke narrows stamped while it drags strips and
        // then restores it; full keeps giving the true tip size.
        std::copy(rect, rect + 6, s->stamped);
        std::copy(rect, rect + 6, s->full);
    }
    tip_.interpolation = interpolation;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = tip_.buffer.get() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x) {
            if (src->GetBytesPerPixel() == 4) {
                const uint8_t* p = src->PixelPtr(x, y);
                row[x] = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
            } else {
                row[x] = *src->PixelPtr8(x, y);
            }
        }
    }
    // The copy has to be taken before the strength is applied below, or the previews would change
    // with the strength setting.
    std::memcpy(tipCopy_.buffer.get(), tip_.buffer.get(), static_cast<size_t>(w) * static_cast<size_t>(h));
    if (strength != 0) {
        uint8_t* v = tip_.buffer.get();
        // With strength -50 a tip value of 200 becomes -100 + 200 = 100; with strength 50 it
        // becomes 300 and is cut to 255.
        for (int i = 0; i < w * h; ++i) v[i] = Clamp8(int64_t{strength} * v[i] / 100 + v[i]);
    }
}

namespace {

// Puts the image into the slot (deleting what it held): a 1 x 1 surface for an
// empty tip, else w x h made by draw from the tip bytes.
template <class Draw>
void PutTipImage(CSurfaceData** slot, const CSurfaceBrush::s_BrushSetting& tip, Draw draw) {
    if (!slot) return;
    const int w = tip.width, h = tip.height;
    CSurfaceData* out;
    if (w < 1 || h < 1 || !tip.buffer) {
        out = new CSurfaceData(1, 1, 4);
    } else {
        out = new CSurfaceData(w, h, 4);
        draw(out, [&](int x, int y) { return tip.buffer[static_cast<size_t>(y) * static_cast<size_t>(w) + x]; });
    }
    // The old surface goes only after its replacement is complete. The slot's holder owns the new
    // one from here.
    delete *slot;
    *slot = out;
}

}  // namespace

void CSurfaceBrush::MakeTipA(CSurfaceData** slot) const {
    PutTipImage(slot, tipCopy_, [](CSurfaceData* out, auto v) {
        for (int y = 0; y < out->GetHeight(); ++y)
            for (int x = 0; x < out->GetWidth(); ++x) {
                uint8_t* p = out->PixelPtr(x, y);
                p[0] = p[1] = p[2] = v(x, y);
                p[3] = 0;
            }
    });
}

void CSurfaceBrush::MakeTipB(CSurfaceData** slot) const {
    PutTipImage(slot, tipCopy_, [](CSurfaceData* out, auto v) {
        const int w = out->GetWidth(), h = out->GetHeight();
        out->Fill(255, 255, 255, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (v(x, y) <= 63) continue;
                const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                // The border test comes first so that the neighbour reads after it cannot leave
                // the tip. A tip pixel on the image edge therefore counts as outline without a
                // look at its neighbours.
                if (border || v(x - 1, y) < 65 || v(x + 1, y) < 65 || v(x, y - 1) < 65 || v(x, y + 1) < 65)
                    std::memset(out->PixelPtr(x, y), 0, 4);
            }
    });
}

// Sets up everything a stroke relies on: the surfaces, the opacity ramp, the coverage map and the
// stamp functions. In mode 1 later stamps still mix from the untouched reference; in other modes
// reference and work are the same pixels, so a stronger stamp mixes over what earlier ones left.
void CSurfaceBrush::BeginPaint(int mode, float opacity, float increment, int /*flag*/) {
    CSurfaceData* current = *history_->Current();
    reference_ = work_ = current;
    target_ = current;
    targetX_ = targetY_ = 0;
    tip_.firstStamp = 1;
    // Stamp converts the opacity to int, which is undefined for a value that is not a number, so
    // such input becomes 0 here.
    opacity_ = std::isfinite(opacity) ? opacity : 0;
    increment_ = std::isfinite(increment) ? increment : 0;
    // Without pixels work_ is null as well, and that makes Stroke and EndPaint do nothing.
    if (!current) return;
    if (mode == 1) {
        // A failed copy leaves the new entry empty; the history then falls back to the last good state.
        work_ = history_->NewEntryCopy(current);
        if (!work_) return;
    }
    const int w = current->GetWidth(), h = current->GetHeight();
    const size_t area = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (!coverage_.buffer || coverage_.width != w || coverage_.height != h) {
        coverage_.buffer.reset(new uint8_t[static_cast<size_t>(w) * (static_cast<size_t>(h) + 4)]());
        coverage_.width = w;
        coverage_.height = h;
        coverage_.count = w * h;
    }
    // With area detection the whole map starts closed at 255, and DetectArea later opens the
    // connected pixels by writing 0. Without it the map starts at 0, open everywhere.
    std::memset(coverage_.buffer.get(), tip_.areaDetection ? 255 : 0, area);
    work_->tracker->Reset();

    const bool edge = tipCopy_.edgeDetection != 0;
    if (work_->GetBytesPerPixel() == 4) {
        alphaStamp_ = edge ? &CSurfaceBrush::AlphaStampEdge : &CSurfaceBrush::AlphaStamp;
        colourStamp_ = edge ? &CSurfaceBrush::ColourStampEdge : &CSurfaceBrush::ColourStamp;
        surfaceStamp_ = edge ? &CSurfaceBrush::SurfaceStampEdge : &CSurfaceBrush::SurfaceStamp;
        cloneStamp_ = edge ? &CSurfaceBrush::CloneStampEdge : &CSurfaceBrush::CloneStamp;
    } else {
        // A null stamp function makes Stroke return at once, so a 1-byte layer accepts colour
        // strokes only. Its one colour stamp does not test the edge range.
        alphaStamp_ = surfaceStamp_ = cloneStamp_ = nullptr;
        colourStamp_ = &CSurfaceBrush::ColourStamp8;
    }
}

void CSurfaceBrush::EndPaint() {
    // Copying the reference over the work pixels undoes all strokes at once. When both are the
    // same surface there is no untouched copy to take the pixels from, so nothing happens.
    if (work_ && reference_ && work_ != reference_) work_->CopyPixels(reference_);
}

// Belongs between BeginPaint, which sets the target back to the current pixels, and the first
// segment, where DetectArea reads it. Only the pointer is kept, so the surface must live until
// then.
void CSurfaceBrush::SetTarget(CSurfaceData** slot, int dx, int dy) {
    if (slot && *slot) {
        target_ = *slot;
        targetX_ = dx;
        targetY_ = dy;
    } else {
        target_ = reference_;
        targetX_ = targetY_ = 0;
    }
}

void CSurfaceBrush::StrokeSegment(int alpha, int x0, int y0, int x1, int y1, int spacing) {
    Paint p{Kind::Alpha};
    p.alpha = std::clamp(alpha, 0, 255);
    Stroke(p, x0, y0, x1, y1, spacing);
}

void CSurfaceBrush::StrokeSegmentB(uint32_t colour, int x0, int y0, int x1, int y1, int spacing) {
    Paint p{Kind::Colour};
    p.colour = colour;
    Stroke(p, x0, y0, x1, y1, spacing);
}

void CSurfaceBrush::StrokeSegmentOnto(CSurfaceData** source, int x0, int y0, int x1, int y1, int spacing) {
    // The source rules read three colour bytes per pixel, so a 1-byte source has to be turned away
    // before it reaches them.
    if (!source || !*source || (*source)->GetBytesPerPixel() != 4) return;
    Paint p{Kind::Surface};
    p.source = *source;
    Stroke(p, x0, y0, x1, y1, spacing);
}

void CSurfaceBrush::StrokeClone(CSurfaceData** source, int x0, int y0, int x1, int y1, int spacing, int dx, int dy) {
    if (!source || !*source || (*source)->GetBytesPerPixel() != 4) return;
    Paint p{Kind::Clone};
    p.source = *source;
    p.dx = dx;
    p.dy = dy;
    Stroke(p, x0, y0, x1, y1, spacing);
}

void CSurfaceBrush::StartStroke(int x0, int y0) {
    // The flag is cleared before the position test, so a start point outside the surface is not
    // tried again by later segments. With area detection the map then stays closed for the whole
    // painting.
    tip_.firstStamp = 0;
    if (!reference_->IsInside(x0, y0)) return;
    ReadPixel(reference_, x0, y0, tip_.seed);
    for (int c = 0; c < 3; ++c) {
        // A seed value of 10 with tolerance 20 gives the range 0 to 30. The limits are kept in
        // tip_ and used by the edge stamps of all later segments.
        tip_.low[c] = Clamp8(int64_t{tip_.seed[c]} - tip_.tolerance);
        tip_.high[c] = Clamp8(int64_t{tip_.seed[c]} + tip_.tolerance);
    }
    if (tip_.areaDetection) DetectArea(x0, y0, tip_.tolerance);
}

// Moves the opacity on by a number of stamps, capped at 255. From 250 with increment 3 it goes to
// 253, then to 255, and the next round returns early, so a large count of skipped stamps costs
// little.
void CSurfaceBrush::Raise(int64_t times) {
    for (; times > 0; --times) {
        float next = opacity_ + increment_;
        if (next > 255) next = 255;
        if (next == opacity_) return;  // settled: further raises change nothing
        opacity_ = next;
    }
}

// Turns one segment into stamp positions and calls the stamp function chosen in BeginPaint for
// each one that may touch the surface. The opacity ramp carries on from the previous segment.
void CSurfaceBrush::Stroke(const Paint& paint, int x0, int y0, int x1, int y1, int spacing) {
    if (!work_ || !tip_.buffer || tip_.width < 1 || tip_.height < 1) return;
    const StampFn fn = paint.kind == Kind::Alpha    ? alphaStamp_
                       : paint.kind == Kind::Colour ? colourStamp_
                       : paint.kind == Kind::Surface ? surfaceStamp_
                                                     : cloneStamp_;
    if (!fn) return;
    if (tip_.firstStamp) StartStroke(x0, y0);

    const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
    const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    // The longer axis moves one pixel per step. From (0, 0) to (10, 5) n is 10 and the steps are 1
    // and 0.5, so step 3 lands on (3, 1) after truncation.
    const float sx = n > 0 ? static_cast<float>(dx) / static_cast<float>(n) : 0.f;
    const float sy = n > 0 ? static_cast<float>(dy) / static_cast<float>(n) : 0.f;
    auto point = [&](int64_t i, int& px, int& py) {
        const long double fx = x0 + static_cast<long double>(i) * sx, fy = y0 + static_cast<long double>(i) * sy;
        // A position outside the int range would make the conversion undefined, hence the limit
        // first.
        px = static_cast<int>(std::clamp<long double>(fx, INT32_MIN, INT32_MAX));
        py = static_cast<int>(std::clamp<long double>(fy, INT32_MIN, INT32_MAX));
    };
    // Steps whose stamp cannot touch the surface are only counted.
    const int W = coverage_.width, H = coverage_.height, tw = tip_.full[4], th = tip_.full[5];
    long double lo = 0, hi = static_cast<long double>(n);
    auto limit = [&](float step, int origin, int extent, int tipSize) {
        // Solves for the steps at which the tip can overlap this axis, with some slack for
        // rounding. With origin -50, step 1, extent 100 and tip size 10, a0 is 38 and b0 is 162,
        // so steps 36 to 164 remain, cut to n.
        const long double a0 = -static_cast<long double>(tipSize) - 2 - origin;
        const long double b0 = static_cast<long double>(extent) + tipSize + 2 - origin;
        if (step == 0) {
            // Without movement on this axis the distance stays the same, so either all steps
            // qualify or none does; -1 marks none.
            if (a0 > 0 || b0 < 0) hi = -1;
            return;
        }
        long double a = a0 / step, b = b0 / step;
        if (a > b) std::swap(a, b);
        lo = std::max(lo, a - 2);
        hi = std::min(hi, b + 2);
    };
    limit(sx, x0, W, tw);
    limit(sy, y0, H, th);

    const int32_t full[6] = {tip_.full[0], tip_.full[1], tip_.full[2], tip_.full[3], tip_.full[4], tip_.full[5]};
    auto setRect = [&](int l, int t, int r, int b) {
        tip_.stamped[0] = l;
        tip_.stamped[1] = t;
        tip_.stamped[2] = r;
        tip_.stamped[3] = b;
        tip_.stamped[4] = r - l;
        tip_.stamped[5] = b - t;
    };
    auto stampFull = [&](int px, int py) {
        setRect(0, 0, tw, th);
        (this->*fn)(paint, px, py);
    };

    // Stamps at i = 0, s, 2s, ... <= n; the opacity rises after each, also
    // after those that are only counted.
    auto walk = [&](int64_t step, auto&& body) {
        // Both ends count: a length of 10 with step 4 gives stamps at 0, 4 and 8, which is 10 / 4
        // + 1 = 3.
        const int64_t stamps = n / step + 1;
        int64_t first = 0, last = -1;
        if (hi >= 0 && hi >= lo) {
            first = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(std::max(lo, 0.0L) / step)));
            last = std::min<int64_t>(stamps - 1, static_cast<int64_t>(std::floor(hi / step)));
        }
        if (last < first) {
            Raise(stamps);
            return;
        }
        // The raises before, during and after the loop add up to the number of stamps. The opacity
        // at a given point thus does not depend on how much of the line lies outside the surface.
        Raise(first);
        for (int64_t k = first; k <= last; ++k) {
            int px, py;
            point(k * step, px, py);
            body(px, py);
            Raise(1);
        }
        Raise(stamps - 1 - last);
    };
    if (tip_.interpolation && tw >= 8) {
        // Large tips are dragged by their two central columns and rows.
        const int cw = tw / 2, ch = th / 2;
        // Whole tips are stamped at the two ends only. On the way a 100 x 100 tip costs 400 pixels
        // per step instead of 10000. The spacing is not used here, since gaps between the thin
        // strips would show.
        stampFull(x0, y0);
        walk(1, [&](int px, int py) {
            setRect(cw - 1, 0, cw + 1, th);
            (this->*fn)(paint, px, py);
            // The limits keep the strip inside a tip that is a single row high, where ch is 0.
            setRect(0, std::max(ch - 1, 0), tw, std::min(ch + 1, th));
            (this->*fn)(paint, px, py);
        });
        stampFull(x1, y1);
    } else {
        // A spacing of 0 would divide by zero in walk and is taken as 1. The sign of a negative
        // spacing is dropped.
        walk(spacing == 0 ? 1 : std::llabs(int64_t{spacing}), stampFull);
    }
    std::copy(full, full + 6, tip_.stamped);
}

// Centres the tip on (x, y) and answers in r which tip columns and rows fall on the surface, right
// and bottom exclusive. A tip 10 wide at x = 2 starts at -3, so r begins at column 3, which lands
// on surface column 0. False means nothing is left to stamp, and r may then be unset.
bool CSurfaceBrush::ClipTip(int x, int y, int& x0, int& y0, int r[4]) const {
    const int64_t w = tip_.full[4], h = tip_.full[5];
    const int64_t left = int64_t{x} - w / 2, top = int64_t{y} - h / 2;
    const int64_t W = coverage_.width, H = coverage_.height;
    if (left >= W || top >= H || left + w <= 0 || top + h <= 0) return false;
    x0 = static_cast<int>(left);
    y0 = static_cast<int>(top);
    // The stamped part of the tip, clipped to the surface.
    r[0] = static_cast<int>(std::max<int64_t>(tip_.stamped[0], -left));
    r[1] = static_cast<int>(std::max<int64_t>(tip_.stamped[1], -top));
    r[2] = static_cast<int>(std::min<int64_t>(tip_.stamped[2], W - left));
    r[3] = static_cast<int>(std::min<int64_t>(tip_.stamped[3], H - top));
    return r[2] > r[0] && r[3] > r[1];
}

bool CSurfaceBrush::InRange(const uint8_t* px) const {
    for (int c = 0; c < 3; ++c)
        if (px[c] < tip_.low[c] || px[c] > tip_.high[c]) return false;
    return true;
}

// The common part of every stamp: each tip pixel t of the clipped rectangle
// gives g = t x opacity / 255; where the coverage is below g the rule paints
// the pixel and answers the new coverage. Edge stamps close pixels outside the
// seed colour range (coverage 255).
template <bool Edge, class Rule>
void CSurfaceBrush::Stamp(int x, int y, Rule rule, bool lockAlpha) {
    int x0, y0, r[4];
    if (!ClipTip(x, y, x0, y0, r)) return;
    // The fraction of the opacity is dropped, so a slow ramp takes effect in whole steps.
    const int strength = static_cast<int>(opacity_);
    const size_t W = static_cast<size_t>(coverage_.width);
    const int tw = tip_.width;
    const bool four = work_->GetBytesPerPixel() == 4;
    for (int ty = r[1]; ty < r[3]; ++ty) {
        const int py = y0 + ty;
        // The tracker is told the first and last column of the row before the pixels are tested,
        // so the range may include pixels that stay unchanged.
        work_->tracker->Include(Narrow16(py), Narrow16(int64_t{x0} + r[0]), Narrow16(int64_t{x0} + r[2] - 1));
        const uint8_t* tipRow = tip_.buffer.get() + static_cast<size_t>(ty) * static_cast<size_t>(tw);
        uint8_t* cov = coverage_.buffer.get() + static_cast<size_t>(py) * W;
        for (int tx = r[0]; tx < r[2]; ++tx) {
            const int px = x0 + tx;
            const int t = tipRow[tx];
            // A tip value of 200 at opacity 128 gives 25600 / 255 = 100.
            const int g = t * strength / 255;
            // Equal coverage is skipped too, which also means that tip pixels of value 0 paint
            // nothing.
            if (cov[px] >= g) continue;
            uint8_t* k = four ? work_->PixelPtr(px, py) : work_->PixelPtr8(px, py);
            const uint8_t* ref = four ? reference_->PixelPtr(px, py) : reference_->PixelPtr8(px, py);
            // The test reads the reference, not the work pixel, so in mode 1 paint already laid
            // down cannot move a pixel into or out of the range.
            if (Edge && !InRange(ref)) {
                cov[px] = 255;
                continue;
            }
            const int c = rule(k, ref, px, py, t, g);
            // A negative answer means that the rule painted nothing, and the pixel stays open for
            // later stamps.
            if (c >= 0) cov[px] = static_cast<uint8_t>(c);
        }
        // The colour and source rules may raise the alpha, so the span gets its reference alpha
        // back after each row. This needs a separate work copy: in a shared surface the old alpha
        // is already overwritten.
        if (lockAlpha && work_ != reference_ && four)
            for (int tx = r[0]; tx < r[2]; ++tx) {
                const int px = x0 + tx;
                work_->PixelPtr(px, py)[3] = reference_->PixelPtr(px, py)[3];
            }
    }
}

namespace {

// g x (to - from) / 255 + from, truncated toward zero.
uint8_t Toward(int from, int to, int g) { return Clamp8(g * (to - from) / 255 + from); }

}  // namespace

// Moves the alpha from its reference value toward the requested one. From 255 toward 0 with g =
// 100 it becomes 155. The alpha lock is left out because alpha is what is being painted.
void CSurfaceBrush::AlphaStamp(const Paint& p, int x, int y) {
    Stamp<false>(
        x, y,
        [&](uint8_t* k, const uint8_t* r, int, int, int, int g) {
            k[3] = Toward(r[3], p.alpha, g);
            return g;
        },
        false);
}

// Sets the alpha to the share g of the requested value without reading the reference alpha: 255
// with g = 100 gives 100.
void CSurfaceBrush::AlphaStampEdge(const Paint& p, int x, int y) {
    Stamp<true>(
        x, y,
        [&](uint8_t* k, const uint8_t*, int, int, int, int g) {
            k[3] = Clamp8(g * p.alpha / 255);
            return g;
        },
        false);
}

namespace {

// The alpha is raised to at least g, so that paint on a transparent pixel becomes visible, and it
// is not lowered where the pixel is already more opaque.
auto ColourRule(uint32_t colour) {
    return [colour](uint8_t* k, const uint8_t* r, int, int, int, int g) {
        for (int c = 0; c < 3; ++c) k[c] = Toward(r[c], ChannelOf(colour, c), g);
        k[3] = static_cast<uint8_t>(std::max<int>(k[3], g));
        return g;
    };
}

// Surface and clone rules read the source at an offset and skip what lies
// outside it: a row whose first source pixel is outside, and the rest of a row
// past the source's last column.
template <bool Clone>
auto SourceRule(const CSurfaceData* s, int dx, int dy) {
    return [s, dx, dy](uint8_t* k, const uint8_t* r, int x, int y, int t, int g) {
        // The sum is made in 64 bits, because a large clone offset could overflow an int and wrap
        // into the source.
        const int64_t sx = int64_t{x} + dx, sy = int64_t{y} + dy;
        if (sx < 0 || sy < 0 || sx >= s->GetWidth() || sy >= s->GetHeight()) return -1;
        const uint8_t* src = s->PixelPtr(static_cast<int>(sx), static_cast<int>(sy));
        // The two forms round differently. From 200 to 100 with g = 100, Toward truncates the
        // change to -39 and gives 161, while the clone form truncates the whole sum and gives 160.
        for (int c = 0; c < 3; ++c)
            k[c] = Clone ? static_cast<uint8_t>(((255 - g) * r[c] + g * src[c]) / 255) : Toward(r[c], src[c], g);
        k[3] = static_cast<uint8_t>(std::max<int>(k[3], g));
        // The coverage becomes the tip value, not g. A pixel with t = 200 painted at opacity 128
        // is recorded as 200, so the same tip value at a higher opacity, up to 255, does not paint
        // it again.
        return t;
    };
}

}  // namespace

void CSurfaceBrush::ColourStamp(const Paint& p, int x, int y) {
    Stamp<false>(x, y, ColourRule(p.colour), tip_.lockAlpha != 0);
}

void CSurfaceBrush::ColourStampEdge(const Paint& p, int x, int y) {
    Stamp<true>(x, y, ColourRule(p.colour), tip_.lockAlpha != 0);
}

void CSurfaceBrush::ColourStamp8(const Paint& p, int x, int y) {
    // The weights add up to 256, so the shift by 8 brings white back to exactly 255; pure red
    // gives 19635 >> 8 = 76.
    const int luma = (77 * ChannelOf(p.colour, 2) + 150 * ChannelOf(p.colour, 1) + 29 * ChannelOf(p.colour, 0)) >> 8;
    Stamp<false>(
        x, y,
        [luma](uint8_t* k, const uint8_t* r, int, int, int, int g) {
            *k = Toward(*r, luma, g);
            return g;
        },
        false);
}

void CSurfaceBrush::SurfaceStamp(const Paint& p, int x, int y) {
    Stamp<false>(x, y, SourceRule<false>(p.source, 0, 0), tip_.lockAlpha != 0);
}

void CSurfaceBrush::SurfaceStampEdge(const Paint& p, int x, int y) {
    Stamp<true>(x, y, SourceRule<false>(p.source, 0, 0), tip_.lockAlpha != 0);
}

// The alpha lock setting of the tip does not apply to cloning.
void CSurfaceBrush::CloneStamp(const Paint& p, int x, int y) {
    Stamp<false>(x, y, SourceRule<true>(p.source, p.dx, p.dy), false);
}

void CSurfaceBrush::CloneStampEdge(const Paint& p, int x, int y) {
    Stamp<true>(x, y, SourceRule<true>(p.source, p.dx, p.dy), false);
}

// Opens the coverage map for the pixels connected to the start point through left, right, upper
// and lower neighbours of similar colour. It expects the closed map from BeginPaint and a start
// inside the surface, which StartStroke has checked. If the target does not cover the start, the
// map stays closed.
void CSurfaceBrush::DetectArea(int x, int y, int tolerance) {
    const CSurfaceData* t = target_;
    const int W = coverage_.width, H = coverage_.height;
    auto targetPixel = [&](int px, int py, uint8_t out[4]) {
        const int64_t tx = int64_t{px} - targetX_, ty = int64_t{py} - targetY_;
        // Places that the target does not cover act as a wall for the search.
        if (tx < 0 || ty < 0 || tx >= t->GetWidth() || ty >= t->GetHeight()) return false;
        ReadPixel(t, static_cast<int>(tx), static_cast<int>(ty), out);
        // The colour is scaled by its alpha, so fully transparent pixels compare as equal whatever
        // colour they hold; 200 at alpha 128 counts as 100.
        for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(out[3] * out[c] / 255);
        return true;
    };
    uint8_t seed[4];
    if (!t || !targetPixel(x, y, seed)) return;
    uint8_t low[4], high[4];
    for (int c = 0; c < 4; ++c) {
        low[c] = Clamp8(int64_t{seed[c]} - tolerance);
        high[c] = Clamp8(int64_t{seed[c]} + tolerance);
    }
    uint8_t* cov = coverage_.buffer.get();
    std::vector<uint8_t> visited(static_cast<size_t>(W) * static_cast<size_t>(H));
    std::deque<std::pair<int, int>> queue{{x, y}};
    cov[static_cast<size_t>(y) * W + x] = 0;
    while (!queue.empty()) {
        auto [px, py] = queue.front();
        queue.pop_front();
        for (auto [ddx, ddy] : {std::pair{-1, 0}, {0, -1}, {1, 0}, {0, 1}}) {
            const int nx = px + ddx, ny = py + ddy;
            if (nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
            const size_t at = static_cast<size_t>(ny) * W + static_cast<size_t>(nx);
            uint8_t v[4];
            if (visited[at] || !targetPixel(nx, ny, v)) continue;
            bool in = true;
            // Unlike the edge range, this comparison includes the alpha as a fourth channel.
            for (int c = 0; c < 4 && in; ++c) in = v[c] >= low[c] && v[c] <= high[c];
            if (!in) continue;
            cov[at] = 0;
            // Marking at the moment of queueing keeps a pixel from being queued again by its other
            // neighbours.
            visited[at] = 1;
            queue.emplace_back(nx, ny);
        }
    }
}
