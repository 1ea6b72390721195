#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "imaging/core/SurfaceData.h"
#include "layers/text/Balloon.h"
#include "layers/text/BalloonCatalogue.h"
#include "surface/Surface.h"

namespace {

using Pixel = std::array<uint8_t, 4>;  // B, G, R, A
constexpr Pixel kBlack{0, 0, 0, 255};

// A w x h layer surface holding some leftover pixels.
struct Layer {
    CSurface surface{4};
    Layer(int w, int h) {
        CSurfaceData data(w, h, 4);
        data.Fill(10, 200, 30, 255);
        CSurfaceData* slot = &data;
        surface.AssignData(&slot);
    }
    CSurfaceData& Data() { return *surface.GetData(); }
    Pixel At(int x, int y) {
        const uint8_t* p = Data().PixelPtr(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    int Count(const Pixel& c, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += At(x, y) == c;
        return n;
    }
    int Count(const Pixel& c) { return Count(c, 0, 0, Data().GetWidth(), Data().GetHeight()); }
    // Pixels of the region that are dark and mostly opaque (text is blended in).
    int Dark(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Pixel p = At(x, y);
                n += p[3] > 128 && p[0] < 100 && p[1] < 100 && p[2] < 100;
            }
        return n;
    }
};

// A balloon of the type on a w x h layer, in the rectangle, with its text.
std::unique_ptr<s_MireloBalloon> Balloon(int w, int h, int type, s_Rect6 rect, const char* text = "") {
    auto b = NewBalloonRecord(w, h, 1, FontSpec{});
    BuildBalloonOutline(*b, type);
    SetBalloonRect(*b, rect);
    b->textRecord->text = text;
    return b;
}

// With the default opacity 0 only the edge and the text show: inside, the
// fill keeps alpha 0; the text box is not filled.
TEST(BalloonDraw, DefaultBalloonShowsEdgeAndTextOnly) {
    Layer layer(1000, 800);
    auto b = NewBalloonRecord(1000, 800, 1, FontSpec{});
    DrawBalloonRecord(*b, layer.surface);
    EXPECT_EQ(layer.At(400, 400), kBlack);  // the left edge
    EXPECT_EQ(layer.At(500, 350), kBlack);  // the top edge
    EXPECT_EQ(layer.At(500, 430), (Pixel{128, 128, 128, 0}));  // inside: the fill at alpha 0
    EXPECT_EQ(layer.At(10, 10), (Pixel{127, 127, 127, 0}));    // outside: its complement
    EXPECT_GT(layer.Dark(405, 355, 500, 380), 10);             // "Balloon 1" in the box's corner
    EXPECT_EQ(layer.Dark(300, 100, 700, 300), 0);
    EXPECT_EQ(b->textRecord->backColor[3], 0);
}

TEST(BalloonDraw, OpaqueFillFillsEveryShapeOfTheThoughtBalloon) {
    struct Case {
        int mirror, flip, sx, sy;  // where the bubbles land: signs of their offsets from the body
    };
    for (const Case& c : {Case{0, 0, 1, 1}, Case{1, 0, -1, 1}, Case{0, 1, 1, -1}}) {
        Layer layer(1000, 800);
        auto b = Balloon(1000, 800, 50, {400, 300, 600, 500, 0, 0});
        SetBalloonStyle(*b, 1, 0xFF000000u, 0xFF3060C0u, 100);
        SetBalloonTransform(*b, c.mirror, c.flip, 0);
        DrawBalloonRecord(*b, layer.surface);
        const Pixel fill{0xC0, 0x60, 0x30, 255};
        EXPECT_EQ(layer.At(500, 400), fill);
        for (const s_Point<int> centre : {s_Point<int>{129, 108}, {183, 154}, {216, 181}}) {
            EXPECT_EQ(layer.At(500 + c.sx * centre.x, 400 + c.sy * centre.y), fill) << c.mirror << c.flip;
            EXPECT_NE(layer.At(500 - c.sx * centre.x, 400 - c.sy * centre.y), fill) << c.mirror << c.flip;
        }
    }
}

// Past the layer's edges Bezier samples are clamped into it and run along the
// border; lines lose what lies outside; a centre outside fills nothing.
TEST(BalloonDraw, BalloonPastTheEdges) {
    const s_Rect6 rect{50, 20, 250, 80, 0, 0};  // the centre (150, 50) lies right of a 100 x 100 layer
    Layer box(100, 100), oval(100, 100);
    for (auto [layer, type] : {std::pair{&box, 0}, std::pair{&oval, 3}}) {
        auto b = Balloon(100, 100, type, rect);
        SetBalloonStyle(*b, 1, 0xFF000000u, 0xFF3060C0u, 100);
        DrawBalloonRecord(*b, layer->surface);
        EXPECT_EQ(layer->Count({0xC0, 0x60, 0x30, 255}), 0) << type;
    }
    EXPECT_EQ(box.At(50, 50), kBlack);  // the box's left edge
    EXPECT_EQ(box.Count(kBlack, 99, 30, 100, 70), 0);
    EXPECT_EQ(oval.Count(kBlack, 99, 30, 100, 70), 40);  // the right arcs along the border
}

TEST(BalloonDraw, PlacementSaturatesAndTruncates) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        int x;
        double scale;
        int position;
        int expected;
    };
    const Case cases[] = {
        {3, 0.5, 10, 11},      {-3, 0.5, 0, -1},          {100, 1e300, 0, kMax},
        {-100, 1e300, 0, kMin}, {100, 1.0, kMax, kMax},   {-100, 1.0, kMin, kMin},
        {1, std::nan(""), 5, 0}, {1, -std::numeric_limits<double>::infinity(), 0, kMin},
    };
    for (const Case& c : cases) {
        s_MireloBalloon b;
        b.scaleX = b.scaleY = c.scale;
        b.position = {c.position, c.position};
        const s_Point<int> p = BalloonToPixel(b, {c.x, c.x});
        EXPECT_EQ(p, (s_Point<int>{c.expected, c.expected})) << c.x << " " << c.scale << " " << c.position;
    }
    // Such a balloon draws without reaching outside the layer.
    Layer layer(50, 40);
    auto b = Balloon(50, 40, 50, {0, 0, 50, 40});
    b->scaleX = 1e300;
    b->position = {kMax, kMin};
    DrawBalloonRecord(*b, layer.surface);
}

// A segment that lacks a point it needs is passed over; without a first
// segment the layer is only cleared.
TEST(BalloonDraw, MissingPointsAndEmptyOutlines) {
    Layer layer(100, 100);
    auto b = Balloon(100, 100, 0, {0, 0, 100, 100}, "Hi");
    s_Shape& shape = *b->shapes->First();
    auto* line = new s_BezierLines;  // a line without its second point
    line->points[0] = b->points->First();
    shape.lines->Append(line);
    auto* curve = new s_BezierLines;  // a curve without its third point
    curve->type = 1;
    curve->points[0] = b->points->First();
    curve->points[1] = b->points->Last();
    shape.lines->Append(curve);
    DrawBalloonRecord(*b, layer.surface);
    EXPECT_EQ(layer.At(0, 50), kBlack);

    for (int firstEmpty : {0, 1}) {
        Layer cleared(100, 100);
        auto e = Balloon(100, 100, 0, {0, 0, 100, 100}, "Hi");
        if (firstEmpty)
            e->shapes->First()->Clear();
        else
            e->FreeShapes();
        DrawBalloonRecord(*e, cleared.surface);
        EXPECT_EQ(cleared.Count({127, 127, 127, 0}), 100 * 100) << firstEmpty;
    }
}

}  // namespace
