#pragma once
// The perspective lines of a vanishing-point layer.
#include "layers/generated/VanishingRecord.h"

class CSurface;

// Fills the surface's pixels with transparent white, marks the vanishing
// points at the head of the record's point list with 1-pixel blue squares and
// draws a black line of the record's width from the vanishing point to every
// further point (with two, from the matching one or both). A list of fewer
// than two points gets the markers of those present; a count other than 2
// counts as 1. Nothing when the surface holds no 4-byte pixels.
void DrawVanishingRecord(const s_MireloPuntiFuga& record, CSurface& surface);
