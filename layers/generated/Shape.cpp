#include "layers/generated/Shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"
#include "surface/SurfaceDraw.h"

namespace {

uint32_t Packed(const uint8_t* bgra) {
    uint32_t v;
    std::memcpy(&v, bgra, 4);
    return v;
}

// Cut toward zero and held inside the 32-bit range; not a number gives 0.
int ToInt(long double v) {
    if (std::isnan(v)) return 0;
    constexpr long double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(v), lo, hi));
}

// One pass over the curves: the colour and dot size, and whether each curve is flood filled.
struct Pass {
    uint32_t colour;
    int size;
    bool fill;
};

class ShapePainter {
public:
    ShapePainter(const s_MireloForme& shape, CSurfaceDraw& draw, cBezierCurva* curve)
        : shape_(shape), draw_(draw), curve_(curve) {}

    void Run(const Pass& pass) {
        for (const s_Shape* c : *shape_.shapes) {
            if (!c || !c->lines) continue;
            for (const s_BezierLines* seg : *c->lines)
                if (seg) Segment(*seg, pass);
            if (pass.fill) {
                const s_Point<int> seed = Pixel(c->centre);
                draw_.FloodFill(seed.x, seed.y, pass.colour, 0, 255, nullptr);
            }
        }
    }

private:
    s_Point<int> Pixel(const s_Point<int>& p) const { return ShapeToPixel(shape_, p); }

    void Segment(const s_BezierLines& seg, const Pass& pass) {
        const auto& p = seg.points;
        switch (seg.type) {
        case 1: Bezier(seg, pass); return;
        case 2:
            if (p[0] && p[1]) {
                const s_Point<int> c = Pixel(*p[0]);
                const long double rx = static_cast<long double>(p[1]->x) * shape_.scaleX;
                const long double ry = static_cast<long double>(p[1]->y) * shape_.scaleY;
                draw_.DrawCircle(c.x, c.y, ToInt(std::min(rx, ry)), pass.size, pass.colour);
            }
            return;
        case 3:
            if (p[0] && p[1]) {
                const s_Point<int> c = Pixel(*p[0]);
                draw_.DrawEllipse(c.x, c.y, ToInt(static_cast<long double>(p[1]->x) * shape_.scaleX),
                                  ToInt(static_cast<long double>(p[1]->y) * shape_.scaleY), pass.size, pass.colour);
            }
            return;
        default:
            if (p[0] && p[1]) {
                const s_Point<int> a = Pixel(*p[0]), b = Pixel(*p[1]);
                draw_.DrawLine(a.x, a.y, b.x, b.y, pass.size, pass.colour);
            }
            return;
        }
    }

    // Control points p0, p1, p2 and, when present, p3 and p4; sampled at t = 0,
    // 0.01, ... while t <= 1 (100 samples), joined in order, and the last sample
    // joined to the last control point.
    void Bezier(const s_BezierLines& seg, const Pass& pass) {
        const auto& p = seg.points;
        if (!curve_ || !p[0] || !p[1] || !p[2]) return;
        curve_->Clear();
        s_Point<int> last{};
        for (size_t k = 0; k < 5; ++k)
            if (p[k]) {
                last = Pixel(*p[k]);
                curve_->AddPoint(last.x, last.y);
            }
        s_Point<int> previous = curve_->PointAt(0.0);
        for (double t = 0.0; t <= 1.0; t += 0.01) {
            const s_Point<int> s = curve_->PointAt(t);
            draw_.DrawLine(previous.x, previous.y, s.x, s.y, pass.size, pass.colour);
            previous = s;
        }
        draw_.DrawLine(previous.x, previous.y, last.x, last.y, pass.size, pass.colour);
    }

    const s_MireloForme& shape_;
    CSurfaceDraw& draw_;
    cBezierCurva* curve_;
};

}  // namespace

s_Point<int> ShapeToPixel(const s_MireloForme& shape, const s_Point<int>& point) {
    return {ToInt(static_cast<long double>(point.x) * shape.scaleX + shape.position.x),
            ToInt(static_cast<long double>(point.y) * shape.scaleY + shape.position.y)};
}

void DrawShapeRecord(const s_MireloForme& shape, CSurface& surface) {
    CSurfaceData* pixels = surface.GetData();
    if (!pixels || pixels->GetBytesPerPixel() != 4) return;
    const uint8_t* fill = shape.fillColour;
    pixels->Fill(static_cast<uint8_t>(255 - fill[2]), static_cast<uint8_t>(255 - fill[1]),
                 static_cast<uint8_t>(255 - fill[0]), 0);
    if (!shape.shapes || shape.shapes->IsEmpty()) return;
    const s_Shape* first = shape.shapes->First();
    if (!first || !first->lines || first->lines->IsEmpty()) return;
    CSurfaceDraw* draw = surface.GetDraw();
    if (!draw) return;
    draw->BeginDraw(0);
    ShapePainter painter(shape, *draw, pixels->curve.get());
    painter.Run({Packed(shape.fillColour), 1, true});
    painter.Run({Packed(shape.borderColour), shape.borderWidth, false});
    draw->EndDraw();
}
