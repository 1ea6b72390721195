// Page-split layers: the commands on the current layer's page-split record.
// The record and its drawing live in layers/generated; these handlers choose
// the layer and the record. A page-split layer without its record (read from
// a file, or a clone) keeps its pixels: the commands leave it as it is.
#include "engine/MireloZUV.h"
#include "layers/generated/PageSplitLayer.h"
#include "surface/Surface.h"

namespace {

s_MireloDividiFoglio* RecordOf(s_MireloLayer* layer) {
    return layer && layer->kind == kLayerDividiFoglio ? layer->pageSplit.get() : nullptr;
}

}  // namespace

void CMireloZUV::DividiFoglioEnabled() {
    if (m_CurrentLayer && m_CurrentLayer->kind == kLayerDividiFoglio) return;
    if (LayerInsert(nullptr) != 1 || !m_CurrentLayer) return;
    m_CurrentLayer->kind = kLayerDividiFoglio;
    m_CurrentLayer->pageSplit = std::make_unique<s_MireloDividiFoglio>();
}

void CMireloZUV::DividiFoglioDraw(int distance, int width, int editing) {
    s_MireloDividiFoglio* d = RecordOf(m_CurrentLayer);
    if (!d || !m_CurrentLayer->surface) return;
    d->lineWidth = width;
    d->distance = distance;
    DrawPageSplitRecord(*d, editing != 0, *m_CurrentLayer->surface);
}

void CMireloZUV::DividiFoglioClearPreview() {
    if (s_MireloDividiFoglio* d = RecordOf(m_CurrentLayer))
        for (auto& slot : d->preview) slot.reset();
}

void CMireloZUV::DividiFoglioLineaPreview(s_Point<int>* from, s_Point<int>* to, int slot) {
    s_MireloDividiFoglio* d = RecordOf(m_CurrentLayer);
    if (!d || !from || !to || slot < 0 || slot > 3) return;
    d->preview[static_cast<size_t>(slot)] = std::make_unique<s_Line2D<int>>(s_Line2D<int>{from->x, from->y, to->x, to->y});
}

void CMireloZUV::DividiFoglioAddLinea(s_Point<int>* from, s_Point<int>* to) {
    s_MireloDividiFoglio* d = RecordOf(m_CurrentLayer);
    if (d && from && to) d->lines->Append(new s_Line2D<int>{from->x, from->y, to->x, to->y});
}
