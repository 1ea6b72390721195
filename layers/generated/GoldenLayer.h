#pragma once
// The figures of a golden-proportion layer, drawn in opaque black lines of the
// given width over a rectangle of the layer.
#include <array>

#include "layers/generated/GoldenRecord.h"

class CSurface;

// The golden cut of a length: v x 1.618 x 0.2360717658168083 (about 0.382 v),
// in extended precision, rounded to a float.
float GoldenCut(int v);

// The thirteen nested rectangles of the golden spiral, R0 the rectangle
// itself; orientation 1 mirrors them across its vertical centre line.
std::array<s_Rect6, 13> GoldenSpiralPieces(const s_Rect6& rect, int orientation);

// Each fills the surface's pixels with transparent white, then draws its
// figure; nothing when the surface holds no 4-byte pixels.
void DrawGoldenThirds(const s_Rect6& rect, int width, CSurface& surface);
void DrawGoldenLines(const s_Rect6& rect, int width, CSurface& surface);
// Orientation 0: the diagonal falls to the right; 1: mirrored.
void DrawGoldenTriangles(const s_Rect6& rect, int orientation, int width, CSurface& surface);
void DrawGoldenSpiral(const s_Rect6& rect, int orientation, int width, CSurface& surface);

// The record's figure with its rectangle and width; false, drawing nothing,
// when its figure is no figure code.
bool DrawGoldenFigure(const s_MireloProporzioniDivine& record, CSurface& surface);
