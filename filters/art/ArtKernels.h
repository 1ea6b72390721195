#pragma once
// The per-row loops of the artistic filters, one function per filter. Each works
// on one run (source, destination, values, rectangle, progress); those that end
// with an inner filter answer false when the run was cancelled before it.
#include "filters/art/ArtFrame.h"

namespace art {

// Threshold, comics and ink renderings.
void DisegnoBW(const Run& r);
void Erode(const Run& r);
void Posterize(const Run& r);
void Comics(const Run& r);
void ComicsBorder(const Run& r);
void China(const Run& r);
void ChinaBorder(const Run& r);
void ChinaRetino(const Run& r);

// Pencil, charcoal and chalk drawings (the blur or median follows the true ones).
void Matita(const Run& r);
bool DisegnoMatita(const Run& r);
void DisegnoMatitaSoft(const Run& r);
bool Carboncino(const Run& r, bool coloured);
bool Gesso2Lavagna(const Run& r);
bool DisegnoVetro(const Run& r);

// Stroke sketch filters of 2008.
void Tempera2008(const Run& r);
void Schizzo2008(const Run& r, bool coloured);
void Matita2008(const Run& r);
void MatitaColorata2008(const Run& r);

// The stroke routine: a short line of `length` points through (cx, cy) at `angle`,
// mixed into the pixels with a weight of the colour that grows along it.
void DrawStroke(CSurfaceData& s, int cx, int cy, float angle, int length, uint32_t colour, bool opaque);

}  // namespace art
