#pragma once
// Gradients: a record's defaults and copy, the colour stops edited by a point
// on the line, the colour ramp built from the stops, the panel's strip and the
// linear, circle and cylinder drawing.
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/core/CoreTypes.h"
#include "layers/generated/GradientRecord.h"

class CSurfaceData;

// A new record for a width x height layer: linear, the line across the middle
// half, opaque blue at 0 and opaque white at 100.
std::unique_ptr<s_MireloGradient> NewGradientRecord(int width, int height);

// An independent copy: type, limit, line, every stop, repeat and invert.
std::unique_ptr<s_MireloGradient> CopyGradientRecord(const s_MireloGradient& record);

// Holds the stops to positions 0 ... 100 in ascending order and their
// smoothing to 0 ... 100 (a file may say anything).
void HoldGradientStops(s_MireloGradient& record);

// The first stop whose marker on the line lies less than 5 pixels from the
// point; null when none does.
s_MireloGradientItem* HitGradientStop(const s_MireloGradient& record, s_Point<int> point);

// The percent of the line the point's foot falls on; false when the foot lies
// beyond an end or the line has no length.
bool ProjectOnGradientLine(const s_Line2D<int>& line, s_Point<int> point, int* position);

// The stop edits of the stop tool; each changes nothing where it does not apply.
void AddGradientStop(s_MireloGradient& record, const uint8_t* colour, s_Point<int> point);
void MoveGradientStop(s_MireloGradient& record, int* position, s_Point<int> point);
void RemoveGradientStop(s_MireloGradient& record, int position);

// The colours along the line, `factor` entries per pixel of its length (fewer
// for a line too long to hold them), entry `last` belonging to its end.
struct GradientRamp {
    std::vector<uint32_t> entries;  // B, G, R, A bytes
    int64_t last = 0;
    double factor = 4;
    uint32_t At(int64_t i) const { return entries[static_cast<size_t>(i)]; }
};

// At most this many ramp entries are made.
constexpr int64_t kMaxGradientRamp = int64_t{1} << 22;

void BuildGradientRamp(const s_MireloGradient& record, int factor, GradientRamp& ramp);

// The strip of the panel: width x height, each row the ramp from entry 0 on.
void GradientPreviewStrip(const GradientRamp& ramp, Bitmap32& target, int width, int height);

// Fills the 4-byte layer with transparent white and draws the record's type
// (1 linear, 3 circle, 5 cylinder; any other stays transparent, as does a
// record without stops). The cylinder folds the ramp in place.
void DrawGradient(const s_MireloGradient& record, GradientRamp& ramp, CSurfaceData& layer);
