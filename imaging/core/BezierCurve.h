#pragma once
// Bezier curve through integer control points, clamped into the surface.
#include <cstdint>

#include "imaging/core/RowStoreRef.h"

class cBezierCurva {
public:
    cBezierCurva(int width, int height, RowStoreRef rows, uint8_t depth)
        : width(width), height(height), rows(rows), depth(depth) {}

    int width;
    int height;
    RowStoreRef rows;
    uint8_t depth;
};
