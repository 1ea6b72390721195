#include "layers/text/Balloon.h"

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
int ToInt(double v) {
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(v), lo, hi));
}

// One pass over the curves: the colour and dot size, and whether each curve is flood filled.
struct Pass {
    uint32_t colour;
    int size;
    bool fill;
};

class BalloonPainter {
public:
    BalloonPainter(const s_MireloBalloon& balloon, CSurfaceDraw& draw, cBezierCurva* curve)
        : balloon_(balloon), draw_(draw), curve_(curve) {}

    void Run(const Pass& pass) {
        for (const s_Shape* c : *balloon_.shapes) {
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
    s_Point<int> Pixel(const s_Point<int>& p) const { return BalloonToPixel(balloon_, p); }

    void Segment(const s_BezierLines& seg, const Pass& pass) {
        const auto& p = seg.points;
        if (seg.type == 1) {
            Bezier(seg, pass);
        } else if (p[0] && p[1]) {
            const s_Point<int> a = Pixel(*p[0]), b = Pixel(*p[1]);
            draw_.DrawLine(a.x, a.y, b.x, b.y, pass.size, pass.colour);
        }
    }

    // Through the first three points and, when present, a fourth and a fifth;
    // sampled at t = 0, 0.01, ... while t <= 1 (100 samples), joined in order,
    // and the last sample joined to the last point added.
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

    const s_MireloBalloon& balloon_;
    CSurfaceDraw& draw_;
    cBezierCurva* curve_;
};

}  // namespace

s_Point<int> BalloonToPixel(const s_MireloBalloon& balloon, const s_Point<int>& point) {
    return {ToInt(point.x * balloon.scaleX + balloon.position.x), ToInt(point.y * balloon.scaleY + balloon.position.y)};
}

void DrawBalloonRecord(s_MireloBalloon& balloon, CSurface& surface) {
    CSurfaceData** slot = surface.GetDataSlot();
    if (!slot || !*slot || (*slot)->GetBytesPerPixel() != 4) return;
    CSurfaceData* pixels = *slot;
    s_MireloText* text = balloon.textRecord.get();
    uint8_t fill[4] = {255, 255, 255, 0};
    if (text) {
        text->backColor[3] = static_cast<uint8_t>(static_cast<int64_t>(text->backOpacity) * 255 / 100);
        std::memcpy(fill, text->backColor, 4);
    }
    pixels->Fill(static_cast<uint8_t>(255 - fill[2]), static_cast<uint8_t>(255 - fill[1]),
                 static_cast<uint8_t>(255 - fill[0]), 0);
    if (!balloon.shapes || balloon.shapes->IsEmpty()) return;
    const s_Shape* first = balloon.shapes->First();
    if (!first || !first->lines || first->lines->IsEmpty()) return;
    if (CSurfaceDraw* draw = surface.GetDraw()) {
        draw->BeginDraw(0);
        BalloonPainter painter(balloon, *draw, pixels->curve.get());
        painter.Run({Packed(fill), 1, true});
        painter.Run({Packed(balloon.edgeColor), balloon.edgeWidth, false});
        draw->EndDraw();
    }
    if (!text) return;
    CSurfaceText& renderer = *surface.GetText();
    renderer.SetTextColor(Packed(text->fontColor));
    renderer.SetBackColor(Packed(text->backColor), text->backOpacity);
    renderer.SetAlignment(static_cast<uint8_t>(text->align & 0xFF));
    const s_Rect6& b = text->limit;
    const int32_t box[6] = {b.left, b.top, b.right, b.bottom, b.width, b.height};
    renderer.DrawText(text->text.c_str(), box, slot, 0);
}
