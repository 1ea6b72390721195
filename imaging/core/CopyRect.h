#pragma once
// Clipped rectangle copy and alpha blend into the owning surface.
#include <cstdint>

#include "imaging/core/RowStoreRef.h"

class CCopyRect {
public:
    CCopyRect(int width, int height, RowStoreRef rows, uint8_t depth)
        : width(width), height(height), rows(rows), depth(depth) {}

    int width;
    int height;
    RowStoreRef rows;
    uint8_t depth;
};
