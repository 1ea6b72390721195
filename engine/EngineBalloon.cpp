// Balloon layers: the balloon commands on the current layer's balloon record.
// The record, its outlines and its drawing live in layers/text; these
// handlers choose the layer and the record.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "layers/text/Balloon.h"
#include "layers/text/BalloonCatalogue.h"
#include "surface/Surface.h"

namespace {

// Goes by the record alone, so the handlers using it still work while the kind is marked
// otherwise.
s_MireloBalloon* BalloonOf(s_MireloLayer* layer) { return layer ? layer->balloon.get() : nullptr; }

// The record while the kind is exactly the balloon's (not while the free transform marks it).
s_MireloBalloon* BalloonOfKind(s_MireloLayer* layer) {
    return layer && layer->kind == kLayerBalloon ? layer->balloon.get() : nullptr;
}

// Corners move by the layer's position; values wrap rather than overflow.
int Shifted(int value, int by) { return static_cast<int>(static_cast<uint32_t>(value) + static_cast<uint32_t>(by)); }

// Corners ordered; width and height at most the largest 32-bit value.
s_Rect6 Ordered(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // The difference is taken in 64 bits: from -2000000000 to 2000000000 is 4000000000, which is
    // cut to 2147483647.
    auto span = [](int from, int to) {
        return static_cast<int>(std::min<int64_t>(int64_t{to} - from, std::numeric_limits<int>::max()));
    };
    return {x1, y1, x2, y2, span(x1, x2), span(y1, y2)};
}

}  // namespace

// Leaves a complete balloon layer as it is, gives a balloon layer without a record a new one, and
// in any other case inserts a new layer and makes that the balloon. Calling it twice on the same
// layer therefore adds nothing.
void CMireloZUV::BalloonEnabled() {
    s_MireloLayer* layer = m_CurrentLayer;
    if (layer && layer->kind == kLayerBalloon && layer->balloon) return;
    // A balloon layer read without its section gets its record here too.
    if (!layer || layer->kind != kLayerBalloon) {
        // A failed insertion returns before the counter moves or any layer is changed.
        if (LayerInsert(nullptr) != 1 || !m_CurrentLayer) return;
        layer = m_CurrentLayer;
        layer->kind = kLayerBalloon;
    }
    const CSurfaceData* pixels = layer->surface ? layer->surface->GetData() : nullptr;
    // Added as unsigned, so the counter wraps at the largest int instead of overflowing.
    m_BalloonCounter = static_cast<int>(static_cast<uint32_t>(m_BalloonCounter) + 1u);
    // A layer without pixels gives a 0 x 0 size, and a project without a text font gives a default
    // one.
    auto record = NewBalloonRecord(pixels ? pixels->GetWidth() : 0, pixels ? pixels->GetHeight() : 0,
                                   m_BalloonCounter, m_Project.textFont ? *m_Project.textFont : FontSpec{});
    // A text record the layer owned (a file's text section without a balloon) gives way.
    delete layer->text;
    layer->text = nullptr;
    layer->balloon = std::move(record);
    // From here the text pointer only borrows the record that the balloon owns, so it must not be
    // deleted through the layer while the balloon holds it.
    layer->text = layer->balloon->textRecord.get();
    TextSetFont(layer->text->font.get());
}

// Takes document coordinates and stores layer ones: with the layer at (100, 50), a corner at (130,
// 70) becomes (30, 20). Width and height pass through unchanged.
void CMireloZUV::BalloonSetRect(s_Rect6* rect) {
    s_MireloBalloon* b = BalloonOf(m_CurrentLayer);
    if (!b || !rect) return;
    const s_Point<int> at = m_CurrentLayer->position;
    SetBalloonRect(*b, {Shifted(rect->left, -at.x), Shifted(rect->top, -at.y), Shifted(rect->right, -at.x),
                        Shifted(rect->bottom, -at.y), rect->width, rect->height});
}

// Not a pure read: it also refreshes the offset between the balloon's corner and its text's. With
// the balloon's left at 30 and the text's at 42, the offset is -12. The returned rectangle is a
// shared cell that the next call overwrites.
s_Rect6* CMireloZUV::BalloonGetRect() {
    s_MireloBalloon* b = BalloonOf(m_CurrentLayer);
    if (!b) return nullptr;
    const s_Rect6& r = b->limit;
    if (b->textRecord)
        b->textOffset = {Shifted(r.left, -b->textRecord->limit.left), Shifted(r.top, -b->textRecord->limit.top)};
    const s_Point<int> at = m_CurrentLayer->position;
    // Width and height are worked out again from the moved corners, not taken from the stored
    // rectangle.
    Cells().rect = Ordered(Shifted(r.left, at.x), Shifted(r.top, at.y), Shifted(r.right, at.x), Shifted(r.bottom, at.y));
    return &Cells().rect;
}

cList<s_Point<int>*>* CMireloZUV::BalloonGetPoints() {
    s_MireloBalloon* b = BalloonOf(m_CurrentLayer);
    // This is the record's own list, not a copy; the record keeps ownership.
    return b ? b->points.get() : nullptr;
}

void CMireloZUV::BalloonSetType(int type) {
    if (s_MireloBalloon* b = BalloonOf(m_CurrentLayer)) BuildBalloonOutline(*b, type);
}

// Answers -1 whenever the kind is not exactly the balloon's, even if the layer still has a record
// that BalloonSetType would change.
int CMireloZUV::BalloonGetType() {
    const s_MireloBalloon* b = BalloonOfKind(m_CurrentLayer);
    return b ? b->type : -1;
}

void CMireloZUV::BalloonSetStyle(int width, uint32_t edge, uint32_t fill, int opacity) {
    if (s_MireloBalloon* b = BalloonOf(m_CurrentLayer)) SetBalloonStyle(*b, width, edge, fill, opacity);
}

// Any of the four outputs may be null and is then skipped. The two colours are written as 4 bytes
// each.
void CMireloZUV::BalloonGetStyle(void* width, void* edge, void* fill, void* opacity) {
    const s_MireloBalloon* b = BalloonOfKind(m_CurrentLayer);
    if (!b) return;
    if (width) *static_cast<int*>(width) = b->edgeWidth;
    if (edge) std::memcpy(edge, b->edgeColor, 4);
    // Fill and opacity belong to the text record; without one, those two outputs keep what the
    // caller had in them, though width and edge are already written.
    if (!b->textRecord) return;
    if (fill) std::memcpy(fill, b->textRecord->backColor, 4);
    if (opacity) *static_cast<int*>(opacity) = b->textRecord->backOpacity;
}

void* CMireloZUV::BalloonGetPosition() {
    const s_MireloBalloon* b = BalloonOf(m_CurrentLayer);
    // Given as stored, without adding the layer's position as BalloonGetRect does.
    return b ? PointResult(b->position) : nullptr;
}

void* CMireloZUV::BalloonGetScale() {
    const s_MireloBalloon* b = BalloonOf(m_CurrentLayer);
    return b ? ScaleResult({static_cast<float>(b->scaleX), static_cast<float>(b->scaleY)}) : nullptr;
}

void CMireloZUV::BalloonTransform(int mirror, int flip, double rotation) {
    if (s_MireloBalloon* b = BalloonOf(m_CurrentLayer)) SetBalloonTransform(*b, mirror, flip, rotation);
}

void CMireloZUV::BalloonGetTransform(void* mirror, void* flip, void* rotation) {
    const s_MireloBalloon* b = BalloonOfKind(m_CurrentLayer);
    if (!b) return;
    if (mirror) *static_cast<int*>(mirror) = b->mirror;
    if (flip) *static_cast<int*>(flip) = b->flip;
    // Copies as many bytes as the record's field has, so the caller's buffer must be at least that
    // large.
    if (rotation) std::memcpy(rotation, &b->rotation, sizeof b->rotation);
}

void CMireloZUV::BalloonDraw() {
    s_MireloBalloon* b = BalloonOf(m_CurrentLayer);
    // The surface is checked separately because BalloonEnabled can give a record to a layer that
    // has none.
    if (b && m_CurrentLayer->surface) DrawBalloonRecord(*b, *m_CurrentLayer->surface);
}
