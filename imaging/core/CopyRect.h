#pragma once
// Clipped rectangle copy and alpha blend into the owning surface.
#include <cstdint>

#include "imaging/core/RowStoreRef.h"

class CSurfaceData;

class CCopyRect {
public:
    CCopyRect(int width, int height, RowStoreRef rows, uint8_t depth)
        : width(width), height(height), rows(rows), depth(depth) {}

    // A destination and a source rectangle; both take the working size after clipping.
    struct Rect {
        int x, y, w, h;
    };

    // Copies (sx, sy, w, h) of *source to (dx, dy). With a 1-byte mask (in the
    // destination's coordinates) each colour byte becomes
    // (own (255 - m) + source m) / 255 and alpha becomes m. Nothing happens when
    // the depths differ.
    void CopyRect(int dx, int dy, CSurfaceData* const* source, int sx, int sy, uint16_t w, uint16_t h,
                  CSurfaceData* const* mask);
    // Alpha-blends (sx, sy, w, h) of *source onto (dx, dy): own + (source - own) a / 255,
    // alpha the larger of both; a mask byte m scales a to m a / 255. 4-byte surfaces only.
    void BlendRect(int dx, int dy, CSurfaceData* const* source, int sx, int sy, uint16_t w, uint16_t h,
                   CSurfaceData* const* mask);
    // Clips both rectangles against the source surface and the owner; false when nothing is left.
    bool Clip(Rect& dst, const CSurfaceData* source, Rect& src) const;

    int width;
    int height;
    RowStoreRef rows;
    uint8_t depth;

private:
    // A usable 1-byte mask, or null; a mask smaller than the owner narrows the rectangle.
    const CSurfaceData* UsableMask(CSurfaceData* const* mask, Rect& dst, Rect& src) const;
};
