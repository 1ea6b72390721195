// Golden-proportion layers: the figure commands on the current layer's golden
// record. The record and its figures live in layers/generated; these handlers
// choose the layer and the record.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "layers/generated/GoldenLayer.h"
#include "surface/Surface.h"

namespace {

// Corners move by the layer's position; values wrap rather than overflow.
int Shifted(int value, int by) { return static_cast<int>(static_cast<uint32_t>(value) + static_cast<uint32_t>(by)); }

// The difference is taken in 64 bits because two far corners can lie further apart than an int
// holds: from -2000000000 to 2000000000 is 4000000000, which is stored as 2147483647. Ordered
// calls this after sorting, so the result there is not negative.
int Span(int from, int to) { return static_cast<int>(std::min<int64_t>(int64_t{to} - from, INT32_MAX)); }

// The corners ordered, width and height completed.
s_Rect6 Ordered(int x1, int y1, int x2, int y2) {
    // Sorting lets a rectangle be given from any corner: (30, 40) and (10, 5) become 10, 5, 30, 40
    // with width 20 and height 35.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    return {x1, y1, x2, y2, Span(x1, x2), Span(y1, y2)};
}

// A layer without a surface or without pixels still gets a record, made for a size of 0 by 0.
std::unique_ptr<s_MireloProporzioniDivine> NewRecordFor(const s_MireloLayer& layer) {
    const CSurfaceData* pixels = layer.surface ? layer.surface->GetData() : nullptr;
    return NewGoldenRecord(pixels ? pixels->GetWidth() : 0, pixels ? pixels->GetHeight() : 0);
}

}  // namespace

// Makes sure the current layer is a golden one with a record. A golden layer is reused; with any
// other kind, or no layer, a new one is inserted. A failed insert changes nothing here, so callers
// must still test for the record.
void CMireloZUV::ProporzioniDivineEnabled() {
    s_MireloLayer* layer = m_CurrentLayer;
    if (layer && layer->kind == kLayerProporzioniDivine) {
        // A golden layer read without its section gets its record now.
        if (!layer->golden) layer->golden = NewRecordFor(*layer);
        return;
    }
    if (LayerInsert(nullptr) != 1 || !m_CurrentLayer) return;
    // The new layer is expected to be current after the insert; the pointer read earlier would
    // still name the previous one.
    layer = m_CurrentLayer;
    layer->kind = kLayerProporzioniDivine;
    layer->golden = NewRecordFor(*layer);
}

// The rectangle arrives in document coordinates and is kept relative to the layer, so it follows
// when the layer moves. With the layer at x 100, a left edge of 130 is stored as 30, and
// ProporzioniDivineGetRect adds the 100 again.
void CMireloZUV::ProporzioniDivineSetRect(s_Rect6* rect) {
    s_MireloProporzioniDivine* g = m_CurrentLayer ? m_CurrentLayer->golden.get() : nullptr;
    if (!g || !rect) return;
    const s_Point<int> at = m_CurrentLayer->position;
    g->rect = Ordered(Shifted(rect->left, -at.x), Shifted(rect->top, -at.y), Shifted(rect->right, -at.x),
                      Shifted(rect->bottom, -at.y));
}

s_Rect6* CMireloZUV::ProporzioniDivineGetRect() {
    s_MireloProporzioniDivine* g = m_CurrentLayer ? m_CurrentLayer->golden.get() : nullptr;
    if (!g) return nullptr;
    const s_Point<int> at = m_CurrentLayer->position;
    const s_Rect6& r = g->rect;
    // The answer is built in a shared cell, not in the record: writing through the returned
    // pointer does not alter the layer, and the next call overwrites it.
    Cells().rect = Ordered(Shifted(r.left, at.x), Shifted(r.top, at.y), Shifted(r.right, at.x), Shifted(r.bottom, at.y));
    return &Cells().rect;
}

namespace {
// The current layer's surface when it is a golden-proportion layer.
CSurface* GoldenSurface(s_MireloLayer* layer) {
    return layer && layer->kind == kLayerProporzioniDivine ? layer->surface.get() : nullptr;
}
}  // namespace

void CMireloZUV::ProporzioniDivineThirds(s_Rect6* rect, int width) {
    if (CSurface* s = GoldenSurface(m_CurrentLayer); s && rect) DrawGoldenThirds(*rect, width, *s);
}

void CMireloZUV::ProporzioniDivineGoldenLines(s_Rect6* rect, int width) {
    if (CSurface* s = GoldenSurface(m_CurrentLayer); s && rect) DrawGoldenLines(*rect, width, *s);
}

void CMireloZUV::ProporzioniDivineGoldenRects(s_Rect6* rect, int orientation, int width) {
    if (CSurface* s = GoldenSurface(m_CurrentLayer); s && rect) DrawGoldenTriangles(*rect, orientation, width, *s);
}

void CMireloZUV::ProporzioniDivineSpiral(s_Rect6* rect, int orientation, int width) {
    if (CSurface* s = GoldenSurface(m_CurrentLayer); s && rect) DrawGoldenSpiral(*rect, orientation, width, *s);
}

// The code becomes the layer's figure and the argument its line width.
void CMireloZUV::GoldenFigure(int code, int width) {
    // This may insert a layer and make it current, so the record is fetched only afterwards.
    ProporzioniDivineEnabled();
    s_MireloProporzioniDivine* g = m_CurrentLayer ? m_CurrentLayer->golden.get() : nullptr;
    if (!g) return;
    // Figure and width are stored before drawing so that GoldenRefresh can repeat the same figure
    // later.
    g->figure = code;
    g->lineWidth = width;
    // The stored rectangle is already relative to the layer, as the surface needs; the one from
    // ProporzioniDivineGetRect would be off by the layer's position.
    s_Rect6* rect = &g->rect;
    switch (code) {
    case 0x1600: ProporzioniDivineThirds(rect, width); break;
    case 0x1601: ProporzioniDivineGoldenLines(rect, width); break;
    case 0x1602: ProporzioniDivineGoldenRects(rect, 0, width); break;
    case 0x1603: ProporzioniDivineGoldenRects(rect, 1, width); break;
    case 0x1604: ProporzioniDivineSpiral(rect, 0, width); break;
    case 0x1605: ProporzioniDivineSpiral(rect, 1, width); break;
    default: break;
    }
}

void CMireloZUV::GoldenRefresh(const int* width) {
    s_MireloProporzioniDivine* g = m_CurrentLayer ? m_CurrentLayer->golden.get() : nullptr;
    if (!g) return;
    if (width) g->lineWidth = *width;
    // Only codes that the switch in GoldenFigure draws pass here, so a record holding another
    // figure value is left undrawn. A null width repeats the figure with the stored one.
    if (g->figure >= 0x1600 && g->figure <= 0x1605) GoldenFigure(g->figure, g->lineWidth);
}
