// Gradient layers: the gradient commands on the current layer's record. The
// record, its stops, the ramp and the drawing live in layers/generated; these
// handlers choose the layer and the record.
#include <cstring>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "layers/generated/Gradient.h"
#include "surface/Surface.h"

namespace {

// Null stands for both no layer and a layer without a gradient record. The handlers below rely on
// this to do nothing, or to return a neutral value, on other layers.
s_MireloGradient* GradientOf(const s_MireloLayer* layer) { return layer ? layer->gradient.get() : nullptr; }

// Missing surface or pixels give a record for a size of 0 by 0 instead of a failure.
std::unique_ptr<s_MireloGradient> NewRecordFor(const s_MireloLayer& layer) {
    const CSurfaceData* pixels = layer.surface ? layer.surface->GetData() : nullptr;
    return NewGradientRecord(pixels ? pixels->GetWidth() : 0, pixels ? pixels->GetHeight() : 0);
}

}  // namespace

// Only this handler creates a record; the others work on one that exists. A current gradient layer
// is kept together with its settings, and anything else leads to a newly inserted layer.
void CMireloZUV::GradientEnabled() {
    s_MireloLayer* layer = m_CurrentLayer;
    if (layer && layer->kind == kLayerGradient) {
        // A gradient layer read without its section gets its record now.
        if (!layer->gradient) layer->gradient = NewRecordFor(*layer);
        return;
    }
    if (LayerInsert(nullptr) != 1 || !m_CurrentLayer) return;
    // Read again because the insert changes which layer is current; the kind and record must go to
    // the new layer, not the one selected before.
    layer = m_CurrentLayer;
    layer->kind = kLayerGradient;
    layer->gradient = NewRecordFor(*layer);
}

void CMireloZUV::GradientPreview(Bitmap32* target, int width, int height) {
    const s_MireloGradient* g = GradientOf(m_CurrentLayer);
    if (!g || !target) return;
    // The ramp is allocated on first use and shared with GradientDraw. Both rebuild its content
    // before using it, so a changed stop or setting needs no separate invalidation.
    if (!m_Ramp) m_Ramp = std::make_unique<GradientRamp>();
    BuildGradientRamp(*g, m_RampFactor, *m_Ramp);
    GradientPreviewStrip(*m_Ramp, *target, width, height);
}

void CMireloZUV::GradientSetLine(s_Line2D<int> line) {
    if (s_MireloGradient* g = GradientOf(m_CurrentLayer)) g->line = line;
}

void CMireloZUV::GradientSetType(uint8_t type) {
    if (s_MireloGradient* g = GradientOf(m_CurrentLayer)) g->type = type;
}

void CMireloZUV::GradientSetRepeat(int repeat) {
    if (s_MireloGradient* g = GradientOf(m_CurrentLayer)) g->repeat = repeat;
}

void CMireloZUV::GradientSetInvert(int invert) {
    if (s_MireloGradient* g = GradientOf(m_CurrentLayer)) g->invert = invert;
}

s_Line2D<int>* CMireloZUV::GradientGetLine() {
    s_MireloGradient* g = GradientOf(m_CurrentLayer);
    // The pointer leads into the record itself, so writing through it changes the gradient, and it
    // must not outlive the record.
    return g ? &g->line : nullptr;
}

int CMireloZUV::GradientGetInvert() {
    const s_MireloGradient* g = GradientOf(m_CurrentLayer);
    return g ? g->invert : 0;
}

int CMireloZUV::GradientIsColorSelect(s_Point<int> point, void* out) {
    int* position = static_cast<int*>(out);
    // Set before the search so that every miss, including a layer without a gradient, leaves -1 in
    // the caller's int. On a hit it is replaced by the stop's position and the result is 1.
    if (position) *position = -1;
    const s_MireloGradient* g = GradientOf(m_CurrentLayer);
    const s_MireloGradientItem* stop = g ? HitGradientStop(*g, point) : nullptr;
    if (!stop) return 0;
    if (position) *position = stop->position;
    return 1;
}

void CMireloZUV::GradientSetColor(void* colour, s_Point<int> point) {
    const s_MireloGradient* g = GradientOf(m_CurrentLayer);
    s_MireloGradientItem* stop = g && colour ? HitGradientStop(*g, point) : nullptr;
    // Exactly four bytes are copied, so colour must point to at least that many. The stop keeps
    // its position.
    if (stop) std::memcpy(stop->color, colour, 4);
}

void CMireloZUV::GradientAddColor(void* colour, s_Point<int> point) {
    if (s_MireloGradient* g = GradientOf(m_CurrentLayer)) AddGradientStop(*g, static_cast<const uint8_t*>(colour), point);
}

// The position comes as a pointer to an int and is handed on as such, whereas GradientRemoveColor
// takes it by value.
void CMireloZUV::GradientMoveColor(void* position, s_Point<int> point) {
    if (s_MireloGradient* g = GradientOf(m_CurrentLayer)) MoveGradientStop(*g, static_cast<int*>(position), point);
}

void CMireloZUV::GradientRemoveColor(int position) {
    if (s_MireloGradient* g = GradientOf(m_CurrentLayer)) RemoveGradientStop(*g, position);
}

cList<s_MireloGradientItem*>* CMireloZUV::GradientGetColorList() {
    s_MireloGradient* g = GradientOf(m_CurrentLayer);
    // The list stays owned by the record; callers must not delete it.
    return g ? g->items.get() : nullptr;
}

// Returns the stop that was hit, not a copy, or null when the point meets none.
const s_MireloGradientItem* CMireloZUV::GradientGetColor(s_Point<int> point) {
    const s_MireloGradient* g = GradientOf(m_CurrentLayer);
    return g ? HitGradientStop(*g, point) : nullptr;
}

void CMireloZUV::GradientDraw(int /*unused*/) {
    s_MireloLayer* layer = m_CurrentLayer;
    const s_MireloGradient* g = GradientOf(layer);
    // Needs a record, a surface and its pixels; if one is missing, nothing is drawn and the ramp
    // is left as it was.
    CSurfaceData* pixels = g && layer->surface ? layer->surface->GetData() : nullptr;
    if (!pixels) return;
    if (!m_Ramp) m_Ramp = std::make_unique<GradientRamp>();
    // The ramp must be rebuilt before drawing, since it may still hold the colours of another
    // layer's gradient from an earlier call.
    BuildGradientRamp(*g, m_RampFactor, *m_Ramp);
    DrawGradient(*g, *m_Ramp, *pixels);
}
