#pragma once
// What a text layer hands its surface's text renderer: the font with the
// record's options, and the printing of the record's text into the pixels.
#include "layers/text/TextRecord.h"

class CSurface;
class CSurfaceText;

// The weight of the record's first option: 700 when it is 1, else 400.
int TextWeight(const s_MireloText& record);

// The renderer gets the font's face and height with the record's weight,
// italic, underline and strike-out, scaled to the resolution in dpi.
void ApplyTextFont(const s_MireloText& record, const FontSpec& font, CSurfaceText& renderer, int dpi);

// Fills the surface's current pixels with transparent white and draws the text
// into the record's box with its colours, box opacity and alignment. Nothing
// when the surface holds no 4-byte pixels.
void PrintTextRecord(const s_MireloText& record, const char* text, CSurface& surface);
