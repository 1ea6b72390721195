#pragma once
// The design-pages view: the grid of page thumbnails below the master strip.
#include "app/window/ToolTable.h"

// Where the grid puts the pages of one paint. Gaps: 16 between columns, 32 under
// each row (the page number sits there), 8 above the first row.
struct DesignGrid {
    static constexpr int kColumnGap = 16, kRowGap = 32, kMargin = 8;
    int cols = 1, rows = 0;
    int x0 = 0, y0 = 0;
    int first = 0, last = 0;  // the pages shown: first ... last - 1
    int scrollMax = -1;       // the vertical bar's maximum; -1: the pages fit, no bar

    // The thumbnail cell of a shown page.
    TRect Cell(int page, int thumbWidth, int thumbHeight) const;
};

// Canvas bw x bh, the first row `top` pixels down (below the master strip),
// thumbnails tw x th, n pages, `position` the vertical bar's position (a row
// index, clamped to the bar's range).
DesignGrid LayOutDesignGrid(int bw, int bh, int top, int tw, int th, int n, int position);
