#pragma once
// The bounds every number read from a project file must hold before the
// program uses it: coordinates whose differences fit an int, scales whose
// drawn size a raster can hold, a working size that can be saved again.
#include <cstdint>

#include "engine/model/Model.h"

namespace project_limits {

// Positions, corners, centres, preview rectangles and guides lie within
// +-kCoordinate, so any difference of two of them fits an int.
inline constexpr int kCoordinate = (1 << 30) - 1;
// What the readers accept for one raster: sides and pixel count.
inline constexpr int kSide = 65535;
inline constexpr uint64_t kPixels = uint64_t{1} << 28;
// Layers a project may hold: each one is built as its record is read.
inline constexpr int kLayers = 16384;
// Pages a design may hold: each keeps its project's thumbnail (at most
// kThumbSide a side), so the thumbnails of a design stay under about 1 GB.
inline constexpr int kDesignPages = 1000;
inline constexpr int kThumbSide = 512;

// A shape record: the border's dot size (the panel offers 1 to 50), its
// curves, all their segments and its outline points. Drawing walks each
// segment with dots of the border's size, so these bound its time.
inline constexpr int kShapeBorder = 1000;
inline constexpr int kShapeCurves = 256;
inline constexpr int kShapeSegments = 4096;
inline constexpr int kShapePoints = 16384;

// True unless w x h is larger than a raster can hold (a side of 0 or less
// makes an empty size, which passes).
bool SizeHolds(int w, int h);

// True when a raster of w x h drawn at the scales stays within the reader limits.
bool DrawnSizeHolds(int w, int h, double scaleX, double scaleY);
// The layer's numbers (its pixels, when it has them, give the drawn size).
bool LayerHolds(const s_MireloLayer& layer);
// The header's numbers: a working size of at least one pixel that a raster can hold.
bool ProjectHolds(const s_MireloArtProject& project);

}  // namespace project_limits
