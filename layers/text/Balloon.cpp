/*
 * Paints a balloon in three layers: the outline filled with the text's background colour, the
 * border in the edge colour, and the text on top. BalloonToPixel scales and shifts the outline's
 * box points for both painter passes. The text has its own box in the text record and is not
 * scaled here.
 */
#include "layers/text/Balloon.h"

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
int ToInt(double v) {
    // A NaN would pass through clamp unchanged, and casting it to int is undefined.
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(v), lo, hi));
}

}  // namespace

s_Point<int> BalloonToPixel(const s_MireloBalloon& balloon, const s_Point<int>& point) {
    return {ToInt(point.x * balloon.scaleX + balloon.position.x), ToInt(point.y * balloon.scaleY + balloon.position.y)};
}

void DrawBalloonRecord(s_MireloBalloon& balloon, CSurface& surface) {
    // The slot, not just the data pointer, is needed because the text renderer takes it below.
    CSurfaceData** slot = surface.GetDataSlot();
    if (!slot || !*slot || (*slot)->GetBytesPerPixel() != 4) return;
    CSurfaceData* pixels = *slot;
    s_MireloText* text = balloon.textRecord.get();
    uint8_t fill[4] = {255, 255, 255, 0};
    if (text) {
        // Writes into the record, so drawing refreshes the stored alpha from the opacity: 40
        // percent gives 102. It has to happen before the copy into fill and before the renderer
        // reads the colour.
        text->backColor[3] = static_cast<uint8_t>(static_cast<int64_t>(text->backOpacity) * 255 / 100);
        std::memcpy(fill, text->backColor, 4);
    }
    pixels->Fill(static_cast<uint8_t>(255 - fill[2]), static_cast<uint8_t>(255 - fill[1]),
                 static_cast<uint8_t>(255 - fill[0]), 0);
    if (!balloon.shapes || balloon.shapes->IsEmpty()) return;
    const s_Shape* first = balloon.shapes->First();
    // An empty outline ends the drawing here, so the text is not drawn either.
    if (!first || !first->lines || first->lines->IsEmpty()) return;
    // Without a drawing object the outline is skipped but the text still follows.
    if (CSurfaceDraw* draw = surface.GetDraw()) {
        draw->BeginDraw(0);
        outline::CPainter painter(*draw, pixels->curve.get(),
                                  [&](const s_Point<int>& p) { return BalloonToPixel(balloon, p); });
        // Fill first, so that the edge drawn next stays visible over it.
        painter.Run(*balloon.shapes, {outline::Packed(fill), 1, true});
        painter.Run(*balloon.shapes, {outline::Packed(balloon.edgeColor), balloon.edgeWidth, false});
        draw->EndDraw();
    }
    if (!text) return;
    CSurfaceText& renderer = *surface.GetText();
    renderer.SetTextColor(outline::Packed(text->fontColor));
    renderer.SetBackColor(outline::Packed(text->backColor), text->backOpacity);
    // Only the low 8 bits of the alignment reach the renderer.
    renderer.SetAlignment(static_cast<uint8_t>(text->align & 0xFF));
    const s_Rect6& b = text->limit;
    const int32_t box[6] = {b.left, b.top, b.right, b.bottom, b.width, b.height};
    renderer.DrawText(text->text.c_str(), box, slot, 0);
}
