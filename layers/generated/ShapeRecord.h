#pragma once
// The record of a shape layer (kind 10) and the outline records it shares with
// balloons: points in box units (-100 ... 100 around the centre, y downwards),
// curves and their segments.
#include <array>
#include <cstdint>
#include <memory>

#include "imaging/core/List.h"
#include "imaging/core/Point.h"

// One segment of an outline curve. Its points belong to the owner's outline
// point list; unused references are null.
struct s_BezierLines {
    int type = 0;  // 0 line, 1 Bezier, 2 circle, 3 ellipse; any other value a line
    std::array<s_Point<int>*, 8> points{};
};

// One outline curve: its segments in drawing order and the seed of its fill.
struct s_Shape {
    std::unique_ptr<cList<s_BezierLines*>> lines = std::make_unique<cList<s_BezierLines*>>();
    s_Point<int> centre;
    s_Rect6 limit;

    s_Shape() = default;
    ~s_Shape();
    s_Shape(const s_Shape&) = delete;
    s_Shape& operator=(const s_Shape&) = delete;
    // Deletes the segments; the list stays, empty.
    void Clear();
};

// Shape (kind 10). A default record holds what a project file's section starts from.
struct s_MireloForme {
    s_Rect6 rect;             // layer pixels, ordered
    s_Point<int> position;    // the centre of rect, where box (0, 0) lands
    std::unique_ptr<cList<s_Point<int>*>> points = std::make_unique<cList<s_Point<int>*>>();
    std::unique_ptr<cList<s_Point<int>*>> originalPoints = std::make_unique<cList<s_Point<int>*>>();
    std::unique_ptr<cList<s_Shape*>> shapes = std::make_unique<cList<s_Shape*>>();
    uint8_t borderColour[4] = {0, 0, 0, 255};  // B, G, R, A
    int borderWidth = 1;
    uint8_t fillColour[4] = {255, 255, 255, 255};
    int fillOpacity = 100;
    int flip = 0;
    int mirror = 0;
    double rotation = 0.0;
    double scaleX = 1.0;  // pixels a box unit: rect width x 0.005
    double scaleY = 1.0;

    s_MireloForme() = default;
    ~s_MireloForme();
    s_MireloForme(const s_MireloForme&) = delete;
    s_MireloForme& operator=(const s_MireloForme&) = delete;
    // Deletes every original point, outline point and curve; the lists stay, empty.
    void FreeShapes();
};

// The record a new shape layer of width x height pixels gets: the 200 x 200
// square centred on the layer, black border of 1, opaque white fill and the
// rectangle outline.
std::unique_ptr<s_MireloForme> NewShapeRecord(int width, int height);

// An independent equal copy: new points with the same values in the same
// order, new curves whose segments name the copy's own points at the same
// positions.
std::unique_ptr<s_MireloForme> CopyShapeRecord(const s_MireloForme& source);

// The rectangle in layer pixels: corners ordered, width and height, the
// centre and the two scales follow.
void SetShapeRect(s_MireloForme& shape, const s_Rect6& rect);

// The rectangle moved by an offset (the layer's document position), ordered.
s_Rect6 ShapeRectMoved(const s_MireloForme& shape, s_Point<int> by);

// Border width and colour, fill colour (B, G, R, A packed little-endian) and
// opacity; the fill's alpha becomes opacity x 255 / 100, low 8 bits.
void SetShapeStyle(s_MireloForme& shape, int width, uint32_t border, uint32_t fill, int opacity);
