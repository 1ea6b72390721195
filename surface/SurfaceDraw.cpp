/*
 * Draws dots, lines, outlines and fills straight into a layer's pixels, for 4-byte and 1-byte
 * surfaces. BeginDraw has to come first, since it chooses the surface and stores the size and
 * depth the other calls rely on. Lines, circles and ellipses are broken into points, and each
 * point is stamped as a square dot, plain or with its surroundings half mixed. The fills mark
 * their region in a byte map of 0 and 255, painting on the way if the opacity is above 0, and then
 * copy or merge that map into a 1-byte mask.
 */
#include "surface/SurfaceDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "surface/SurfaceUndoRedo.h"

namespace {

// A grey value is repeated in all four bytes, 0x80 becoming 0x80808080, so the same channel
// arithmetic serves both depths.
template <int BPP>
uint32_t Get(const CSurfaceData* s, int x, int y) {
    if constexpr (BPP == 4) {
        uint32_t v;
        std::memcpy(&v, s->PixelPtr(x, y), 4);
        return v;
    } else {
        return *s->PixelPtr8(x, y) * 0x01010101u;
    }
}

// The counterpart of Get: a 1-byte surface stores the red byte of the colour.
template <int BPP>
void Put(CSurfaceData* s, int x, int y, uint32_t c) {
    if constexpr (BPP == 4)
        std::memcpy(s->PixelPtr(x, y), &c, 4);
    else
        *s->PixelPtr8(x, y) = static_cast<uint8_t>(c >> 16);
}

uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFFu; }

// Each byte the average of the two values' bytes.
uint32_t AverageBytes(uint32_t a, uint32_t b) {
    // Halves are rounded down, so 255 and 0 give 127. The alpha byte is averaged as well.
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) out |= ((Channel(a, shift) + Channel(b, shift)) / 2) << shift;
    return out;
}

// Red, green and blue of the colour mixed over the pixel by opacity / 255; the pixel keeps its alpha.
uint32_t Blend(uint32_t colour, uint32_t pixel, int opacity) {
    // The opacity must lie in 0 ... 255, or the weights turn negative and spill into other
    // channels; the public fills limit it beforehand.
    uint32_t out = pixel & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((opacity * Channel(colour, shift) + (255 - opacity) * Channel(pixel, shift)) / 255) << shift;
    return out;
}

// Low and high limits of blue, green and red around a colour, clamped to 0 ... 255.
struct Range3 {
    int low[3], high[3];
    uint32_t span[3];
    Range3(uint32_t centre, int tolerance) {
        for (int c = 0; c < 3; ++c) {
            // 64 bits keep an extreme tolerance from overflowing the sum.
            const int64_t v = Channel(centre, 8 * c);
            low[c] = static_cast<int>(std::clamp<int64_t>(v - tolerance, 0, 255));
            high[c] = static_cast<int>(std::clamp<int64_t>(v + tolerance, 0, 255));
            // An empty range (negative tolerance) takes nothing.
            span[c] = high[c] >= low[c] ? static_cast<uint32_t>(high[c] - low[c]) : 0;
            // 256 lies above any channel value, so the subtraction in Holds wraps to a huge number
            // and the test fails.
            if (high[c] < low[c]) low[c] = 256;
        }
    }
    bool Holds(uint32_t px) const {
        // One unsigned comparison checks both ends. With low 90 and span 20, a value of 80 wraps
        // far above 20 and fails, and 111 gives 21 and fails too. Alpha is not compared.
        return (Channel(px, 0) - static_cast<uint32_t>(low[0])) <= span[0] &&
               (Channel(px, 8) - static_cast<uint32_t>(low[1])) <= span[1] &&
               (Channel(px, 16) - static_cast<uint32_t>(low[2])) <= span[2];
    }
};

bool Fits(int64_t v) { return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max(); }

// Truncation toward zero of a value that may be out of range or not a number.
bool Truncate(double v, int64_t& out) {
    // The limit lies below the int64 maximum, since converting a larger double would be undefined.
    // On failure out keeps its old value, which the ellipse tracer relies on.
    if (!std::isfinite(v) || std::fabs(v) > 4e18) return false;
    out = static_cast<int64_t>(v);
    return true;
}

// Radii beyond this draw nothing, so that a stray value cannot keep the tracer busy.
constexpr int64_t kMaxRadius = int64_t{1} << 24;

}  // namespace

// In mode 1 drawing goes into a copy in a new history entry, otherwise into the current pixels.
// Without a surface the size is 0 and work_ is null, which the drawing calls test before they
// touch pixels.
void CSurfaceDraw::BeginDraw(int mode) {
    CSurfaceData* current = *history_->Current();
    reference_ = current;
    work_ = current;
    // A failed copy leaves the new entry empty; the history then falls back to the last good state.
    if (current && mode == 1) work_ = history_->NewEntryCopy(current);
    width_ = work_ ? work_->GetWidth() : 0;
    height_ = work_ ? work_->GetHeight() : 0;
    depth_ = work_ ? work_->GetBytesPerPixel() : 4;
}

void CSurfaceDraw::EndDraw() {
    // Undoes the drawing by copying the reference back. It has no effect when drawing went
    // straight into the current pixels.
    if (work_ && reference_ && work_ != reference_) work_->CopyPixels(reference_);
}

// These four accessors check nothing: BeginDraw must have found a surface, the depth must match
// the name and the point must lie inside.
void CSurfaceDraw::PutPixel32(int x, int y, uint32_t colour) { Put<4>(work_, x, y, colour); }
uint32_t CSurfaceDraw::GetPixel32(int x, int y) const { return Get<4>(work_, x, y); }
void CSurfaceDraw::PutPixel8(int x, int y, uint32_t colour) { Put<1>(work_, x, y, colour); }
uint32_t CSurfaceDraw::GetPixel8(int x, int y) const { return Get<1>(work_, x, y); }

// Fills a square around the point, clipped to the surface. Size 3 at x = 10 covers 9 to 11 and
// size 4 covers 8 to 11; size 0 or less draws nothing. If the centre is outside, the whole dot is
// dropped, even where its square would reach in.
template <int BPP>
void CSurfaceDraw::Dot(int x, int y, int size, uint32_t colour) {
    if (!IsInside(x, y)) return;
    const int64_t half = size / 2;
    const int64_t x0 = std::max<int64_t>(x - half, 0), x1 = std::min<int64_t>(x - half + size, width_);
    const int64_t y0 = std::max<int64_t>(y - half, 0), y1 = std::min<int64_t>(y - half + size, height_);
    for (int64_t py = y0; py < y1; ++py)
        for (int64_t px = x0; px < x1; ++px) Put<BPP>(work_, static_cast<int>(px), static_cast<int>(py), colour);
}

// Draws the same square as Dot, but mixes the colour half and half into the eight neighbours of
// each of its pixels, which leaves a soft rim.
template <int BPP>
void CSurfaceDraw::NeighbourDot(int x, int y, int size, uint32_t colour) {
    if (!IsInside(x, y)) return;
    static constexpr int kAround[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    const int64_t half = size / 2;
    const int64_t x0 = std::max<int64_t>(x - half, 0), x1 = std::min<int64_t>(x - half + size, width_);
    const int64_t y0 = std::max<int64_t>(y - half, 0), y1 = std::min<int64_t>(y - half + size, height_);
    for (int64_t py = y0; py < y1; ++py)
        for (int64_t px = x0; px < x1; ++px) {
            const int cx = static_cast<int>(px), cy = static_cast<int>(py);
            for (const auto& d : kAround) {
                const int nx = cx + d[0], ny = cy + d[1];
                // A rim pixel is averaged once for each square pixel it touches, up to three times
                // along a side: from 0 toward 255 it goes 127, 191, 223. Pixels of the square
                // already set do not change, as averaging a colour with itself gives the same
                // colour.
                if (IsInside(nx, ny)) Put<BPP>(work_, nx, ny, AverageBytes(Get<BPP>(work_, nx, ny), colour));
            }
            Put<BPP>(work_, cx, cy, colour);
        }
}

void CSurfaceDraw::StampDot(int x, int y, int size, uint32_t colour) {
    if (!work_) return;
    if (depth_ == 4)
        Dot<4>(x, y, size, colour);
    else
        Dot<1>(x, y, size, colour);
}

void CSurfaceDraw::StampNeighbours(int x, int y, int size, uint32_t colour) {
    if (!work_) return;
    if (depth_ == 4)
        NeighbourDot<4>(x, y, size, colour);
    else
        NeighbourDot<1>(x, y, size, colour);
}

void CSurfaceDraw::DrawDot(int x, int y, int size, uint32_t colour) { StampDot(x, y, size, colour); }
void CSurfaceDraw::DotNeighbours(int x, int y, int size, uint32_t colour) { StampNeighbours(x, y, size, colour); }

// Walks the segment one pixel at a time along its longer axis and hands each point to stamp. Both
// end points are included.
template <class Stamp>
void CSurfaceDraw::Line(int x0, int y0, int x1, int y1, Stamp stamp) {
    if (!work_) return;
    const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
    const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    // The slopes below divide by n, so a segment of no length is handled as a single point first.
    if (n == 0) {
        stamp(x0, y0);
        return;
    }
    const float xs = static_cast<float>(dx) / static_cast<float>(n);
    const float ys = static_cast<float>(dy) / static_cast<float>(n);
    // Only steps whose point can lie inside are walked; the others stamp nothing.
    int64_t lo = 0, hi = n;
    // Narrows the walk to the steps inside one axis, with two steps of slack. From origin -100
    // with step 1 and width 50 the bounds are 99 and 150, so steps 97 to 152 remain, cut to n. The
    // dot size can be ignored because dots centred outside are dropped anyway.
    auto limit = [&](float step, int origin, int extent) {
        if (step == 0) {
            // An axis that does not move stays outside if it starts outside; -1 ends the walk
            // before it begins.
            if (origin < 0 || origin >= extent) hi = -1;
            return;
        }
        long double a = (-1.0L - origin) / step, b = (static_cast<long double>(extent) - origin) / step;
        if (a > b) std::swap(a, b);
        lo = std::max<int64_t>(lo, static_cast<int64_t>(std::max<long double>(a - 2, -1)));
        hi = std::min<int64_t>(hi, static_cast<int64_t>(std::min<long double>(b + 2, static_cast<long double>(n))));
    };
    limit(xs, x0, width_);
    limit(ys, y0, height_);
    for (int64_t i = std::max<int64_t>(lo, 0); i <= hi; ++i) {
        // The product is formed in long double because a float cannot hold long pixel distances
        // exactly.
        const auto px = static_cast<int64_t>(static_cast<long double>(i) * xs + x0);
        const auto py = static_cast<int64_t>(static_cast<long double>(i) * ys + y0);
        if (Fits(px) && Fits(py)) stamp(static_cast<int>(px), static_cast<int>(py));
    }
}

void CSurfaceDraw::DrawLine(int x0, int y0, int x1, int y1, int size, uint32_t colour) {
    Line(x0, y0, x1, y1, [&](int x, int y) { StampDot(x, y, size, colour); });
}

void CSurfaceDraw::LineNeighbours(int x0, int y0, int x1, int y1, int size, uint32_t colour) {
    Line(x0, y0, x1, y1, [&](int x, int y) { StampNeighbours(x, y, size, colour); });
}

// The corners belong to two sides and are stamped twice, which does not show with an opaque dot.
void CSurfaceDraw::DrawRectangle(int x0, int y0, int x1, int y1, int size, uint32_t colour, int) {
    DrawLine(x0, y0, x1, y0, size, colour);
    DrawLine(x1, y0, x1, y1, size, colour);
    DrawLine(x0, y1, x1, y1, size, colour);
    DrawLine(x0, y0, x0, y1, size, colour);
}

// Here the second stamp at a corner averages the rim there again, so it comes out closer to the
// colour.
void CSurfaceDraw::RectangleNeighbours(int x0, int y0, int x1, int y1, int size, uint32_t colour, int) {
    LineNeighbours(x0, y0, x1, y0, size, colour);
    LineNeighbours(x1, y0, x1, y1, size, colour);
    LineNeighbours(x0, y1, x1, y1, size, colour);
    LineNeighbours(x0, y0, x0, y1, size, colour);
}

// Computes one eighth of the circle in integers and mirrors each point into the other seven parts.
// A negative radius draws nothing, and a radius of 0 gives the centre point.
template <class Stamp>
void CSurfaceDraw::Circle(int cx, int cy, int radius, Stamp stamp) {
    if (!work_ || !IsInside(cx, cy)) return;
    // Every point of a larger circle lies farther from the centre than any pixel.
    if (int64_t{radius} > int64_t{width_} + height_ + 2) return;
    // d decides whether the next column keeps its row or moves inward. For radius 3 it starts at
    // -3 and the points are (0, 3), (1, 3) and (2, 2); then r falls below i and the loop ends.
    int64_t r = radius, i = 0, d = 3 - 2 * r;
    auto at = [&](int64_t x, int64_t y) {
        if (Fits(x) && Fits(y)) stamp(static_cast<int>(x), static_cast<int>(y));
    };
    while (r >= i) {
        at(cx + i, cy + r);
        at(cx - i, cy + r);
        at(cx + i, cy - r);
        at(cx - i, cy - r);
        at(cx + r, cy + i);
        at(cx - r, cy + i);
        at(cx + r, cy - i);
        at(cx - r, cy - i);
        if (d < 0) {
            d += 4 * i + 6;
        } else {
            d += 4 * (i - r) + 10;
            --r;
        }
        ++i;
    }
}

void CSurfaceDraw::DrawCircle(int cx, int cy, int radius, int size, uint32_t colour) {
    Circle(cx, cy, radius, [&](int x, int y) { StampDot(x, y, size, colour); });
}

void CSurfaceDraw::CircleNeighbours(int cx, int cy, int radius, int size, uint32_t colour) {
    Circle(cx, cy, radius, [&](int x, int y) { StampNeighbours(x, y, size, colour); });
}

// Traces the outline as one closed path of five arcs, beginning at (0, ry). It runs through
// negative x, negative y and positive x and back to the start. The sign of a radius is ignored,
// and unlike a circle the centre may lie outside the surface.
void CSurfaceDraw::DrawEllipse(int cx, int cy, int rx, int ry, int size, uint32_t colour) {
    if (!work_) return;
    const int64_t ax = std::llabs(int64_t{rx}), ay = std::llabs(int64_t{ry});
    if (ax > kMaxRadius || ay > kMaxRadius) return;
    auto dot = [&](int64_t x, int64_t y) {
        if (Fits(cx + x) && Fits(cy + y)) StampDot(static_cast<int>(cx + x), static_cast<int>(cy + y), size, colour);
    };
    // A radius of 0 would divide by zero in the slopes: the ellipse is its single point.
    if (ax == 0 || ay == 0) {
        dot(0, 0);
        return;
    }
    const double rxd = static_cast<double>(ax), ryd = static_cast<double>(ay);
    // l is the squared ratio of the radii. It turns a quotient of coordinates into the slope that
    // decides which axis is stepped.
    const double g = ryd * ryd, h = rxd * rxd, l = g / h;
    int64_t x = 0, y = ay;
    double m = 0, r = 0, v = 0;
    // Each arc ends where its slope passes 1; a radius reached exactly gives an infinite slope.
    while (m <= 1) {
        // Flat parts step x and solve for y, so no column is left out. With radii 4 and 2 this arc
        // draws (0, 2), (-1, 2), (-2, 2) and (-3, 1). It stops at (-4, 0), where the slope is
        // infinite, and the next arc draws that point first.
        dot(x, y);
        --x;
        v = ryd * std::sqrt(1 - x * x / h);
        m = -x * l / v;
        if (!Truncate(v + 0.5, y)) break;
    }
    r = 0;
    // Steep parts step y and solve for x. The slope r is negative while y is above 0 and grows as
    // y falls, so this arc runs down the whole side before it passes 1.
    while (r < 1) {
        dot(x, y);
        --y;
        v = -rxd * std::sqrt(1 - y * y / g);
        r = y / v / l;
        // Negative results are rounded by subtracting 0.5, since the conversion truncates toward
        // zero. A step past the radius gives a root that is not a number; Truncate then fails and
        // ends the arc.
        if (!Truncate(v - 0.5, x)) break;
    }
    m = 0;
    while (m <= 1) {
        dot(x, y);
        ++x;
        v = -ryd * std::sqrt(1 - x * x / h);
        m = -x * l / v;
        if (!Truncate(v - 0.5, y)) break;
    }
    r = 0;
    while (r <= 1) {
        dot(x, y);
        ++y;
        v = rxd * std::sqrt(1 - y * y / g);
        r = y / v / l;
        if (!Truncate(v + 0.5, x)) break;
    }
    // Closes the gap between the last arc and the start. It stops before x = 0 because that point
    // was the first one drawn.
    while (x > 0) {
        dot(x, y);
        --x;
        if (!Truncate(ryd * std::sqrt(1 - x * x / h) + 0.5, y)) break;
    }
}

// Paints the connected region around (x, y) whose colours lie within the tolerance of the start
// pixel, and marks it with 255 in visited. The map must be zeroed and cover the whole surface. The
// start must be inside.
template <int BPP>
void CSurfaceDraw::Flood(int x, int y, uint32_t colour, int opacity, int tolerance, uint8_t* visited) {
    // The range is taken before any painting, because the start pixel itself is about to change.
    const Range3 range(Get<BPP>(work_, x, y), tolerance);
    const size_t w = static_cast<size_t>(width_);
    // One row at a time: its pixels and its part of the visited map.
    struct Row {
        uint8_t* px;
        uint8_t* seen;
    };
    auto row = [&](int ry) { return Row{work_->RowPtr(ry), visited + static_cast<size_t>(ry) * w}; };
    auto load = [](const Row& r, int px) {
        if constexpr (BPP == 4) {
            uint32_t v;
            std::memcpy(&v, r.px + 4 * static_cast<ptrdiff_t>(px), 4);
            return v;
        } else {
            return r.px[px] * 0x01010101u;
        }
    };
    // The visited test matters even when the colour matches: freshly painted pixels may still lie
    // in the range and would otherwise be filled again without end.
    auto open = [&](const Row& r, int px) { return !r.seen[px] && range.Holds(load(r, px)); };
    auto fill = [&](const Row& r, int px) {
        r.seen[px] = 255;
        uint32_t c = colour;
        // The pixel is already marked here, so opacity 0 gathers a region without changing the
        // picture.
        if (opacity == 0) return;
        if (opacity != 255) c = Blend(colour, load(r, px), opacity);
        if constexpr (BPP == 4)
            std::memcpy(r.px + 4 * static_cast<ptrdiff_t>(px), &c, 4);
        else
            r.px[px] = static_cast<uint8_t>(c >> 16);
    };
    // Runs of a row are filled at once; the 4-connected region is the same as
    // a point-by-point search gives, and each pixel is painted once.
    std::vector<std::pair<int, int>> stack;
    stack.emplace_back(x, y);
    bool seed = true;
    while (!stack.empty()) {
        auto [sx, sy] = stack.back();
        stack.pop_back();
        const Row cur = row(sy);
        if (cur.seen[sx]) continue;
        // The start pixel skips the colour test, so it is filled even when a negative tolerance
        // leaves the range empty.
        if (!seed && !open(cur, sx)) continue;
        seed = false;
        int lx = sx, rx = sx;
        while (lx > 0 && open(cur, lx - 1)) --lx;
        while (rx + 1 < width_ && open(cur, rx + 1)) ++rx;
        for (int i = lx; i <= rx; ++i) fill(cur, i);
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= height_) continue;
            const Row next = row(ny);
            // One entry per open run is enough, since the run is widened both ways when it is
            // taken up. Below a filled run of 3 to 9, open pixels 4, 5 and 8 add entries for 4 and
            // 8.
            for (int i = lx; i <= rx; ++i) {
                if (!open(next, i)) continue;
                stack.emplace_back(i, ny);
                while (i + 1 <= rx && open(next, i + 1)) ++i;
            }
        }
    }
}

// Marks and paints matching pixels anywhere on the surface, connected or not. Each pixel is read
// and written once, so painted colours cannot be matched again.
template <int BPP>
void CSurfaceDraw::Range(uint32_t colour, uint32_t paint, int tolerance, int opacity, uint8_t* region) {
    const Range3 range(colour, tolerance);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const uint32_t px = Get<BPP>(work_, x, y);
            if (!range.Holds(px)) continue;
            region[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = 255;
            if (opacity == 255)
                Put<BPP>(work_, x, y, paint);
            else if (opacity > 0)
                Put<BPP>(work_, x, y, Blend(paint, px, opacity));
        }
}

// Replaces the mask values in the area that surface and mask share and leaves the rest of a larger
// mask alone. A missing mask or one of another depth is ignored.
void CSurfaceDraw::CopyRegion(const uint8_t* region, CSurfaceData** mask) const {
    if (!mask || !*mask || (*mask)->GetBytesPerPixel() != 1) return;
    CSurfaceData* m = *mask;
    const int w = std::min(width_, m->GetWidth()), h = std::min(height_, m->GetHeight());
    for (int y = 0; y < h; ++y)
        std::memcpy(m->RowPtr(y), region + static_cast<size_t>(y) * static_cast<size_t>(width_), static_cast<size_t>(w));
}

// Merges instead of replacing. A mask value of 100 becomes 255 where the region is added and 0
// where it is subtracted; outside the region it stays 100.
void CSurfaceDraw::CombineMask(const uint8_t* region, CSurfaceData** mask, int subtract) const {
    if (!mask || !*mask || (*mask)->GetBytesPerPixel() != 1) return;
    CSurfaceData* m = *mask;
    const int w = std::min(width_, m->GetWidth()), h = std::min(height_, m->GetHeight());
    for (int y = 0; y < h; ++y) {
        uint8_t* row = m->RowPtr(y);
        const uint8_t* r = region + static_cast<size_t>(y) * static_cast<size_t>(width_);
        if (subtract)
            for (int x = 0; x < w; ++x) row[x] = static_cast<uint8_t>(row[x] & ~r[x]);
        else
            for (int x = 0; x < w; ++x) row[x] = static_cast<uint8_t>(row[x] | r[x]);
    }
}

void CSurfaceDraw::FloodFill(int x, int y, uint32_t colour, int tolerance, int opacity, CSurfaceData** regionMask) {
    if (!work_ || !IsInside(x, y)) return;
    std::vector<uint8_t> visited(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    // Blend needs weights from 0 to 255, so the limit has to come before the fill.
    opacity = std::clamp(opacity, 0, 255);
    if (depth_ == 4)
        Flood<4>(x, y, colour, opacity, tolerance, visited.data());
    else
        Flood<1>(x, y, colour, opacity, tolerance, visited.data());
    // The map doubles as the result: what the fill visited is exactly the region it took.
    CopyRegion(visited.data(), regionMask);
}

void CSurfaceDraw::SelectColourRange(uint32_t colour, uint32_t paint, int tolerance, int opacity,
                                     CSurfaceData** regionMask) {
    if (!work_) return;
    std::vector<uint8_t> region(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    opacity = std::clamp(opacity, 0, 255);
    if (depth_ == 4)
        Range<4>(colour, paint, tolerance, opacity, region.data());
    else
        Range<1>(colour, paint, tolerance, opacity, region.data());
    CopyRegion(region.data(), regionMask);
}

// Uses the flood fill with opacity 0 as a selection tool: the layer keeps its pixels, the colour
// has no effect, and only the mask changes.
void CSurfaceDraw::FillToMask(int x, int y, uint32_t colour, int tolerance, CSurfaceData** mask, int subtract,
                              int /*variant*/) {
    if (!work_ || !IsInside(x, y)) return;
    std::vector<uint8_t> region(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    if (depth_ == 4)
        Flood<4>(x, y, colour, 0, tolerance, region.data());
    else
        Flood<1>(x, y, colour, 0, tolerance, region.data());
    CombineMask(region.data(), mask, subtract);
}

// Selects over the whole layer and merges into the mask. The opacity passed on is 0, so paint has
// no effect on the pixels.
void CSurfaceDraw::SelectByColour(uint32_t colour, uint32_t paint, int tolerance, CSurfaceData** mask, int subtract,
                                  int /*variant*/) {
    if (!work_) return;
    std::vector<uint8_t> region(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    if (depth_ == 4)
        Range<4>(colour, paint, tolerance, 0, region.data());
    else
        Range<1>(colour, paint, tolerance, 0, region.data());
    CombineMask(region.data(), mask, subtract);
}
