/*
 * Draws shape records onto in-memory surfaces and checks the resulting pixels, from exact outlines
 * and fill colours to odd scales and incomplete segments. A test makes a record, may change its
 * outline, style or rectangle, hands it to DrawShapeRecord with a Layer's surface, and reads the
 * result back through the Layer. Outline points are in box units: the shape's position is the
 * origin, 100 units reach from there to an edge of its rectangle, and the scales turn units into
 * pixels. Layers and records are built inside the tests, so no state passes from one test to
 * another.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "imaging/core/SurfaceData.h"
#include "layers/generated/Shape.h"
#include "layers/generated/ShapeCatalogue.h"
#include "surface/Surface.h"

namespace {

using Pixel = std::array<uint8_t, 4>;
// Bytes are in the order blue, green, red, alpha. The background of a drawn layer is the
// complement of the fill colour at alpha 0, so the default white fill gives (0, 0, 0, 0) here.
constexpr Pixel kClear{0, 0, 0, 0};
constexpr Pixel kBlack{0, 0, 0, 255};
constexpr Pixel kWhite{255, 255, 255, 255};

// A w x h layer surface holding some leftover pixels.
struct Layer {
    CSurface surface{4};
    Layer(int w, int h) {
        CSurfaceData data(w, h, 4);
        // The leftover colour matches none of the expected colours, so a pixel that the drawing
        // fails to clear or paint shows up as a wrong value or a wrong count.
        data.Fill(10, 200, 30, 255);
        // AssignData takes the address of a pointer, so the local surface data needs a named
        // pointer to pass.
        CSurfaceData* slot = &data;
        surface.AssignData(&slot);
    }
    CSurfaceData& Data() { return *surface.GetData(); }
    Pixel At(int x, int y) {
        const uint8_t* p = Data().PixelPtr(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    // Goes row by row and takes width * 4 bytes from each, so padding at the end of a row, if
    // there is any, stays out of the comparison.
    std::string Bytes() {
        std::string s;
        for (int y = 0; y < Data().GetHeight(); ++y)
            s.append(reinterpret_cast<const char*>(Data().RowPtr(y)), static_cast<size_t>(Data().GetWidth()) * 4);
        return s;
    }
    // How many pixels hold the colour.
    int Count(const Pixel& c) {
        int n = 0;
        for (int y = 0; y < Data().GetHeight(); ++y)
            for (int x = 0; x < Data().GetWidth(); ++x) n += At(x, y) == c;
        return n;
    }
};

// Packs the channels with blue in the lowest byte, which a little-endian machine stores in the
// same order as Pixel. Alpha is widened to uint32_t before the shift, because 255 << 24 does not
// fit a signed int.
uint32_t Colour(uint8_t b, uint8_t g, uint8_t r, uint8_t a) { return b | g << 8 | r << 16 | uint32_t{a} << 24; }

// A shape record on a w x h layer with the given outline.
std::unique_ptr<s_MireloForme> Shape(int w, int h, int type) {
    // NewShapeRecord supplies the rectangle, position, scales and default style; BuildShapeOutline
    // then replaces the outline with that of the given type.
    auto shape = NewShapeRecord(w, h);
    BuildShapeOutline(*shape, type);
    return shape;
}

TEST(ShapeDraw, RectangleIsABlackOutlineAroundWhite) {
    Layer layer(300, 260);
    auto shape = NewShapeRecord(300, 260);  // (50, 30) - (250, 230)
    DrawShapeRecord(*shape, layer.surface);
    // Both ends of each side and their neighbours are probed, so a gap at a corner or a line that
    // stops one pixel short is caught.
    for (int x : {50, 51, 150, 249, 250}) {
        EXPECT_EQ(layer.At(x, 30), kBlack) << x;
        EXPECT_EQ(layer.At(x, 230), kBlack) << x;
    }
    for (int y : {30, 31, 130, 229, 230}) {
        EXPECT_EQ(layer.At(50, y), kBlack) << y;
        EXPECT_EQ(layer.At(250, y), kBlack) << y;
    }
    EXPECT_EQ(layer.At(51, 31), kWhite);
    EXPECT_EQ(layer.At(150, 130), kWhite);
    EXPECT_EQ(layer.At(249, 229), kWhite);
    // These points lie one pixel outside each side, plus two opposite corners of the layer.
    for (auto [x, y] : {std::pair{49, 30}, {251, 130}, {150, 29}, {150, 231}, {0, 0}, {299, 259}})
        EXPECT_EQ(layer.At(x, y), kClear) << x << "," << y;
    // The outline is 4 x 200 pixels, the inside 199 x 199, nothing else drawn.
    EXPECT_EQ(layer.Count(kBlack), 800);
    // The square spans 201 pixels each way, as both 50 and 250 belong to it, and 201 * 201 - 199 *
    // 199 leaves the 800 of the outline. The three counts add up to the whole layer, so no
    // leftover pixel can remain.
    EXPECT_EQ(layer.Count(kWhite), 199 * 199);
    EXPECT_EQ(layer.Count(kClear), 300 * 260 - 800 - 199 * 199);
}

TEST(ShapeDraw, OpacityGivesTheFillAlpha) {
    struct Case {
        int opacity;
        // Alpha is opacity * 255 / 100 with the fraction dropped: 50 gives 127.5 and so 127, and 1
        // gives 2.55 and so 2.
        uint8_t alpha;
    } cases[] = {{100, 255}, {50, 127}, {0, 0}, {1, 2}};
    for (const Case& c : cases) {
        Layer layer(300, 260);
        auto shape = NewShapeRecord(300, 260);
        // The fill is passed with alpha 255, yet the stored alpha comes from the opacity alone.
        // The border keeps its own alpha, as the check at x = 50 shows even for opacity 0.
        SetShapeStyle(*shape, 3, Colour(0, 0, 200, 255), Colour(40, 50, 60, 255), c.opacity);
        EXPECT_EQ(shape->fillColour[3], c.alpha) << c.opacity;
        EXPECT_EQ(shape->fillOpacity, c.opacity);
        EXPECT_EQ(shape->borderWidth, 3);
        DrawShapeRecord(*shape, layer.surface);
        EXPECT_EQ(layer.At(150, 130), (Pixel{40, 50, 60, c.alpha})) << c.opacity;
        EXPECT_EQ(layer.At(50, 130), (Pixel{0, 0, 200, 255})) << c.opacity;
        // The border is centred on x = 50 and three pixels wide, so it ends at 51 and the fill
        // starts at 52.
        EXPECT_EQ(layer.At(52, 130), (Pixel{40, 50, 60, c.alpha})) << "inside the border of 3";
        // The background is the fill's complement at alpha 0.
        EXPECT_EQ(layer.At(5, 5), (Pixel{215, 205, 195, 0})) << c.opacity;
    }
}

// Open figures and figures of several closed parts are filled only where
// their centre lies in a closed part.
TEST(ShapeDraw, OnlyThePartAroundTheCentreIsFilled) {
    const Pixel red{0, 0, 255, 255};
    struct Case {
        int type;
        bool filled;                                 // anything in the fill colour
        // Box points count from the shape's position, which is (200, 200) on this layer, at scale
        // 1: (30, 0) is pixel (230, 200). The centre of a part need not be the box origin: type 21
        // is filled at (85, 0) but not at (0, 20).
        std::vector<std::pair<int, int>> inside;     // box points that are filled
        std::vector<std::pair<int, int>> outside;    // box points that are not
    } cases[] = {
        {20, false, {}, {{0, 30}, {50, 20}}},
        {70, false, {}, {{30, 30}, {-30, -30}}},
        {71, false, {}, {{30, 30}}},
        {100, false, {}, {{0, 50}, {-95, -90}}},
        {80, true, {{0, 0}, {30, 0}}, {{50, 0}, {70, 0}, {90, 0}}},
        {82, true, {{0, 0}, {15, 0}}, {{25, 0}, {45, 0}, {95, 0}}},
        {72, true, {{0, 0}, {30, 0}}, {{60, 10}}},
        {73, true, {{0, 0}, {45, 45}}, {{75, 0}, {0, -75}}},
        {110, true, {{0, 0}, {0, 90}}, {{0, -80}}},
        {21, true, {{85, 0}, {75, 50}}, {{0, 20}, {-50, -20}}},
        {61, true, {{90, 0}, {5, 5}}, {{60, -40}}},
    };
    for (const Case& c : cases) {
        Layer layer(400, 400);
        auto shape = Shape(400, 400, c.type);
        SetShapeStyle(*shape, 1, Colour(0, 0, 0, 255), Colour(0, 0, 255, 255), 100);
        DrawShapeRecord(*shape, layer.surface);
        // Counting over the whole layer also catches a fill in a place that none of the listed
        // points covers, which matters for the types that must stay unfilled.
        EXPECT_EQ(layer.Count(red) > 0, c.filled) << "type " << c.type;
        for (auto [x, y] : c.inside) EXPECT_EQ(layer.At(200 + x, 200 + y), red) << c.type << ": " << x << "," << y;
        // Points outside show the complement of the red fill at alpha 0, which also proves that
        // they are not on the black border.
        for (auto [x, y] : c.outside)
            EXPECT_EQ(layer.At(200 + x, 200 + y), (Pixel{255, 255, 0, 0})) << c.type << ": " << x << "," << y;
    }
}

// Every type of the catalogue draws the same pixels twice and keeps the fill
// inside the border.
TEST(ShapeDraw, EveryTypeDrawsTheSamePixelsTwice) {
    for (int type : kShapeTypes) {
        Layer layer(500, 500);
        auto shape = Shape(500, 500, type);
        DrawShapeRecord(*shape, layer.surface);
        // The second drawing starts from a layer that already holds the first, so equal bytes mean
        // that it clears everything before it draws.
        const std::string first = layer.Bytes();
        EXPECT_GT(layer.Count(kBlack), 100) << type;
        EXPECT_EQ(layer.At(0, 0), kClear) << type;  // no fill leaks out
        DrawShapeRecord(*shape, layer.surface);
        // Comparing inside EXPECT_TRUE makes a mismatch print the type instead of two strings of
        // 1,000,000 bytes.
        EXPECT_TRUE(layer.Bytes() == first) << type;
    }
}

TEST(ShapeDraw, ScalesStretchTheCircleByTheSmallerSideAndTheEllipseByBoth) {
    for (int type : {10, 11}) {
        Layer layer(400, 200);
        auto shape = Shape(400, 200, type);
        // The corners are given in reverse order and the last two fields as 0. SetShapeRect sorts
        // the corners and fills in width and height, then derives the position as the middle and
        // the scales as size / 200: 300 / 200 = 1.5 and 100 / 200 = 0.5.
        SetShapeRect(*shape, {350, 150, 50, 50, 0, 0});  // 300 x 100 around (200, 100)
        EXPECT_EQ(shape->rect, (s_Rect6{50, 50, 350, 150, 300, 100}));
        EXPECT_EQ(shape->position, (s_Point<int>{200, 100}));
        EXPECT_DOUBLE_EQ(shape->scaleX, 1.5);
        EXPECT_DOUBLE_EQ(shape->scaleY, 0.5);
        DrawShapeRecord(*shape, layer.surface);
        // The bounds start beyond the opposite edges, so a drawing without a single black pixel
        // fails the checks below.
        int left = 400, right = -1, top = 200, bottom = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                if (layer.At(x, y) == kBlack) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        // The circle (10) uses the smaller scale for both axes, 100 * 0.5 = 50. The ellipse (11)
        // uses each axis's own scale, so it is 100 * 1.5 = 150 wide from the middle and 50 high.
        const int rx = type == 10 ? 50 : 150;
        EXPECT_EQ(left, 200 - rx) << type;
        EXPECT_EQ(right, 200 + rx) << type;
        EXPECT_EQ(top, 50) << type;
        EXPECT_EQ(bottom, 150) << type;
        EXPECT_EQ(layer.At(200, 100), kWhite) << type;
    }
}

TEST(ShapeDraw, OutlinesWithoutAFirstSegmentLeaveTheLayerCleared) {
    Layer layer(120, 80);
    auto shape = Shape(120, 80, 3);  // outside the catalogue: no curve
    DrawShapeRecord(*shape, layer.surface);
    EXPECT_EQ(layer.Count(kClear), 120 * 80);
    // A first curve without segments stops the drawing too, whatever follows.
    auto more = Shape(120, 80, 0);
    // With nullptr as the anchor the empty curve goes in front of the one that type 0 built, which
    // would be drawn if it came first.
    more->shapes->InsertAfter(nullptr, new s_Shape);
    DrawShapeRecord(*more, layer.surface);
    EXPECT_EQ(layer.Count(kClear), 120 * 80);
}

// Segments read from a file may lack the points their type needs: they are
// passed over, the others drawn.
TEST(ShapeDraw, SegmentsWithoutTheirPointsArePassedOver) {
    Layer layer(300, 260);
    auto shape = NewShapeRecord(300, 260);
    s_Shape* curve = shape->shapes->First();
    s_Point<int>* p0 = shape->points->First();
    for (int type : {0, 1, 2, 3, 9}) {
        // Each type gets one segment with no points at all and one with some but too few, all
        // appended after the valid segments of the outline.
        auto* none = new s_BezierLines;
        none->type = type;
        curve->lines->Append(none);
        auto* half = new s_BezierLines;
        half->type = type;
        half->points[0] = p0;  // Bezier also needs p1 and p2
        // This Bezier has its start and one control point, so the missing third point alone has to
        // rule it out.
        if (type == 1) half->points[1] = p0;
        curve->lines->Append(half);
    }
    DrawShapeRecord(*shape, layer.surface);
    Layer plain(300, 260);
    // The temporary record lives until the end of the full expression, so it outlasts the drawing
    // call.
    DrawShapeRecord(*NewShapeRecord(300, 260), plain.surface);
    EXPECT_TRUE(layer.Bytes() == plain.Bytes());
}

TEST(ShapeDraw, BezierEndsAtItsLastControlPoint) {
    Layer layer(300, 300);
    auto shape = NewShapeRecord(300, 300);
    // The rectangle's own curve has to go first, or its outline would be drawn along with the
    // Bezier.
    shape->FreeShapes();
    auto* curve = new s_Shape;
    shape->shapes->Append(curve);
    auto* seg = new s_BezierLines;
    seg->type = 1;
    const s_Point<int> controls[] = {{-100, 0}, {-50, -100}, {0, 100}, {50, -100}, {100, 0}};
    for (size_t k = 0; k < 5; ++k) {
        auto* p = new s_Point<int>(controls[k]);
        // A segment refers to points of its record's list, so each control point is added there as
        // well as to the segment.
        shape->points->Append(p);
        seg->points[k] = p;
    }
    curve->lines->Append(seg);
    curve->centre = {0, -200};  // off the layer: nothing filled
    DrawShapeRecord(*shape, layer.surface);
    EXPECT_EQ(layer.At(50, 150), kBlack);   // t = 0
    EXPECT_EQ(layer.At(250, 150), kBlack);  // the closing line reaches p4
    // All five points shape one curve of degree four, with weights 1, 4, 6, 4, 1 over 16 at the
    // middle: y = (-400 + 600 - 400) / 16 = -12.5. From the position 150 that is 137.5, drawn in
    // row 137.
    EXPECT_EQ(layer.At(150, 137), kBlack);  // t = 0.5: (0, -12.5) in box units
    EXPECT_EQ(layer.Count(kWhite), 0);
}

TEST(ShapeDraw, FarAndBrokenNumbersStayInsideTheLayer) {
    Layer layer(100, 100);
    // Converting a double outside the range of int, or a NaN, is undefined in C++, so such
    // products must be dealt with before they become pixel coordinates. The loop has no
    // expectation of its own: drawing has to return without touching memory outside the layer.
    for (double scale : {1e12, -1e12, std::numeric_limits<double>::infinity(), std::nan("")}) {
        for (int type : {0, 10, 11, 50}) {
            auto shape = Shape(100, 100, type);
            shape->scaleX = scale;
            shape->scaleY = 0.5;
            shape->position = {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
            DrawShapeRecord(*shape, layer.surface);
        }
    }
    // The largest int must come back unchanged instead of wrapping round to a negative coordinate.
    const s_Point<int> far = ShapeToPixel(s_MireloForme{}, {std::numeric_limits<int>::max(), 0});
    EXPECT_EQ(far.x, std::numeric_limits<int>::max());
}

// A copy is equal and independent: it draws like its source and its segments
// name its own points.
TEST(ShapeDraw, CopyDrawsLikeItsSource) {
    for (int type : {0, 15, 43, 50, 72, 90}) {
        auto source = Shape(400, 300, type);
        SetShapeRect(*source, {60, 40, 330, 250, 0, 0});
        SetShapeStyle(*source, 4, Colour(10, 20, 30, 255), Colour(200, 100, 50, 255), 80);
        // These fields differ from the values of a fresh record or are set openly, so a field that
        // the copy leaves out shows up below.
        source->flip = 1, source->mirror = 1, source->rotation = 12.5;
        auto copy = CopyShapeRecord(*source);
        EXPECT_EQ(copy->rect, source->rect);
        EXPECT_EQ(copy->position, source->position);
        EXPECT_EQ(copy->scaleX, source->scaleX);
        EXPECT_EQ(copy->fillOpacity, 80);
        EXPECT_EQ(std::memcmp(copy->fillColour, source->fillColour, 4), 0);
        EXPECT_EQ(std::memcmp(copy->borderColour, source->borderColour, 4), 0);
        EXPECT_EQ((std::array{copy->flip, copy->mirror}), (std::array{1, 1}));
        EXPECT_EQ(copy->rotation, 12.5);
        ASSERT_EQ(copy->points->Count(), source->points->Count());
        ASSERT_EQ(copy->originalPoints->Count(), source->originalPoints->Count());
        ASSERT_EQ(copy->shapes->Count(), 1);
        const s_Shape* a = source->shapes->First();
        const s_Shape* b = copy->shapes->First();
        EXPECT_EQ(b->centre, a->centre);
        ASSERT_EQ(b->lines->Count(), a->lines->Count());
        // Walks the source's segments in step with the copy's; the equal counts asserted just
        // before keep it from running past the end.
        auto sa = a->lines->begin();
        for (const s_BezierLines* seg : *b->lines) {
            EXPECT_EQ(seg->type, (*sa)->type);
            for (size_t k = 0; k < 8; ++k) {
                if (!(*sa)->points[k]) {
                    EXPECT_EQ(seg->points[k], nullptr);
                    continue;
                }
                // The two records hold different point objects, so positions in the lists are
                // compared, not addresses. A copied segment that still named a source point would
                // not be found in the copy's list.
                EXPECT_EQ(copy->points->IndexOf(seg->points[k]), source->points->IndexOf((*sa)->points[k]));
            }
            ++sa;
        }
        Layer one(400, 300), two(400, 300);
        DrawShapeRecord(*source, one.surface);
        // The pixels must be taken while the source exists. Once it is reset, a and sa point into
        // freed memory and may not be used.
        const std::string before = one.Bytes();
        // Freeing the source leaves the copy whole.
        source.reset();
        DrawShapeRecord(*copy, two.surface);
        EXPECT_TRUE(two.Bytes() == before) << type;
    }
}

}  // namespace
