#pragma once
// Drawing a balloon record into its layer's pixels.
#include "layers/text/BalloonRecord.h"

class CSurface;

// A box point on the layer: trunc(x x scale x + position x), the same for y,
// in double precision and held inside the 32-bit range.
s_Point<int> BalloonToPixel(const s_MireloBalloon& balloon, const s_Point<int>& point);

// Sets the fill's alpha from the fill opacity, fills the surface's current
// pixels with the complement of the fill at alpha 0 and, when the first curve
// has a segment, draws every curve in the fill colour with a flood fill from
// its centre, then every curve with the edge, then the text into its box
// without filling the box, in the font last given to the surface's text
// renderer. A segment that lacks a point it needs is passed over. Nothing
// when the surface holds no 4-byte pixels. No pixel-history entry.
void DrawBalloonRecord(s_MireloBalloon& balloon, CSurface& surface);
