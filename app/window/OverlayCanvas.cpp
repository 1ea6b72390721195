// Main view: the overlay pen, pixel by pixel on the canvas bitmap.
#include "app/window/OverlayCanvas.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Shapes are drawn in two stages. A Trace follows the outline, applies the dot pattern and drops
// pixels outside the bitmap; Stroke then sorts the collected pixels, removes duplicates and passes
// the rest to Put. The pattern has to be settled in the first stage, because the sort loses the
// drawing order. Only the fill of FilledRectangle goes straight to Put.
bool Less(const s_Point<int>& a, const s_Point<int>& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

void Order(int& left, int& top, int& right, int& bottom) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
}

}  // namespace

void COverlayCanvas::Put(int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= b_.width || y >= b_.height) return;
    uint8_t* p = b_.Pixel(x, y);
    const uint8_t blue = static_cast<uint8_t>(colour >> 16), green = static_cast<uint8_t>(colour >> 8),
                  red = static_cast<uint8_t>(colour);
    // XOR leaves the alpha byte alone, so a second pass restores all four bytes, while copy makes
    // the pixel opaque. The colour 0xFF8000 splits into blue 255, green 128 and red 0.
    if (penMode == pmXor) {
        p[0] ^= blue;
        p[1] ^= green;
        p[2] ^= red;
    } else {
        p[0] = blue;
        p[1] = green;
        p[2] = red;
        p[3] = 255;
    }
}

void COverlayCanvas::Stroke(std::vector<s_Point<int>> pixels) {
    // std::unique drops only neighbouring duplicates, hence the sort first. A duplicate left in
    // would be XORed twice and vanish.
    std::sort(pixels.begin(), pixels.end(), Less);
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
    const uint32_t colour = static_cast<uint32_t>(penColor) & 0xFFFFFFu;
    for (const s_Point<int>& p : pixels) Put(p.x, p.y, colour);
}

// A dotted pen keeps the pixels with an even index. The index also advances for rejected pixels,
// so clipping does not shift the dots.
void COverlayCanvas::Trace::Add(int x, int y) {
    if ((canvas.penStyle != psDot || index % 2 == 0) && canvas.Inside(x, y)) pixels.push_back({x, y});
    ++index;
}

void COverlayCanvas::Trace::Run(int x, int y, int dx, int dy, int n) {
    if (n <= 0) return;
    const size_t base = index;
    // Only the part inside the bitmap is visited; the pattern goes on counting the rest.
    long long first = 0, last = n - 1;
    // Narrows first..last to the steps whose coordinate lies in 0 to size - 1. Starting at -3 with
    // step 1, size 5 and n 10 gives 3..7, the coordinates 0 to 4. A constant coordinate outside
    // the bitmap sets first to n, past last, so the loop does not run.
    const auto clip = [&](int at, int step, int size) {
        if (step == 0) {
            if (at < 0 || at >= size) first = n;
            return;
        }
        long long lo = step > 0 ? -static_cast<long long>(at) : at - static_cast<long long>(size) + 1;
        long long hi = step > 0 ? static_cast<long long>(size) - 1 - at : at;
        first = std::max(first, lo);
        last = std::min(last, hi);
    };
    clip(x, dx, canvas.b_.width);
    clip(y, dy, canvas.b_.height);
    for (long long i = first; i <= last; ++i) {
        index = base + static_cast<size_t>(i);
        Add(static_cast<int>(x + i * dx), static_cast<int>(y + i * dy));
    }
    // Counts all n pixels even when some were clipped, so the next side continues the pattern in
    // step.
    index = base + static_cast<size_t>(n);
}

// Bresenham's algorithm with an integer error term: a step moves x, y or both. From (0, 0) to (3,
// 1) it adds (0, 0), (1, 0) and (2, 1). Equal end points add nothing.
void COverlayCanvas::Trace::Walk(int x1, int y1, int x2, int y2) {
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    while (x != x2 || y != y2) {
        Add(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void COverlayCanvas::Rectangle(int left, int top, int right, int bottom) {
    Order(left, top, right, bottom);
    if (right <= left || bottom <= top) return;
    const int r = right - 1, b = bottom - 1;
    Trace t{*this, {}, 0};
    // Clockwise from the top-left corner, each corner once.
    t.Run(left, top, 1, 0, right - left);
    // A 4 by 3 rectangle gives runs of 4, 2, 3 and 1 pixels, ten in all. The guards on the last
    // two runs keep a rectangle one pixel high or wide from being traced back over itself.
    t.Run(r, top + 1, 0, 1, b - top);
    if (b > top) t.Run(r - 1, b, -1, 0, r - left);
    if (r > left) t.Run(left, b - 1, 0, -1, b - 1 - top);
    Stroke(std::move(t.pixels));
}

void COverlayCanvas::FilledRectangle(int left, int top, int right, int bottom, int32_t fill) {
    Order(left, top, right, bottom);
    // The fill must overwrite even with an XOR pen, so copy mode is forced and the pen's own mode
    // is put back before the outline goes over the filled edge.
    const int mode = penMode;
    penMode = pmCopy;
    const uint32_t colour = static_cast<uint32_t>(fill) & 0xFFFFFFu;
    for (int y = std::max(top, 0); y < std::min(bottom, b_.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, b_.width); ++x) Put(x, y, colour);
    penMode = mode;
    Rectangle(left, top, right, bottom);
}

void COverlayCanvas::Line(int x1, int y1, int x2, int y2) {
    Trace t{*this, {}, 0};
    t.Walk(x1, y1, x2, y2);
    Stroke(std::move(t.pixels));
}

void COverlayCanvas::Polyline(const std::vector<s_Point<int>>& points, bool closed) {
    // Sharing one Trace carries the dots across the joints and lets Stroke merge pixels where
    // segments cross. Each Walk omits its end point, which the next one starts on, so an open
    // polyline does not add its last point as an end.
    Trace t{*this, {}, 0};
    for (size_t i = 1; i < points.size(); ++i) t.Walk(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    if (closed && points.size() > 1) t.Walk(points.back().x, points.back().y, points[0].x, points[0].y);
    Stroke(std::move(t.pixels));
}

void COverlayCanvas::Ellipse(int left, int top, int right, int bottom) {
    Order(left, top, right, bottom);
    if (right <= left || bottom <= top) return;
    const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    const double cx = left + rx, cy = top + ry;
    const auto inside = [&](int x, int y) {
        if (x < left || x >= right || y < top || y >= bottom) return false;
        // Measures from the pixel's centre. In a 4 by 4 box the corner pixel gives 1.125 and is
        // out, its right neighbour 0.625 and is in.
        const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
        return u * u + v * v <= 1.0;
    };
    Trace t{*this, {}, 0};
    // An outline pixel is inside and has at least one of its four direct neighbours outside.
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (inside(x, y) && (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1)))
                t.Add(x, y);
    Stroke(std::move(t.pixels));
}
