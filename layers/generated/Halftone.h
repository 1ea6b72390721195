#pragma once
// Halftone screens: a record's defaults and copy, the layer pixels made from
// its tile, mask, ratio and colour, and the grey picture of its tile.
#include <memory>

#include "imaging/core/CoreTypes.h"
#include "layers/generated/HalftoneRecord.h"

class CSurfaceData;

// A new record: no tile, ratio 1, opaque black, and a mask of width x height
// (at least 1 x 1) whose one history entry is all 0.
std::unique_ptr<s_MireloRetino> NewHalftoneRecord(int width, int height);

// An independent copy: tile, mask pixels, ratio and colour.
std::unique_ptr<s_MireloRetino> CopyHalftoneRecord(const s_MireloRetino& record);

// The columns x0 ... x1 and rows y0 ... y1 (ends excluded) of a layer.
struct HalftoneBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// True when the record can make pixels for the layer: a tile and a mask with
// pixels, and a 4-byte layer.
bool HalftoneDrawable(const s_MireloRetino& record, const CSurfaceData& layer);

// Writes every pixel of the layer (or of the box, clipped to it): the record's
// colour with alpha mask x tile alpha / 255, the tile stepped by the ratio from
// the top-left corner and the mask repeated. Nothing when not drawable.
void RenderHalftone(const s_MireloRetino& record, CSurfaceData& layer);
void RenderHalftone(const s_MireloRetino& record, CSurfaceData& layer, const HalftoneBox& box);

// The panel's picture of the tile: width x height (the tile's width where it is
// narrower), the centre of the tile in grey 255 - alpha inside the target's
// former size, 0 elsewhere. Nothing without a tile or for a size beyond reason.
void HalftonePanelPicture(const s_MireloRetino& record, Bitmap32& target, int width, int height);
