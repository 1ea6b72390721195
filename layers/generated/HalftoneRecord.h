#pragma once
// The record of a halftone-screen layer (kind 2): the screen tile, the mask the
// brush paints, the step through the tile per layer pixel and the ink colour.
#include <cstdint>
#include <memory>

class CSurface;
class CSurfaceData;

struct s_MireloRetino {
    std::unique_ptr<CSurfaceData> pattern;  // 4 bytes a pixel, only its alpha is used; null: none chosen
    std::unique_ptr<CSurface> alphaMask;    // 1 byte a pixel: 0 no screen, 255 full screen
    double ratio = 1.0;
    uint8_t colour[4] = {0, 0, 0, 255};     // B, G, R; A is not used
    ~s_MireloRetino();
};
