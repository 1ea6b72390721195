#pragma once
// Drawing a shape record into its layer's pixels.
#include "layers/generated/ShapeRecord.h"

class CSurface;

// A box point on the layer: trunc(x x scale x + position x), the same for y,
// held inside the 32-bit range.
s_Point<int> ShapeToPixel(const s_MireloForme& shape, const s_Point<int>& point);

// Fills the surface's current pixels with the complement of the fill colour at
// alpha 0 and draws the outline in two passes: every curve in the fill colour
// with a flood fill from its centre, then every curve in the border colour
// with dots of the border width. Without a first curve that has a segment the
// layer stays cleared; a segment that lacks a point it needs is passed over.
// Nothing when the surface holds no 4-byte pixels. No pixel-history entry.
void DrawShapeRecord(const s_MireloForme& shape, CSurface& surface);
