#pragma once
// Plays Windows (WMF) and enhanced (EMF) metafile records into a 4-byte surface:
// pens, brushes (solid, hatched, pattern), fonts and text, lines, polygons (both
// fill rules), rectangles, rounded rectangles, ellipses, arcs, pies, chords,
// paths, regions and clipping, palettes, raster operations, bitmap blits and the
// mapping records. Records it does not know are passed over; a record that runs
// past the data ends the play with what was drawn.
#include <array>
#include <cstddef>
#include <cstdint>

class CSurfaceData;

namespace meta {

// Drawing work (pixels and edge crossings visited) after which a play stops with what it drew:
// a few seconds at most, far above what real pictures need.
constexpr uint64_t kWorkBudget = uint64_t{1} << 32;

// Plays the records of a placeable WMF body (from its 18-byte header on) with the
// window mapped onto the surface; the box is the placeable header's.
void PlayWmf(const uint8_t* data, size_t size, const std::array<int, 4>& box, CSurfaceData* surface,
             uint64_t budget = kWorkBudget);
// Plays an EMF; its bounds (device units) are mapped onto the surface.
void PlayEmf(const uint8_t* data, size_t size, CSurfaceData* surface, uint64_t budget = kWorkBudget);

}  // namespace meta
