/*
 * Strokes each shape's segments into a layer and, if the pass asks for it, floods the shape from
 * its centre. Coordinates go through toPixel_ before they reach the drawing or the curve, and a
 * caller's own segment handler gets the first say on each segment.
 */
#include "layers/generated/OutlinePainter.h"

#include <cstring>

#include "imaging/core/BezierCurve.h"
#include "surface/SurfaceDraw.h"

namespace outline {

uint32_t Packed(const uint8_t* bgra) {
    uint32_t v;
    std::memcpy(&v, bgra, 4);
    return v;
}

void CPainter::Run(const cList<s_Shape*>& shapes, const Pass& pass) {
    for (const s_Shape* c : shapes) {
        if (!c || !c->lines) continue;
        for (const s_BezierLines* seg : *c->lines)
            if (seg) Segment(*seg, pass);
        // The fill comes after the whole outline, which has to be in place to bound it.
        if (pass.fill) {
            const s_Point<int> seed = toPixel_(c->centre);
            draw_.FloodFill(seed.x, seed.y, pass.colour, 0, 255, nullptr);
        }
    }
}

void CPainter::Segment(const s_BezierLines& seg, const Pass& pass) {
    // An empty handler counts as false, so the painter then draws every segment itself.
    if (own_ && own_(seg, pass)) return;
    const auto& p = seg.points;
    if (seg.type == 1) {
        Bezier(seg, pass);
    } else if (p[0] && p[1]) {
        const s_Point<int> a = toPixel_(*p[0]), b = toPixel_(*p[1]);
        draw_.DrawLine(a.x, a.y, b.x, b.y, pass.size, pass.colour);
    }
}

// Control points p0, p1, p2 and, when present, p3 and p4; sampled at t = 0,
// 0.01, ... while t <= 1 (100 samples), joined in order, and the last sample
// joined to the last control point.
void CPainter::Bezier(const s_BezierLines& seg, const Pass& pass) {
    const auto& p = seg.points;
    if (!curve_ || !p[0] || !p[1] || !p[2]) return;
    // One curve object serves all segments, so the previous one's points must go first.
    curve_->Clear();
    s_Point<int> last{};
    for (size_t k = 0; k < 5; ++k)
        if (p[k]) {
            last = toPixel_(*p[k]);
            curve_->AddPoint(last.x, last.y);
        }
    // The first sample is joined to itself, which puts a dot at the start.
    s_Point<int> previous = curve_->PointAt(0.0);
    for (double t = 0.0; t <= 1.0; t += 0.01) {
        const s_Point<int> s = curve_->PointAt(t);
        draw_.DrawLine(previous.x, previous.y, s.x, s.y, pass.size, pass.colour);
        previous = s;
    }
    draw_.DrawLine(previous.x, previous.y, last.x, last.y, pass.size, pass.colour);
}

}  // namespace outline
