#pragma once
// The pen of the view overlays: outlines, lines, polylines and ellipses drawn
// pixel by pixel on the canvas bitmap (B, G, R, A bytes), in copy or XOR mode.
// A rectangle (l, t, r, b) outlines the pixels l to r - 1 and t to b - 1, a line
// leaves out its end point, and every pixel of one outline changes once, so an
// XOR outline drawn twice leaves the picture as it was.
#include <cstdint>
#include <vector>

#include "imaging/core/CoreTypes.h"
#include "imaging/core/Point.h"

class COverlayCanvas {
public:
    enum PenStyle : int { psSolid = 0, psDot = 2 };
    enum PenMode : int { pmCopy = 0, pmXor = 1 };

    explicit COverlayCanvas(Bitmap32& bitmap) : b_(bitmap) {}

    // Pen colour as a VCL colour (0x00BBGGRR).
    int32_t penColor = 0;
    int penStyle = psSolid;
    int penMode = pmCopy;

    void Rectangle(int left, int top, int right, int bottom);
    // The rectangle's pixels in a colour (0x00BBGGRR), then its outline with the pen.
    void FilledRectangle(int left, int top, int right, int bottom, int32_t fill);
    void Line(int x1, int y1, int x2, int y2);
    // Joins the points; closed joins the last back to the first.
    void Polyline(const std::vector<s_Point<int>>& points, bool closed);
    // The ellipse inside the rectangle's pixels.
    void Ellipse(int left, int top, int right, int bottom);

    Bitmap32& Bitmap() { return b_; }

private:
    // Collects the pixels of one outline in drawing order: the dotted pattern counts
    // every pixel, only those inside the bitmap are kept.
    struct Trace {
        const COverlayCanvas& canvas;
        std::vector<s_Point<int>> pixels;
        size_t index = 0;
        void Add(int x, int y);
        // n pixels from (x, y) in steps of (dx, dy), one of them 0 and the other 1 or -1.
        void Run(int x, int y, int dx, int dy, int n);
        // A line without its end point.
        void Walk(int x1, int y1, int x2, int y2);
    };
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < b_.width && y < b_.height; }
    // Applies the pen to the pixels, each pixel once.
    void Stroke(std::vector<s_Point<int>> pixels);
    void Put(int x, int y, uint32_t colour);
    Bitmap32& b_;
};
