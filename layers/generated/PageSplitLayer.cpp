/*
 * Draws the gutter of a page split as two black lines parallel to each split line, one on either
 * side. GutterOffset turns the line's direction into a single offset, and DrawPageSplitRecord adds
 * it for one black line and subtracts it for the other. Preview lines come last, over the gutters.
 */
#include "layers/generated/PageSplitLayer.h"

#include <cmath>

#include "layers/generated/GeneratedDraw.h"

using generated::Moved;

namespace {

int64_t Truncated(long double v) {
    // A cast outside the 64-bit range is undefined, so large values saturate. The negated test
    // also catches a NaN.
    if (!(v > -4e18L)) return v > 0 ? INT64_MAX : INT64_MIN;
    if (v >= 4e18L) return INT64_MAX;
    return static_cast<int64_t>(v);
}

}  // namespace

s_Point<int> GutterOffset(const s_Line2D<int>& l, int distance) {
    // Widened before subtracting so that far-apart ends do not overflow. These differences serve
    // the length alone, so their sign is irrelevant.
    const double dx = static_cast<double>(int64_t{l.x1} - l.x2), dy = static_cast<double>(int64_t{l.y1} - l.y2);
    if (dx == 0 && dy == 0) return {};
    const double k = 1.0 / std::sqrt(dx * dx + dy * dy);
    const double ux = (static_cast<double>(int64_t{l.x2} - l.x1)) * k;
    const double uy = (static_cast<double>(int64_t{l.y2} - l.y1)) * k;
    const double theta = 90 * 0.017453292519943295;
    const double nx = ux * std::cos(theta) - uy * std::sin(theta);
    const double ny = ux * std::sin(theta) + uy * std::cos(theta);
    // For (0, 0) to (100, 0) at distance 10 the unit direction (1, 0) turns into (0, 1), giving
    // the offset (0, 10).
    const int64_t h = Truncated(static_cast<long double>(nx) * distance);
    const int64_t v = Truncated(static_cast<long double>(ny) * distance);
    return {Moved(0, h), Moved(0, v)};
}

void DrawPageSplitRecord(s_MireloDividiFoglio& record, bool editing, CSurface& surface) {
    CSurfaceDraw* d = generated::BeginGenerated(surface);
    // Leaving here also keeps the preview lines allocated.
    if (!d) return;
    for (const s_Line2D<int>* l : *record.lines) {
        if (!l) continue;
        if (editing) d->DrawLine(l->x1, l->y1, l->x2, l->y2, 1, generated::kRed);
        if (l->x1 == l->x2 && l->y1 == l->y2) continue;
        const s_Point<int> o = GutterOffset(*l, record.distance);
        d->DrawLine(Moved(l->x1, o.x), Moved(l->y1, o.y), Moved(l->x2, o.x), Moved(l->y2, o.y), record.lineWidth,
                    generated::kBlack);
        // Negated as 64-bit because the smallest int has no positive counterpart.
        d->DrawLine(Moved(l->x1, -int64_t{o.x}), Moved(l->y1, -int64_t{o.y}), Moved(l->x2, -int64_t{o.x}),
                    Moved(l->y2, -int64_t{o.y}), record.lineWidth, generated::kBlack);
    }
    if (!editing)
        for (auto& slot : record.preview) slot.reset();
    for (const auto& p : record.preview)
        if (p) d->DrawLine(p->x1, p->y1, p->x2, p->y2, 1, generated::kBlue);
    d->EndDraw();
}
