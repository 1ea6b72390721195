#pragma once
// The record of a gradient layer (kind 9): the type, the line the colours run
// along and the colour stops on it.
#include <cstdint>
#include <memory>

#include "imaging/core/List.h"
#include "imaging/core/Point.h"

// One colour stop.
struct s_MireloGradientItem {
    uint8_t color[4] = {0, 0, 0, 255};  // B, G, R, A
    int position = 0;                   // percent of the line, 0 at its start
    int smooth = 50;                    // shape of the way in from the stop before
};

struct s_MireloGradient {
    uint8_t type = 1;  // 1 linear, 3 circle, 4 square, 5 cylinder, 6 diamond
    s_Rect6 limit;     // kept with the layer, not drawn
    s_Line2D<int> line;
    std::unique_ptr<cList<s_MireloGradientItem*>> items = std::make_unique<cList<s_MireloGradientItem*>>();
    int repeat = 1;    // kept with the layer, not drawn
    int invert = 0;    // 1 reverses the colours
    void FreeItems() {
        if (!items) return;
        for (s_MireloGradientItem* item : *items) delete item;
        items->Clear();
    }
    ~s_MireloGradient() { FreeItems(); }
};
