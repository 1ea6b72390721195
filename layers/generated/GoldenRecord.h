#pragma once
// The record of a golden-proportion layer (kind 4): the figure last drawn, its
// rectangle and line width.
#include <cstdint>
#include <memory>

#include "imaging/core/Point.h"

struct s_MireloProporzioniDivine {
    int figure = 0x1600;            // code of the figure last drawn, 0x1600 ... 0x1605
    uint8_t colour[4] = {0, 0, 0, 0};  // kept for the file; the drawing is black
    s_Rect6 rect;                   // layer pixels
    int lineWidth = 1;
};

// The record of a new golden-proportion layer of width x height pixels: the
// thirds over the whole layer, lines one pixel wide.
std::unique_ptr<s_MireloProporzioniDivine> NewGoldenRecord(int width, int height);
