#pragma once
// Painting outline curves (the shape and balloon records share them) into a layer.
#include <cstdint>
#include <functional>

#include "layers/generated/ShapeRecord.h"

class CSurfaceDraw;
class cBezierCurva;

namespace outline {

uint32_t Packed(const uint8_t* bgra);

// One pass over the curves: the colour and dot size, and whether each curve is flood filled.
struct Pass {
    uint32_t colour;
    int size;
    bool fill;
};

class CPainter {
public:
    using ToPixel = std::function<s_Point<int>(const s_Point<int>&)>;
    // Draws a segment of a kind of its own and answers true; false leaves it to the painter.
    using OwnSegment = std::function<bool(const s_BezierLines&, const Pass&)>;

    CPainter(CSurfaceDraw& draw, cBezierCurva* curve, ToPixel toPixel, OwnSegment own = {})
        : draw_(draw), curve_(curve), toPixel_(std::move(toPixel)), own_(std::move(own)) {}

    // Every segment of every curve (type 1 a curve, any other a line from the
    // first point to the second), each curve flood filled from its centre when
    // the pass fills. A segment that lacks a point it needs is passed over.
    void Run(const cList<s_Shape*>& shapes, const Pass& pass);

private:
    void Segment(const s_BezierLines& seg, const Pass& pass);
    void Bezier(const s_BezierLines& seg, const Pass& pass);

    CSurfaceDraw& draw_;
    cBezierCurva* curve_;
    ToPixel toPixel_;
    OwnSegment own_;
};

}  // namespace outline
