#pragma once
// The bounds every number read from a project file must hold before the
// program uses it: coordinates whose differences fit an int, scales whose
// drawn size a raster can hold, a working size that can be saved again.
#include <cstdint>

#include "engine/Model.h"

namespace project_limits {

// Positions, corners, centres, preview rectangles and guides lie within
// +-kCoordinate, so any difference of two of them fits an int.
inline constexpr int kCoordinate = (1 << 30) - 1;
// What the readers accept for one raster: sides and pixel count.
inline constexpr int kSide = 65535;
inline constexpr uint64_t kPixels = uint64_t{1} << 28;

// True when a raster of w x h drawn at the scales stays within the reader limits.
bool DrawnSizeHolds(int w, int h, double scaleX, double scaleY);
// The layer's numbers (its pixels, when it has them, give the drawn size).
bool LayerHolds(const s_MireloLayer& layer);
// The header's numbers: a working size of at least one pixel that a raster can hold.
bool ProjectHolds(const s_MireloArtProject& project);

}  // namespace project_limits
