// Shape layers: the shape commands on the current layer's shape record. The
// record, its outlines and its drawing live in layers/generated; these
// handlers choose the layer and the record.
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "layers/generated/Shape.h"
#include "layers/generated/ShapeCatalogue.h"
#include "surface/Surface.h"

namespace {

s_MireloForme* ShapeOf(s_MireloLayer* layer) { return layer ? layer->shape.get() : nullptr; }

// A fresh record whose square sits in the middle of the layer's surface.
std::unique_ptr<s_MireloForme> NewRecordFor(const s_MireloLayer& layer) {
    const CSurfaceData* pixels = layer.surface ? layer.surface->GetData() : nullptr;
    return NewShapeRecord(pixels ? pixels->GetWidth() : 0, pixels ? pixels->GetHeight() : 0);
}

// Corners move by the layer's position; values wrap rather than overflow.
int Shifted(int value, int by) { return static_cast<int>(static_cast<uint32_t>(value) + static_cast<uint32_t>(by)); }

}  // namespace

void CMireloZUV::ShapeEnabled() {
    s_MireloLayer* layer = m_CurrentLayer;
    if (layer && layer->kind == kLayerForme) {
        // A shape layer read without its section gets its record now.
        if (!layer->shape) layer->shape = NewRecordFor(*layer);
        return;
    }
    if (LayerInsert(nullptr) != 1 || !m_CurrentLayer) return;
    layer = m_CurrentLayer;
    layer->kind = kLayerForme;
    layer->shape.reset();
    layer->shape = NewRecordFor(*layer);
}

void CMireloZUV::ShapeSetRect(s_Rect6* rect) {
    s_MireloForme* shape = ShapeOf(m_CurrentLayer);
    if (!shape || !rect) return;
    const s_Point<int> at = m_CurrentLayer->position;
    SetShapeRect(*shape, {Shifted(rect->left, -at.x), Shifted(rect->top, -at.y), Shifted(rect->right, -at.x),
                          Shifted(rect->bottom, -at.y), rect->width, rect->height});
}

s_Rect6* CMireloZUV::ShapeGetRect() {
    s_MireloForme* shape = ShapeOf(m_CurrentLayer);
    if (!shape) return nullptr;
    Cells().rect = ShapeRectMoved(*shape, m_CurrentLayer->position);
    return &Cells().rect;
}

void CMireloZUV::ShapeSetPoints(int type) {
    if (s_MireloForme* shape = ShapeOf(m_CurrentLayer)) BuildShapeOutline(*shape, type);
}

cList<s_Point<int>*>* CMireloZUV::ShapeGetPoints() {
    s_MireloForme* shape = ShapeOf(m_CurrentLayer);
    return shape ? shape->points.get() : nullptr;
}

void CMireloZUV::ShapeSetType(int type) { ShapeSetPoints(type); }

void CMireloZUV::ShapeSetStyle(int width, uint32_t border, uint32_t fill, int opacity) {
    if (s_MireloForme* shape = ShapeOf(m_CurrentLayer)) SetShapeStyle(*shape, width, border, fill, opacity);
}

void CMireloZUV::ShapeDraw() {
    s_MireloForme* shape = ShapeOf(m_CurrentLayer);
    if (shape && m_CurrentLayer->surface) DrawShapeRecord(*shape, *m_CurrentLayer->surface);
}
