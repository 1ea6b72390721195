#pragma once
// The per-row loops of the artistic filters, one function per filter. Each works
// on one run (source, destination, values, rectangle, progress); those that end
// with an inner filter answer false when the run was cancelled before it.
#include <array>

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

// Paint, sponge and watercolour filters.
void Olio(const Run& r);
void Tampone(const Run& r, bool sponge);
void MatitaAcquarello(const Run& r);
void TemperaColata(const Run& r);
void Acquarello(const Run& r);
void GoccieColore(const Run& r);

// Stroke painters (the first two after their colour filter).
void Pastello(const Run& r);
void Pennarello(const Run& r);
void Pennellate(const Run& r, bool oil);

// Marker, ink and chalk filters of 2008.
void GessoGraffiato2008(const Run& r);
void PennarelloCera2008(const Run& r);
void China2008(const Run& r);
void Marker2008(const Run& r, bool coloured);
void Pennarello2008(const Run& r);

// Stamp filters of 2008 (stamp sets are the filters' own).
struct Stamp;
void RegionStamps(const Run& r, std::array<Stamp, 16>& stamps, bool plaster);
void SmearStamps(const Run& r, Stamp& stamp, bool soft, bool ink);

// Watercolour pencil and plastic-look removal.
void AcquarelloMatita2008(const Run& r);
void TogliPlasticita(const Run& r);

// The stroke routine: a short line of `length` points through (cx, cy) at `angle`,
// mixed into the pixels with a weight of the colour that grows along it.
void DrawStroke(CSurfaceData& s, int cx, int cy, float angle, int length, uint32_t colour, bool opaque);

}  // namespace art
