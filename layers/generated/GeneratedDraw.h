#pragma once
// What the generated layers' drawings share: the surface cleared to
// transparent white and opened for drawing in place, and their colours.
#include <algorithm>
#include <cstdint>

#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"
#include "surface/SurfaceDraw.h"

namespace generated {

inline constexpr uint32_t kBlack = 0xFF000000u;
inline constexpr uint32_t kBlue = 0xFF0000FFu;
inline constexpr uint32_t kRed = 0xFFFF0000u;

// Fills the surface's current pixels with transparent white and opens its draw
// tool on them without a history entry; null when it holds no 4-byte pixels.
inline CSurfaceDraw* BeginGenerated(CSurface& surface) {
    CSurfaceData* pixels = surface.GetData();
    CSurfaceDraw* draw = surface.GetDraw();
    if (!pixels || pixels->GetBytesPerPixel() != 4 || !draw) return nullptr;
    pixels->Fill(255, 255, 255, 0);
    draw->BeginDraw(0);
    return draw;
}

// A coordinate moved by an offset, held inside the 32-bit range.
inline int Moved(int value, int64_t by) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{value} + by, INT32_MIN, INT32_MAX));
}

}  // namespace generated
