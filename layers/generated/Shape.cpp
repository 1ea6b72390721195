/*
 * Paints a shape record by clearing the layer and sending its outline through outline::CPainter
 * twice, first for the fill and then for the border. Both passes share two callbacks: ShapeToPixel
 * places box points on the layer, and DrawRound takes over circles and ellipses. Everything is
 * computed in extended precision and passes through ToInt before it reaches the drawing calls.
 */
#include "layers/generated/Shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "imaging/core/SurfaceData.h"
#include "layers/generated/OutlinePainter.h"
#include "surface/Surface.h"
#include "surface/SurfaceDraw.h"

namespace {

// Cut toward zero and held inside the 32-bit range; not a number gives 0.
int ToInt(long double v) {
    // Tested first because clamp would hand a NaN on to the integer cast, which is undefined for
    // it.
    if (std::isnan(v)) return 0;
    constexpr long double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(v), lo, hi));
}

// Circles (type 2) and ellipses (type 3), sized by the radius point times the scale.
bool DrawRound(const s_MireloForme& shape, CSurfaceDraw& draw, const s_BezierLines& seg, const outline::Pass& pass) {
    if (seg.type != 2 && seg.type != 3) return false;
    const auto& p = seg.points;
    // A round segment counts as handled even when a point is absent and nothing is drawn.
    if (!p[0] || !p[1]) return true;
    const s_Point<int> c = ShapeToPixel(shape, *p[0]);
    const long double rx = static_cast<long double>(p[1]->x) * shape.scaleX;
    const long double ry = static_cast<long double>(p[1]->y) * shape.scaleY;
    // A circle stays round under unequal scales by taking the smaller radius: (100, 100) at scales
    // 1 and 0.5 gives 50.
    if (seg.type == 2) draw.DrawCircle(c.x, c.y, ToInt(std::min(rx, ry)), pass.size, pass.colour);
    else draw.DrawEllipse(c.x, c.y, ToInt(rx), ToInt(ry), pass.size, pass.colour);
    return true;
}

}  // namespace

s_Point<int> ShapeToPixel(const s_MireloForme& shape, const s_Point<int>& point) {
    return {ToInt(static_cast<long double>(point.x) * shape.scaleX + shape.position.x),
            ToInt(static_cast<long double>(point.y) * shape.scaleY + shape.position.y)};
}

void DrawShapeRecord(const s_MireloForme& shape, CSurface& surface) {
    CSurfaceData* pixels = surface.GetData();
    if (!pixels || pixels->GetBytesPerPixel() != 4) return;
    const uint8_t* fill = shape.fillColour;
    // 255 - x differs from x for every byte, so the cleared ground differs from the fill colour in
    // each channel.
    pixels->Fill(static_cast<uint8_t>(255 - fill[2]), static_cast<uint8_t>(255 - fill[1]),
                 static_cast<uint8_t>(255 - fill[0]), 0);
    if (!shape.shapes || shape.shapes->IsEmpty()) return;
    const s_Shape* first = shape.shapes->First();
    if (!first || !first->lines || first->lines->IsEmpty()) return;
    CSurfaceDraw* draw = surface.GetDraw();
    if (!draw) return;
    draw->BeginDraw(0);
    outline::CPainter painter(
        *draw, pixels->curve.get(), [&](const s_Point<int>& p) { return ShapeToPixel(shape, p); },
        [&](const s_BezierLines& seg, const outline::Pass& pass) { return DrawRound(shape, *draw, seg, pass); });
    painter.Run(*shape.shapes, {outline::Packed(shape.fillColour), 1, true});
    // Runs after the fill so that the border lies on top of it.
    painter.Run(*shape.shapes, {outline::Packed(shape.borderColour), shape.borderWidth, false});
    draw->EndDraw();
}
