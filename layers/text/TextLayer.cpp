/*
 * Passes a text record's settings to the surface's text renderer. Printing does not set a font, so
 * ApplyTextFont has to run first for the record's options to count. The text comes in as an
 * argument; the record's own string is not read here.
 */
#include "layers/text/TextLayer.h"

#include <cstring>

#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"

namespace {
uint32_t Packed(const uint8_t* bgra) {
    uint32_t v;
    std::memcpy(&v, bgra, 4);
    return v;
}
}  // namespace

// Exactly 1 means bold, while the other options count as set for any nonzero value.
int TextWeight(const s_MireloText& record) { return record.bold == 1 ? 700 : 400; }

void ApplyTextFont(const s_MireloText& record, const FontSpec& font, CSurfaceText& renderer, int dpi) {
    renderer.SetFont(font.height, 0, 0, 0, TextWeight(record), record.italic != 0, record.underline != 0,
                     record.strikeOut != 0, font.charset, 0, 0, 0, 0, font.face.c_str(), dpi);
}

void PrintTextRecord(const s_MireloText& record, const char* text, CSurface& surface) {
    CSurfaceData** slot = surface.GetDataSlot();
    if (!slot || !*slot || (*slot)->GetBytesPerPixel() != 4) return;
    (*slot)->Fill(255, 255, 255, 0);
    CSurfaceText& renderer = *surface.GetText();
    renderer.SetTextColor(Packed(record.fontColor));
    renderer.SetBackColor(Packed(record.backColor), record.backOpacity);
    renderer.SetAlignment(static_cast<uint8_t>(record.align & 0xFF));
    const s_Rect6& b = record.limit;
    const int32_t box[6] = {b.left, b.top, b.right, b.bottom, b.width, b.height};
    // A null text is drawn as an empty string, after the pixels have already been cleared.
    renderer.DrawText(text ? text : "", box, slot, 1);
}
