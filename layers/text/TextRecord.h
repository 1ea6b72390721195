#pragma once
// The record of a text layer (kind 7), which is also the own text of every
// balloon, and the font rules it is kept with.
#include <cstdint>
#include <memory>
#include <string>

#include "imaging/core/CoreTypes.h"
#include "imaging/core/Point.h"

struct s_MireloText {
    std::string text;                              // lines end in CR LF
    uint8_t fontColor[4] = {0, 0, 0, 255};         // B, G, R, A
    uint8_t backColor[4] = {255, 255, 255, 255};   // its alpha comes from backOpacity
    int backOpacity = 0;                           // percent
    s_Rect6 limit;                                 // the box, relative to the layer
    int align = 0;                                 // 1 centred, 2 left, 8 right
    int bold = 0, italic = 0, underline = 0, strikeOut = 0;
    std::unique_ptr<FontSpec> font = std::make_unique<FontSpec>();
};

// The record of a new text layer of width x height pixels: no text, opaque
// black on white at opacity 0, the whole layer as its box, no options, a font
// with the defaults.
std::unique_ptr<s_MireloText> NewTextRecord(int width, int height);

// The font's height; its size in points follows at its pixels per inch.
void SetFontHeight(FontSpec& font, int height);
// The font's size in points; its height follows: -MulDiv(size, pixels per inch, 72).
void SetFontSize(FontSpec& font, int size);
