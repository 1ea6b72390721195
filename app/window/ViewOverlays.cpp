// Main view: what the current tool shows over the composite (preview and layer
// rectangles, the cut rectangle, the clone source, the object frames with their
// handles, the editable points and the gradient stops).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/window/MainWindow.h"
#include "app/window/OverlayCanvas.h"
#include "imaging/core/SurfaceData.h"
#include "layers/generated/GradientRecord.h"
#include "surface/Surface.h"

namespace {

// Colours hold red in the lowest byte, green in the next and blue in the third, so 0x00FFFF is red
// plus green. PaintGradientStops packs its fill in the same order.
constexpr int32_t kRed = 0x0000FF, kYellow = 0x00FFFF, kBlack = 0, kGrey = 0x808080;
// Canvas pixels, not scaled by the zoom, so handles keep their size on screen at every zoom.
constexpr int kHalfHandle = 5;
constexpr int kRotateReach = 30;

// Cut toward zero; a geometry far off the canvas (a damaged file's) stays far off, in range.
int Cut(long double v) {
    // Both bounds are about 4.2 million, so later sums and differences of two results still fit an
    // int.
    constexpr long double kFar = 1 << 22;
    // NaN compares false with both bounds, so clamp would let it through, and converting it to int
    // is undefined.
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, -kFar, kFar));
}

// Document pixels to canvas pixels, as the view shows them.
struct ViewMap {
    long double zoom;
    int left, top;
    // The scroll offset comes off before the cut, so only one rounding happens: x 101 at zoom 0.5
    // with left 10 gives 40.5, drawn at 40.
    int X(long double x) const { return Cut(x * zoom - left); }
    int Y(long double y) const { return Cut(y * zoom - top); }
    // A length takes no scroll offset. It is cut on its own, so X(x) + Size(w) can fall a pixel
    // short of X(x + w): at zoom 0.5 and left 0, X(1) + Size(1) is 0 but X(2) is 1.
    int Size(int size) const { return Cut(size * zoom); }
};

// The halved difference is cut toward zero, so an odd distance rounds toward a: from 0 to 5 gives
// 2, from 5 to 0 gives 3. Swapping the arguments can move a handle by one pixel.
s_Point<int> Mid(s_Point<int> a, s_Point<int> b) { return {a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2}; }

// The offset (dx, dy) turned by the angle, each coordinate cut toward zero.
s_Point<int> Turned(int dx, int dy, double c, double s) {
    // With y growing downward, a positive angle turns clockwise on screen: (0, -30) at 90 degrees
    // becomes (30, 0).
    return {Cut(dx * c - dy * s), Cut(dx * s + dy * c)};
}

}  // namespace

// Works in two stages. The first switch draws the plain outlines and returns; the second serves
// the tools with handles or points, fetching their geometry from the engine through Send and
// passing it to PaintObjectFrame or PaintPoints. A null answer draws nothing.
void TfrmMain::PaintOverlays() {
    Bitmap32& bitmap = imgMain->bitmap;
    // Without a document the engine answers every query with its busy cell.
    if (!engine_ || !engine_->HasDocument() || bitmap.width <= 0 || bitmap.height <= 0) return;
    s_MireloLayer* layer = engine_->GetCurrentLayer();
    const ViewMap v{zoom, visibleRect.left, visibleRect.top};
    COverlayCanvas canvas(bitmap);
    // Sets colour, style and mode together, so an outline of the first switch depends on nothing
    // set earlier on the canvas.
    const auto pen = [&canvas](int32_t colour, int style) {
        canvas.penColor = colour;
        canvas.penStyle = style;
        canvas.penMode = COverlayCanvas::pmCopy;
    };
    switch (toolId) {
        case ToolNone:
        case ToolPreviewPos:
            // The answer is read as an int array: position in cells 0 and 1, size in cells 4 and
            // 5.
            if (const auto* p = static_cast<const int*>(Send(0x20001, "commandGetPreviewPos"))) {
                pen(kRed, COverlayCanvas::psSolid);
                const int l = v.X(p[0]), t = v.Y(p[1]);
                canvas.Rectangle(l, t, l + v.Size(p[4]), t + v.Size(p[5]));
            }
            return;
        case ToolPanLayer:
            if (layer && layer->surface && layer->surface->GetData()) {
                const CSurfaceData* data = layer->surface->GetData();
                pen(kYellow, COverlayCanvas::psSolid);
                const int l = v.X(layer->position.x), t = v.Y(layer->position.y);
                canvas.Rectangle(l, t, l + v.Size(data->GetWidth()), t + v.Size(data->GetHeight()));
            }
            return;
        case ToolCutLayer:
        case ToolCutImage:
            pen(kBlack, COverlayCanvas::psDot);
            canvas.Rectangle(v.X(cutRect.left), v.Y(cutRect.top), v.X(cutRect.right), v.Y(cutRect.bottom));
            return;
        case ToolClone:
        case ToolCloneLines: {
            pen(kYellow, COverlayCanvas::psSolid);
            // Kept unrounded here; the cut comes in the helper below, after the offset is added.
            // With 2.5 and -4 that gives -1, where cutting first would give -2.
            const long double sx = cloneSource.x * v.zoom - v.left, sy = cloneSource.y * v.zoom - v.top;
            const auto at = [](long double c, int offset) { return Cut(c + offset); };
            canvas.Rectangle(at(sx, -4), at(sy, -4), at(sx, 5), at(sy, 5));
            canvas.Line(at(sx, 0), at(sy, -7), at(sx, 0), at(sy, 8));
            canvas.Line(at(sx, -7), at(sy, 0), at(sx, 8), at(sy, 0));
            return;
        }
        default: break;
    }
    // Of the ids outside this range, only the two gradient stop tools draw anything.
    if (toolId < 701 || toolId > 713) {
        if (toolId == ToolGradientStops || toolId == ToolGradientStopsRemove) PaintGradientStops(canvas);
        return;
    }
    // Only the colour is set here, because PaintObjectFrame and PaintPoints choose style and mode
    // themselves but leave the colour to the caller.
    canvas.penColor = kGrey;
    const int kind = layer ? layer->kind : -1;
    switch (toolId) {
        case ToolVanishMove:
        case ToolVanishDelete:
            // The points need no offset or scale of their own; PaintPoints still adds the position
            // of the current layer.
            if (auto* points = static_cast<cList<s_Point<int>*>*>(Send(0x1703, "commandPuntoFuga_GetPoints")))
                PaintPoints(canvas, points, 0, 0, 1.0f, 1.0f);
            break;
        case ToolGoldenFrame:
            // Asked of another kind of layer, the engine would insert a golden layer.
            if (kind == kLayerProporzioniDivine)
                if (auto* f = static_cast<const s_Rect6*>(Send(0x1607, "commandProporzioniDivine_GetRect")))
                    PaintObjectFrame(canvas, f, nullptr, nullptr, 0, COverlayCanvas::psSolid);
            break;
        case ToolTextFrame:
            if (auto* f = static_cast<const s_Rect6*>(Send(0x110016, "commandText_GetRect")))
                PaintObjectFrame(canvas, f, nullptr, nullptr, 0, COverlayCanvas::psSolid);
            break;
        case ToolCutLayerFrame:
        case ToolCutImageFrame:
            PaintObjectFrame(canvas, &cutRect, nullptr, nullptr, 0, COverlayCanvas::psDot);
            break;
        case ToolBalloonFrame:
            // The balloon's GetRect, like the golden one, is answered of a balloon layer only.
            if (kind == kLayerBalloon)
                    if (auto* f = static_cast<const s_Rect6*>(Send(0x1902, "commandBalloon_GetRect")))
                    PaintObjectFrame(canvas, f, nullptr, nullptr, 0, COverlayCanvas::psSolid);
            break;
        case ToolBalloonPoints:
            if (auto* points = static_cast<cList<s_Point<int>*>*>(Send(0x1904, "commandBalloon_GetPoints"))) {
                int ox = 0, oy = 0;
                float sx = 1.0f, sy = 1.0f;
                const auto* at = static_cast<const s_Point<int>*>(Send(0x1909, "commandBalloon_GetPosition"));
                // Copied before the scale is asked for, since a later answer may reuse the cell.
                const s_Point<int> offset = at ? *at : s_Point<int>{};
                const auto* scale = static_cast<const s_ScaleCell*>(Send(0x190a, "commandBalloon_GetScale"));
                // Offset and scale are taken together or not at all; if either answer is null the
                // points are drawn with offset 0 and scale 1.
                if (at && scale) {
                    ox = offset.x;
                    oy = offset.y;
                    sx = scale->x;
                    sy = scale->y;
                }
                PaintPoints(canvas, points, ox, oy, sx, sy);
            }
            break;
        case ToolGradientLine:
            if (auto* line = static_cast<const s_Line2D<int>*>(Send(0x31009, "commandGradientGetLine")))
                PaintObjectFrame(canvas, nullptr, line, nullptr, 0, COverlayCanvas::psSolid);
            break;
        case ToolShapeFrame:
            // Asked of another kind of layer, the engine would insert a shape layer.
            if (kind == kLayerForme)
                if (auto* f = static_cast<const s_Rect6*>(Send(0x32002, "commandShape_GetRect")))
                    PaintObjectFrame(canvas, f, nullptr, nullptr, 0, COverlayCanvas::psSolid);
            break;
        case ToolTransform:
            if (layer)
                if (auto* corners = static_cast<const s_Point<int>*>(Send(0x1009, "commandGetLayerTransform")))
                    PaintObjectFrame(canvas, nullptr, nullptr, corners, layer->angle, COverlayCanvas::psSolid);
            break;
        default: break;
    }
}

// Draws the first non-null shape of frame, line and quad, then its handles, and records each
// handle's rectangle in canvas pixels through SetHandleRect. Drawing and recorded rectangles come
// from the same mapped points, so change them together.
void TfrmMain::PaintObjectFrame(COverlayCanvas& canvas, const s_Rect6* frame, const s_Line2D<int>* line,
                                const s_Point<int>* quad, double angle, int penStyle) {
    canvas.penStyle = penStyle;
    // In XOR mode, drawing the same shape a second time restores the pixels, and where a handle
    // crosses the outline the shared pixels are inverted twice.
    canvas.penMode = COverlayCanvas::pmXor;
    // fmod keeps the sign, so 370 becomes 10 and -370 becomes -10. Callers with a frame or a line
    // pass 0, which resets the stored angle.
    transformAngle = std::fmod(angle, 360.0);
    const ViewMap v{zoom, visibleRect.left, visibleRect.top};
    const auto square = [this, &canvas](int16_t type, s_Point<int> p) {
        const TRect r{p.x - kHalfHandle, p.y - kHalfHandle, p.x + kHalfHandle, p.y + kHalfHandle};
        canvas.Rectangle(r.left, r.top, r.right, r.bottom);
        SetHandleRect(type, r);
    };
    if (frame) {
        const int L = v.X(frame->left), T = v.Y(frame->top), R = v.X(frame->right), B = v.Y(frame->bottom);
        canvas.Rectangle(L, T, R, B);
        // Midpoints are taken from the mapped edges, not from document coordinates, so the side
        // handles sit on the drawn outline.
        const int mx = L + (R - L) / 2, my = T + (B - T) / 2;
        const struct {
            int16_t type;
            int x, y;
        } handles[] = {{HandleTopLeft, L, T},  {HandleTopRight, R, T}, {HandleBottomLeft, L, B},
                       {HandleBottomRight, R, B}, {HandleTop, mx, T},  {HandleBottom, mx, B},
                       {HandleLeft, L, my},    {HandleRight, R, my},  {HandleCentre, mx, my}};
        for (const auto& h : handles) square(h.type, {h.x, h.y});
    } else if (line) {
        const s_Point<int> s{v.X(line->x1), v.Y(line->y1)}, e{v.X(line->x2), v.Y(line->y2)};
        canvas.Line(s.x, s.y, e.x, e.y);
        square(HandleLineStart, s);
        square(HandleLineEnd, e);
        square(HandleLineMiddle, Mid(s, e));
    } else if (quad) {
        // The quad must hold four corners in the order top left, top right, bottom right, bottom
        // left; the handle table below relies on it.
        std::vector<s_Point<int>> c(4);
        // The corners are only mapped, not turned: the angle applies to the handle outlines and to
        // the arm of the rotation handle.
        for (size_t i = 0; i < 4; ++i) c[i] = {v.X(quad[i].x), v.Y(quad[i].y)};
        canvas.Polyline(c, true);
        const double theta = transformAngle * std::numbers::pi / 180.0;
        const double cs = std::cos(theta), sn = std::sin(theta);
        // Corners 0 and 2 are opposite, so their midpoint is the centre of the shape.
        const s_Point<int> centre = Mid(c[0], c[2]);
        const struct {
            int16_t type;
            s_Point<int> at;
        } handles[] = {{HandleTopLeft, c[0]},          {HandleTopRight, c[1]},         {HandleBottomRight, c[2]},
                       {HandleBottomLeft, c[3]},       {HandleTop, Mid(c[0], c[1])},   {HandleBottom, Mid(c[2], c[3])},
                       {HandleLeft, Mid(c[0], c[3])},  {HandleRight, Mid(c[1], c[2])}, {HandleCentre, centre}};
        for (const auto& h : handles) {
            std::vector<s_Point<int>> outline;
            // The four corners of an upright handle, in drawing order round the square. At 45
            // degrees (-5, -5) turns into (0, -7) and (5, -5) into (7, 0), so the handle shows as
            // a diamond.
            for (const auto& [dx, dy] : {std::pair{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}) {
                const s_Point<int> d = Turned(dx, dy, cs, sn);
                outline.push_back({h.at.x + d.x, h.at.y + d.y});
            }
            canvas.Polyline(outline, true);
            // The recorded rectangle stays upright and reaches 5 pixels each way, whatever the
            // angle.
            SetHandleRect(h.type, {h.at.x - kHalfHandle, h.at.y - kHalfHandle, h.at.x + kHalfHandle,
                                   h.at.y + kHalfHandle});
        }
        if (toolHandleSet == kHandlesFrameRotate) {
            // The rotation handle sits 30 canvas pixels from the centre: straight above it at
            // angle 0, to its right at 90 degrees.
            const s_Point<int> d = Turned(0, -kRotateReach, cs, sn);
            const TRect r{centre.x + d.x - kHalfHandle, centre.y + d.y - kHalfHandle, centre.x + d.x + kHalfHandle,
                          centre.y + d.y + kHalfHandle};
            canvas.Ellipse(r.left, r.top, r.right, r.bottom);
            SetHandleRect(HandleRotate, r);
        }
    }
}

// Draws a fixed-size square round each point, using the pen colour the caller set.
void TfrmMain::PaintPoints(COverlayCanvas& canvas, cList<s_Point<int>*>* points, int offsetX, int offsetY,
                           float scaleX, float scaleY) {
    // Stored before the null check, so the mapping matches the latest call even when there are no
    // points to draw.
    pointMapping = {offsetX, offsetY, scaleX, scaleY};
    // A solid pen in copy mode, whatever the overlay before left.
    canvas.penStyle = COverlayCanvas::psSolid;
    canvas.penMode = COverlayCanvas::pmCopy;
    if (!points) return;
    const s_MireloLayer* layer = engine_ ? engine_->GetCurrentLayer() : nullptr;
    const s_Point<int> at = layer ? layer->position : s_Point<int>{};
    const long double z = zoom;
    for (const s_Point<int>* p : *points) {
        if (!p) continue;
        // The scale applies to the point alone, the zoom to the whole sum. Layer at 100, offset
        // 20, point 30, scale 2, zoom 0.5 and left 10 give (100 + 20 + 60) * 0.5 - 10 = 80, a
        // square from 75 to 85.
        const long double cx = (at.x + offsetX + p->x * static_cast<long double>(scaleX)) * z - visibleRect.left;
        const long double cy = (at.y + offsetY + p->y * static_cast<long double>(scaleY)) * z - visibleRect.top;
        canvas.Rectangle(Cut(cx - 5), Cut(cy - 5), Cut(cx + 5), Cut(cy + 5));
    }
}

// Places one filled square per colour stop along the gradient line. It needs the line, the stop
// list and the invert flag, and draws nothing if one of them is null.
void TfrmMain::PaintGradientStops(COverlayCanvas& canvas) {
    const auto* line = static_cast<const s_Line2D<int>*>(Send(0x31009, "commandGradientGetLine"));
    if (!line) return;
    const s_Line2D<int> l = *line;  // the next answers may share its cell
    auto* stops = static_cast<cList<s_MireloGradientItem*>*>(Send(0x31013, "commandGradientGetColorList"));
    if (!stops) return;
    const auto* invertCell = static_cast<const int*>(Send(0x3100d, "commandGradientGetInvert"));
    if (!invertCell) return;
    const bool inverted = *invertCell == 1;
    const ViewMap v{zoom, visibleRect.left, visibleRect.top};
    // The ends are cut to whole canvas pixels as PaintObjectFrame does, so the stops follow the
    // same line as its handles; long double then keeps the fractions between them.
    const long double sx = v.X(l.x1), sy = v.Y(l.y1), ex = v.X(l.x2), ey = v.Y(l.y2);
    canvas.penColor = kBlack;
    canvas.penStyle = COverlayCanvas::psSolid;
    canvas.penMode = COverlayCanvas::pmCopy;
    for (const s_MireloGradientItem* stop : *stops) {
        if (!stop) continue;
        // Positions are percentages along the line. For ends at 100 and 300, a stop at 25 lands at
        // 150, or at 250 when inverted.
        long double t = stop->position * static_cast<long double>(0.01);
        if (inverted) t = 1 - t;
        const long double cx = sx + (ex - sx) * t, cy = sy + (ey - sy) * t;
        // The stop stores its bytes in the opposite order to the canvas colour, so element 2 goes
        // into the lowest byte.
        const int32_t fill = stop->color[2] | (stop->color[1] << 8) | (stop->color[0] << 16);
        canvas.FilledRectangle(Cut(cx - 6), Cut(cy - 6), Cut(cx + 6), Cut(cy + 6), fill);
    }
}
