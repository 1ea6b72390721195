// Text layers: the text commands on the current layer's text record, which on
// a balloon layer is the balloon's own text. The record and its drawing live
// in layers/text; these handlers choose the layer and the record.
#include <cstring>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "layers/text/TextLayer.h"
#include "surface/Surface.h"

namespace {

s_MireloText* TextOf(s_MireloLayer* layer) { return layer ? layer->text : nullptr; }

// Box corners move by the layer's position; values wrap rather than overflow.
int Shifted(int value, int by) { return static_cast<int>(static_cast<uint32_t>(value) + static_cast<uint32_t>(by)); }

uint32_t Packed(const uint8_t* bgra) {
    uint32_t v;
    std::memcpy(&v, bgra, 4);
    return v;
}

// A fresh record whose box is the layer's surface.
s_MireloText* NewRecordFor(const s_MireloLayer& layer) {
    const CSurfaceData* pixels = layer.surface ? layer.surface->GetData() : nullptr;
    return NewTextRecord(pixels ? pixels->GetWidth() : 0, pixels ? pixels->GetHeight() : 0).release();
}

bool IsTextKind(int16_t kind) {
    const int plain = kind & ~kLayerTransformOn;
    return plain == kLayerText || plain == kLayerBalloon;
}

}  // namespace

void CMireloZUV::TextEnabled() {
    s_MireloLayer* layer = m_CurrentLayer;
    if (layer && (layer->kind == kLayerText || layer->kind == kLayerBalloon)) {
        // A text layer read without its section gets its record now.
        if (layer->kind == kLayerText && !layer->text)
            layer->text = NewRecordFor(*layer);
        return;
    }
    if (LayerInsert(nullptr) != 1 || !m_CurrentLayer) return;
    layer = m_CurrentLayer;
    layer->kind = kLayerText;
    layer->text = NewRecordFor(*layer);
}

void CMireloZUV::TextApplyFont(const FontSpec* font, s_MireloLayer* layer) {
    if (!layer) layer = m_CurrentLayer;
    s_MireloText* record = TextOf(layer);
    if (!record || !font) return;
    // Copied before the old font goes: the record's own font may be the one given.
    // The size follows the height, as a font's size always does.
    auto copy = std::make_unique<FontSpec>(*font);
    SetFontHeight(*copy, font->height);
    record->font = std::move(copy);
    if (layer->surface)
        ApplyTextFont(*record, *record->font, *layer->surface->GetText(), m_Project.workDpi);
}

void CMireloZUV::TextSetFont(FontSpec* font) { TextApplyFont(font, nullptr); }

void CMireloZUV::RefreshTextFonts() {
    if (!m_Layers) return;
    for (s_MireloLayer* layer : *m_Layers)
        if (IsTextKind(layer->kind) && layer->text && layer->text->font) TextApplyFont(layer->text->font.get(), layer);
}

void CMireloZUV::TextSetFontColor(uint32_t colour) {
    if (s_MireloText* t = TextOf(m_CurrentLayer)) std::memcpy(t->fontColor, &colour, 4);
}

void CMireloZUV::TextSetBGColor(uint32_t colour, int opacity) {
    s_MireloText* t = TextOf(m_CurrentLayer);
    if (!t) return;
    std::memcpy(t->backColor, &colour, 4);
    t->backOpacity = opacity;
}

void CMireloZUV::TextSetFontAlign(int align) {
    if (s_MireloText* t = TextOf(m_CurrentLayer)) t->align = align;
}

void CMireloZUV::TextSetFontOption(int bold, int italic, int underline, int strikeOut) {
    s_MireloText* t = TextOf(m_CurrentLayer);
    if (!t) return;
    t->bold = bold;
    t->italic = italic;
    t->underline = underline;
    t->strikeOut = strikeOut;
    // The font keeps only its face and height; the renderer gets the new options.
    FontSpec plain;
    if (t->font) {
        plain.face = t->font->face;
        SetFontHeight(plain, t->font->height);
    }
    TextSetFont(&plain);
}

void CMireloZUV::TextSetRect(s_Rect6* rect) {
    s_MireloText* t = TextOf(m_CurrentLayer);
    if (!t || !rect) return;
    const s_Point<int> at = m_CurrentLayer->position;
    t->limit = {Shifted(rect->left, -at.x), Shifted(rect->top, -at.y), Shifted(rect->right, -at.x),
                Shifted(rect->bottom, -at.y), rect->width, rect->height};
}

FontSpec* CMireloZUV::TextGetFont() {
    s_MireloText* t = TextOf(m_CurrentLayer);
    return t ? t->font.get() : nullptr;
}

void* CMireloZUV::TextGetFontColor() {
    s_MireloText* t = TextOf(m_CurrentLayer);
    return t ? ColourResult(Packed(t->fontColor)) : nullptr;
}

void* CMireloZUV::TextGetBGColor() {
    s_MireloText* t = TextOf(m_CurrentLayer);
    return t ? ColourResult(Packed(t->backColor)) : nullptr;
}

void* CMireloZUV::TextGetBGOpacity() {
    s_MireloText* t = TextOf(m_CurrentLayer);
    return t ? CountResult(t->backOpacity) : nullptr;
}

void* CMireloZUV::TextGetFontAlign() {
    s_MireloText* t = TextOf(m_CurrentLayer);
    return t ? CountResult(t->align) : nullptr;
}

void CMireloZUV::TextGetFontOption(void* s1, void* s2, void* s3, void* s4) {
    s_MireloText* t = TextOf(m_CurrentLayer);
    if (!t) return;
    if (s1) *static_cast<int*>(s1) = t->bold;
    if (s2) *static_cast<int*>(s2) = t->italic;
    if (s3) *static_cast<int*>(s3) = t->underline;
    if (s4) *static_cast<int*>(s4) = t->strikeOut;
}

s_Rect6* CMireloZUV::TextGetRect() {
    s_MireloText* t = TextOf(m_CurrentLayer);
    if (!t) return nullptr;
    const s_Point<int> at = m_CurrentLayer->position;
    const s_Rect6& b = t->limit;
    Cells().rect = {Shifted(b.left, at.x), Shifted(b.top, at.y), Shifted(b.right, at.x), Shifted(b.bottom, at.y),
                    b.width, b.height};
    return &Cells().rect;
}

const char* CMireloZUV::TextGetString() {
    s_MireloText* t = TextOf(m_CurrentLayer);
    return t ? t->text.c_str() : nullptr;
}

void CMireloZUV::TextPrint(const char* text) {
    s_MireloText* t = TextOf(m_CurrentLayer);
    if (!t || !m_CurrentLayer->surface) return;
    t->text = std::string(text ? text : "");  // a copy first: the text may be the record's own
    PrintTextRecord(*t, t->text.c_str(), *m_CurrentLayer->surface);
}

void CMireloZUV::TextRefresh() {
    s_MireloText* t = TextOf(m_CurrentLayer);
    if (!t || !m_CurrentLayer->surface) return;
    PrintTextRecord(*t, t->text.c_str(), *m_CurrentLayer->surface);
}

void CMireloZUV::TextPrintCommand(const char* text) {
    if (m_CurrentLayer && m_CurrentLayer->kind == kLayerBalloon) {
        if (s_MireloText* t = TextOf(m_CurrentLayer)) t->text = std::string(text ? text : "");
        BalloonDraw();
        return;
    }
    TextPrint(text);
}

void CMireloZUV::TextRefreshCommand() {
    if (m_CurrentLayer && m_CurrentLayer->kind == kLayerBalloon)
        BalloonDraw();
    else
        TextRefresh();
}
