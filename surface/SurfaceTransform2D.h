#pragma once
// Draws a 4-byte source surface onto an arbitrary quadrilateral of a 4-byte
// destination and composites it there with a blend mode and an opacity. The
// quadrilateral is split into the triangles 0-1-2 and 0-2-3; their edges are
// walked row by row into a table of the leftmost and rightmost crossing of each
// destination row with the source position there, and every row's span is then
// filled left to right, stepping the source position linearly and taking the
// nearest source pixel. The span filler is chosen once per call by the mode.
#include <array>
#include <cstdint>
#include <vector>

#include "surface/BlendModes.h"

class CSurfaceData;

// One destination row: leftmost and rightmost crossing and the source pixel at each.
struct s_TransformSpan {
    int32_t xLeft = kEmpty, xRight = kEmpty;
    int32_t uLeft = 0, vLeft = 0, uRight = 0, vRight = 0;
    static constexpr int32_t kEmpty = -100000000;
    bool IsEmpty() const { return xLeft == kEmpty && xRight == kEmpty; }
};

// One corner: destination position (pixels) and source position (pixels).
struct s_TransformVertex {
    double x = 0, y = 0;
    float u = 0, v = 0;
};

class CSurfaceTransform2D {
public:
    CSurfaceTransform2D() = default;
    CSurfaceTransform2D(const CSurfaceTransform2D&) = delete;
    CSurfaceTransform2D& operator=(const CSurfaceTransform2D&) = delete;

    // corners: x, y of corners 0 ... 3 in project pixels; sourceCorners: column
    // and row fractions of each (null: (0,0), (1,0), (1,1), (0,1)). The corners
    // are placed at corner x scale + trunc(offset x scale). Modes outside 0 ... 27
    // draw like 0; the opacity is held to 0 ... 100. Source and destination must
    // be different surfaces. Returns the destination.
    CSurfaceData* Transform(CSurfaceData** source, const int* corners, const float* sourceCorners, int offsetX,
                            int offsetY, uint8_t mode, int opacity, CSurfaceData** destination, double scale);

    // Records the edge a-b into the span table and widens the row range.
    void WalkEdge(const CSurfaceData* destination, s_TransformVertex a, s_TransformVertex b,
                  std::vector<s_TransformSpan>& spans);

    using SpanFiller = void (CSurfaceTransform2D::*)(CSurfaceData* destination, int row,
                                                      const s_TransformSpan& span, int opacity);
#define MIRELO_DECLARE_SPAN(id, name) \
    void Span##name(CSurfaceData* destination, int row, const s_TransformSpan& span, int opacity);
    MIRELO_BLEND_MODES(MIRELO_DECLARE_SPAN)
#undef MIRELO_DECLARE_SPAN

    int GetMinRow() const { return minRow_; }
    int GetMaxRow() const { return maxRow_; }

private:
    template <int M>
    void FillSpan(CSurfaceData* destination, int row, const s_TransformSpan& span, int opacity);

    // Working state of one Transform call.
    std::vector<s_TransformSpan>* spans_ = nullptr;
    int maxRow_ = -100000000;
    int minRow_ = 100000000;
    CSurfaceData** source_ = nullptr;
    SpanFiller filler_ = nullptr;
    std::array<uint8_t, 256> weights_{};
    int weightsOpacity_ = -1;
};
