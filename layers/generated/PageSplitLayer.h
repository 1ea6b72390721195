#pragma once
// The gutters of a page-split layer.
#include "layers/generated/PageSplitRecord.h"

class CSurface;

// The offset of a split line's two black lines: its direction turned by 90
// degrees, times the distance, each axis cut toward zero; (0, 0) for a line
// whose ends coincide.
s_Point<int> GutterOffset(const s_Line2D<int>& line, int distance);

// Fills the surface's pixels with transparent white and draws, for every split
// line, its two black lines of the record's width at the record's distance;
// while editing each split line also shows in 1-pixel red. Outside editing the
// preview lines are freed first; those present are drawn in 1-pixel blue. A
// split line whose ends coincide draws only its red dot. Nothing when the
// surface holds no 4-byte pixels.
void DrawPageSplitRecord(s_MireloDividiFoglio& record, bool editing, CSurface& surface);
