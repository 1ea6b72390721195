#pragma once
// The draw tool of a layer surface: dots, lines, rectangles, circles and
// ellipses, their softened neighbour stamps, flood fills, colour selection and
// the 1-byte masks made from them. Everything draws into the work surface that
// BeginDraw opens, through the put and get of its pixel format, so the same
// primitives serve 4-byte and 1-byte surfaces.
//
// Colours are 0xAARRGGBB (the bytes B, G, R, A of a pixel). A 1-byte surface
// is written with the red byte and reads as its grey value in all four bytes.
// The work surface stays valid until the history changes; BeginDraw again then.
#include <cstdint>

class CSurface;
class CSurfaceData;
class CSurfaceUndoRedo;

class CSurfaceDraw {
public:
    CSurfaceDraw(CSurfaceUndoRedo* history, CSurface** maskLink) : history_(history), maskLink_(maskLink) {}
    CSurfaceDraw(const CSurfaceDraw&) = delete;
    CSurfaceDraw& operator=(const CSurfaceDraw&) = delete;

    // Mode 1: a new history entry holding a copy of the current pixels is the
    // work surface. Any other mode: the current pixels themselves.
    void BeginDraw(int mode);
    // Copies the reference back over the work surface when they differ (after
    // mode 1 this takes away what was drawn; the entry stays).
    void EndDraw();
    bool IsInside(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }

    // A size x size square whose centre (x, y) lies inside; clipped.
    void DrawDot(int x, int y, int size, uint32_t colour);
    void DrawLine(int x0, int y0, int x1, int y1, int size, uint32_t colour);
    void DrawRectangle(int x0, int y0, int x1, int y1, int size, uint32_t colour, int unused);
    // Nothing at all when the centre lies outside.
    void DrawCircle(int cx, int cy, int radius, int size, uint32_t colour);
    void DrawEllipse(int cx, int cy, int rx, int ry, int size, uint32_t colour);

    // The same shapes stamped with DotNeighbours: the square in the colour and
    // a ring around it averaged with the colour.
    void DotNeighbours(int x, int y, int size, uint32_t colour);
    void LineNeighbours(int x0, int y0, int x1, int y1, int size, uint32_t colour);
    void RectangleNeighbours(int x0, int y0, int x1, int y1, int size, uint32_t colour, int unused);
    void CircleNeighbours(int cx, int cy, int radius, int size, uint32_t colour);

    // Paints the 4-connected region of the seed's red, green and blue within
    // the tolerance (alpha never compared) at the opacity (0 ... 255); the
    // region goes into the 1-byte mask (255 inside, 0 outside) when one is given.
    void FloodFill(int x, int y, uint32_t colour, int tolerance, int opacity, CSurfaceData** regionMask);
    // The same for every pixel within the tolerance of the colour.
    void SelectColourRange(uint32_t colour, uint32_t paint, int tolerance, int opacity, CSurfaceData** regionMask);
    // Adds the flood region (subtract 0) to the mask or removes it from it; no pixel changes.
    void FillToMask(int x, int y, uint32_t colour, int tolerance, CSurfaceData** mask, int subtract, int variant);
    void SelectByColour(uint32_t colour, uint32_t paint, int tolerance, CSurfaceData** mask, int subtract, int variant);

    void PutPixel32(int x, int y, uint32_t colour);
    uint32_t GetPixel32(int x, int y) const;
    void PutPixel8(int x, int y, uint32_t colour);
    uint32_t GetPixel8(int x, int y) const;

    CSurfaceData* GetWork() const { return work_; }
    CSurfaceData* GetReference() const { return reference_; }
    CSurfaceUndoRedo* GetHistory() const { return history_; }
    CSurface** GetMaskLink() const { return maskLink_; }

private:
    template <int BPP>
    void Dot(int x, int y, int size, uint32_t colour);
    template <int BPP>
    void NeighbourDot(int x, int y, int size, uint32_t colour);
    template <class Stamp>
    void Line(int x0, int y0, int x1, int y1, Stamp stamp);
    template <class Stamp>
    void Circle(int cx, int cy, int radius, Stamp stamp);
    template <int BPP>
    void Flood(int x, int y, uint32_t colour, int opacity, int tolerance, uint8_t* visited);
    template <int BPP>
    void Range(uint32_t colour, uint32_t paint, int tolerance, int opacity, uint8_t* region);
    void CombineMask(const uint8_t* region, CSurfaceData** mask, int subtract) const;
    void CopyRegion(const uint8_t* region, CSurfaceData** mask) const;
    void StampDot(int x, int y, int size, uint32_t colour);
    void StampNeighbours(int x, int y, int size, uint32_t colour);

    CSurfaceUndoRedo* history_;
    CSurface** maskLink_;
    int width_ = 0;
    int height_ = 0;
    CSurfaceData* work_ = nullptr;
    CSurfaceData* reference_ = nullptr;
    uint8_t depth_ = 4;
};
