#pragma once
// Plays Windows (WMF) and enhanced (EMF) metafile records into a 4-byte surface:
// pens, brushes, lines, polygons (both fill rules), rectangles, rounded
// rectangles, ellipses, arcs, pies, chords, paths, DIB blits and the mapping
// records. Records it does not know are passed over; a record that runs past
// the data ends the play with what was drawn.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CSurfaceData;

namespace meta {

struct PointD {
    double x, y;
};
using Contour = std::vector<PointD>;

// Scan-line raster of polygons and strokes over a surface (pixel centres, no antialiasing).
class Canvas {
public:
    explicit Canvas(CSurfaceData* surface) : s_(surface) {}
    CSurfaceData* Surface() const { return s_; }
    void FillContours(const std::vector<Contour>& contours, bool winding, uint32_t colour);
    void Stroke(const Contour& points, bool closed, double width, uint32_t colour);
    // Draws a bottom-up or top-down DIB (1, 4, 8, 24, 32 bits, uncompressed) into a device rectangle;
    // with null bits they follow the header and colours in the info block.
    void Blit(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize, double x, double y,
              double w, double h, int sx, int sy, int sw, int sh);

private:
    void Span(int y, int x0, int x1, uint32_t colour);
    CSurfaceData* s_;
};

// Plays the records of a placeable WMF body (from its 18-byte header on) with the
// window mapped onto the surface; the box is the placeable header's.
void PlayWmf(const uint8_t* data, size_t size, const std::array<int, 4>& box, CSurfaceData* surface);
// Plays an EMF; its bounds (device units) are mapped onto the surface.
void PlayEmf(const uint8_t* data, size_t size, CSurfaceData* surface);

}  // namespace meta
