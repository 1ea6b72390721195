#pragma once
// The record of a page-split layer (kind 3): the split lines in the order they
// were drawn, the gutter's distance and line width, and four rubber-band lines.
#include <array>
#include <memory>

#include "imaging/core/List.h"
#include "imaging/core/Point.h"

struct s_MireloDividiFoglio {
    std::unique_ptr<cList<s_Line2D<int>*>> lines = std::make_unique<cList<s_Line2D<int>*>>();
    int lineWidth = 2;
    int distance = 10;  // from a split line to each of its black lines
    std::array<std::unique_ptr<s_Line2D<int>>, 4> preview;
    // Frees every split line and clears the list's cells.
    void FreeItems();
    ~s_MireloDividiFoglio() { FreeItems(); }
};
