// Vanishing-point layers: the commands on the current layer's vanishing-point
// record. The record and its drawing live in layers/generated; these handlers
// choose the layer and the record.
#include <algorithm>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "layers/generated/VanishingLayer.h"
#include "surface/Surface.h"

namespace {

std::unique_ptr<s_MireloPuntiFuga> NewRecordFor(const s_MireloLayer& layer) {
    const CSurfaceData* pixels = layer.surface ? layer.surface->GetData() : nullptr;
    return NewVanishingRecord(pixels ? pixels->GetWidth() : 0, pixels ? pixels->GetHeight() : 0);
}

s_MireloPuntiFuga* RecordOf(s_MireloLayer* layer) { return layer ? layer->vanishing.get() : nullptr; }

}  // namespace

void CMireloZUV::PuntoFugaEnabled() {
    s_MireloLayer* layer = m_CurrentLayer;
    if (layer && layer->kind == kLayerPuntiFuga) {
        // A vanishing-point layer read without its section gets its record now.
        if (!layer->vanishing) layer->vanishing = NewRecordFor(*layer);
        return;
    }
    if (LayerInsert(nullptr) != 1 || !m_CurrentLayer) return;
    layer = m_CurrentLayer;
    layer->kind = kLayerPuntiFuga;
    layer->vanishing = NewRecordFor(*layer);
}

void CMireloZUV::PuntoFugaSetCount(int count) {
    if (s_MireloPuntiFuga* v = RecordOf(m_CurrentLayer)) v->count = std::clamp(count, 1, 2);
}

int CMireloZUV::PuntoFugaGetCount() {
    const s_MireloPuntiFuga* v = RecordOf(m_CurrentLayer);
    return v ? v->count : 0;
}

cList<s_Point<int>*>* CMireloZUV::PuntoFugaGetPoints() {
    s_MireloPuntiFuga* v = RecordOf(m_CurrentLayer);
    return v ? v->points.get() : nullptr;
}

void CMireloZUV::PuntoFugaDraw(void* width) {
    s_MireloLayer* layer = m_CurrentLayer;
    s_MireloPuntiFuga* v = RecordOf(layer);
    if (!v || layer->kind != kLayerPuntiFuga || !layer->surface) return;
    if (width) v->lineWidth = *static_cast<const int*>(width);
    DrawVanishingRecord(*v, *layer->surface);
}

void CMireloZUV::PuntoFugaAdd(s_Point<int>* point) {
    s_MireloPuntiFuga* v = RecordOf(m_CurrentLayer);
    if (v && point) v->points->Append(new s_Point<int>(*point));
}

void CMireloZUV::PuntoFugaDelete(s_Point<int>* point) {
    s_MireloPuntiFuga* v = RecordOf(m_CurrentLayer);
    if (!v || !point) return;
    // Only a point of the list is freed; any other address removes nothing.
    if (v->points->Remove(point)) delete point;
}
