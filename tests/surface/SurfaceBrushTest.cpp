/*
 * Checks the surface brush by painting on small layers and comparing single pixels with values
 * worked out by hand. The usual order is a layer with pixels, BuildTip, BeginPaint and then
 * strokes; BeginPaint adds a history state that the strokes change, and EndPaint puts the earlier
 * pixels back. Colours are passed as 0xAARRGGBB, while pixels are read back as the bytes B, G, R,
 * A. Within one painting the strokes share a coverage buffer and a running opacity, so the order
 * of the strokes matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"
#include "tests/surface/SurfaceFixtures.h"

using Surf = std::unique_ptr<CSurfaceData>;
using P4 = std::array<uint8_t, 4>;
using surfacetest::Px;

namespace {

constexpr uint32_t kRed = 0xFFFF0000;

// A layer of w x h pixels of one colour with its brush.
struct Painting {
    // Has to stay declared before brush, which is a reference obtained from this layer during
    // construction.
    CSurface layer{4};
    CSurfaceBrush& brush;
    Painting(int w, int h, P4 bgra = {0, 0, 0, 255}) : brush(*layer.GetBrush()) {
        layer.GetHistory()->Push(surfacetest::Filled(w, h, bgra[0], bgra[1], bgra[2], bgra[3]));
    }
    // A square tip of one value (a 4-byte grey surface) with the given options.
    void Tip(int size, uint8_t value, int strength = 0, int interpolation = 0, int edge = 0, int area = 0,
             int lockAlpha = 0, int tolerance = 0) {
        // The image is freed when Tip returns, so the strokes that follow depend on what BuildTip
        // has taken from it.
        Surf tip(surfacetest::Filled(size, size, value, value, value, 255));
        CSurfaceData* slot = tip.get();
        brush.BuildTip(&slot, strength, interpolation, edge, 0, 0, area, lockAlpha, tolerance);
    }
    // Looked up afresh on each call, because BeginPaint adds a history state and a pointer kept
    // from before would show the old pixels.
    CSurfaceData* px() { return layer.GetData(); }
    uint8_t red(int x, int y) { return px()->PixelPtr(x, y)[2]; }
};

}  // namespace

TEST(SurfaceBrush, TipsComeFromTheGreyOfTheImageScaledByStrength) {
    Painting p(4, 4);
    Surf tip(new CSurfaceData(2, 1, 4));
    // The unequal channels tell the plain average, (30 + 60 + 90) / 3 = 60, apart from a weighted
    // luma, which would be about 65.
    tip->PixelPtr(0, 0)[0] = 30, tip->PixelPtr(0, 0)[1] = 60, tip->PixelPtr(0, 0)[2] = 90;  // grey 60
    tip->PixelPtr(1, 0)[0] = tip->PixelPtr(1, 0)[1] = tip->PixelPtr(1, 0)[2] = 200;
    CSurfaceData* slot = tip.get();
    struct Case {
        int strength;
        uint8_t a, b;
        int16_t field;
    };
    // The scale is 100 + strength percent, cut off at 255: strength 100 makes 60 into 120 and 200
    // into 400, stored as 255. At strength 400 the field stops at 255, but the bytes still follow
    // the full 500 percent, since 60 x 2.55 would give just 153.
    for (const Case& c : {Case{0, 60, 200, 100}, Case{-50, 30, 100, 50}, Case{100, 120, 255, 200},
                          Case{-100, 0, 0, 0}, Case{400, 255, 255, 255}}) {
        p.brush.BuildTip(&slot, c.strength, 0, 0, 0, 0, 0, 0, 0);
        const auto& t = p.brush.GetTip();
        EXPECT_EQ(t.buffer[0], c.a) << c.strength;
        EXPECT_EQ(t.buffer[1], c.b) << c.strength;
        EXPECT_EQ(t.strength, c.field) << c.strength;
        EXPECT_EQ(t.full[4], 2);
    }
    // The preview keeps the unscaled values.
    CSurfaceData* preview = nullptr;
    // The last build, at strength 400, turned this pixel into 255, so a 60 here must come from the
    // grey before scaling.
    p.brush.MakeTipA(&preview);
    Surf owned(preview);
    EXPECT_EQ(Px(preview, 0, 0), (P4{60, 60, 60, 0}));
}

// A disc pixel belongs to the outline when one of its four direct neighbours is outside the disc.
// Diagonals do not count: (3, 1) stays white although (2, 0) is outside.
TEST(SurfaceBrush, OutlineOfASolidDiscIsABlackRingOnWhite) {
    Painting p(4, 4);
    Surf disc(new CSurfaceData(7, 7, 1));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) *disc->PixelPtr8(x, y) = (x - 3) * (x - 3) + (y - 3) * (y - 3) <= 9 ? 255 : 0;
    CSurfaceData* slot = disc.get();
    p.brush.BuildTip(&slot, 0, 0, 0, 0, 0, 0, 0, 0);
    CSurfaceData* outline = new CSurfaceData(1, 1, 4);  // replaced and deleted
    p.brush.MakeTipB(&outline);
    // Ownership is taken after the call because MakeTipB deletes the surface passed in and stores
    // a new one in the pointer.
    Surf owned(outline);
    const char* expect[] = {"...#...", ".##.##.", ".#...#.", "#.....#", ".#...#.", ".##.##.", "...#..."};
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(Px(outline, x, y), expect[y][x] == '#' ? (P4{0, 0, 0, 0}) : (P4{255, 255, 255, 0}))
                << x << "," << y;

    // A brush without layer or tip must still hand back a surface, here one pixel wide, and not
    // leave the pointer null.
    CSurfaceBrush empty(nullptr, nullptr);
    CSurfaceData* none = nullptr;
    empty.MakeTipB(&none);
    Surf one(none);
    EXPECT_EQ(none->GetWidth(), 1);
}

TEST(SurfaceBrush, FullTipAtFullOpacityGivesExactlyTheColour) {
    Painting p(9, 9, {10, 20, 30, 0});
    p.Tip(3, 255);
    p.brush.BeginPaint(1, 255, 0, 0);
    EXPECT_EQ(p.layer.GetHistory()->Count(), 2);
    // Equal start and end give a single stamp. The 3 x 3 tip around (4, 4) covers 3 to 5 both
    // ways, so (2, 4) is the first pixel left alone.
    p.brush.StrokeSegmentB(0xFF405060, 4, 4, 4, 4, 1);
    EXPECT_EQ(Px(p.px(), 4, 4), (P4{0x60, 0x50, 0x40, 255}));
    EXPECT_EQ(Px(p.px(), 3, 5), (P4{0x60, 0x50, 0x40, 255}));
    EXPECT_EQ(Px(p.px(), 2, 4), (P4{10, 20, 30, 0}));
    // The stamp's rows and columns are recorded for repainting.
    const CViewSurfaceData& changed = *p.px()->tracker;
    EXPECT_EQ(changed.firstRow, 3);
    EXPECT_EQ(changed.lastRow, 5);
    EXPECT_EQ(changed.spans[4].left, 3);
    EXPECT_EQ(changed.spans[4].right, 5);
    // The reference keeps the state before the painting; EndPaint takes the painting away.
    EXPECT_EQ(Px(p.brush.GetReference(), 4, 4), (P4{10, 20, 30, 0}));
    // EndPaint restores the pixels but leaves the added history state in place, so the count is
    // still 2 afterwards.
    p.brush.EndPaint();
    EXPECT_EQ(Px(p.px(), 4, 4), (P4{10, 20, 30, 0}));
    EXPECT_EQ(p.layer.GetHistory()->Count(), 2);
}

// A stamp raises a pixel up to its own coverage and does not add to what is there. If it did, a
// second pass at 128 would lift red from 128 to about 191, and the retraced layer would differ
// from the one painted once.
TEST(SurfaceBrush, OverlappingStampsKeepTheStrongestCoverage) {
    Painting once(20, 5), twice(20, 5);
    for (Painting* p : {&once, &twice}) {
        p->Tip(3, 128);
        p->brush.BeginPaint(1, 255, 0, 0);
        p->brush.StrokeSegmentB(kRed, 2, 2, 15, 2, 1);
    }
    twice.brush.StrokeSegmentB(kRed, 15, 2, 2, 2, 1);
    twice.brush.StrokeSegmentB(kRed, 3, 2, 12, 2, 2);
    EXPECT_TRUE(surfacetest::SamePixels(once.px(), twice.px()));
    EXPECT_EQ(once.red(5, 2), 128);  // 128 x 255 / 255 toward 255 from 0
}

// Stamps fall at 0, 25 and 50 steps from the start, which gives x = 5, 30 and 55. The end point 65
// is 60 steps away, not a multiple of 25, and gets none.
TEST(SurfaceBrush, SpacingPlacesStampsAtItsMultiples) {
    Painting p(80, 3);
    p.Tip(1, 255);
    p.brush.BeginPaint(1, 255, 0, 0);
    p.brush.StrokeSegmentB(kRed, 5, 1, 65, 1, 25);
    std::vector<int> painted;
    for (int x = 0; x < 80; ++x)
        if (p.red(x, 1)) painted.push_back(x);
    EXPECT_EQ(painted, (std::vector<int>{5, 30, 55}));
}

// With a one-pixel tip and spacing 1, pixel x receives stamp number x, and white over black makes
// red equal to that stamp's opacity. The limit is met at x = 46, where 25 + 5 x 46 = 255.
TEST(SurfaceBrush, OpacityRisesByTheIncrementUpTo255) {
    Painting p(60, 1);
    p.Tip(1, 255);
    p.brush.BeginPaint(1, 25, 5, 0);
    p.brush.StrokeSegmentB(0xFFFFFFFF, 0, 0, 59, 0, 1);
    for (int x = 0; x < 60; ++x) EXPECT_EQ(p.red(x, 0), std::min(25 + 5 * x, 255)) << x;
    EXPECT_EQ(p.brush.GetOpacity(), 255);
}

TEST(SurfaceBrush, FarStrokesCountTheirStampsWithoutWalkingThem) {
    Painting p(10, 10);
    p.Tip(1, 255);
    p.brush.BeginPaint(1, 0, 1, 0);
    // Two thousand million steps: only those near the surface are stamped, the rest only raise the opacity.
    p.brush.StrokeSegmentB(kRed, -2000000000, 5, 9, 5, 1);
    EXPECT_EQ(p.brush.GetOpacity(), 255);
    EXPECT_EQ(p.red(9, 5), 255);
    p.brush.BeginPaint(1, 10, 0.5f, 0);
    p.brush.StrokeSegmentB(kRed, 0, 0, 0, 2000000000, 1);
    EXPECT_EQ(p.brush.GetOpacity(), 255);
    // The second stamp has opacity 10 + 0.5 = 10.5 and is painted as 10, so the fraction is kept
    // in the running value but not in the pixel.
    EXPECT_EQ(p.red(0, 1), 10);
}

TEST(SurfaceBrush, EdgeDetectionPaintsOnlyTheStartColour) {
    Painting p(10, 3, {0, 0, 200, 255});  // red
    // Changes the right half before BeginPaint, so that both colours belong to the state the
    // painting starts from.
    for (int y = 0; y < 3; ++y)
        for (int x = 5; x < 10; ++x) p.px()->PixelPtr(x, y)[0] = 200, p.px()->PixelPtr(x, y)[2] = 0;  // blue
    p.Tip(1, 255, 0, 0, /*edge*/ 1, 0, 0, /*tolerance*/ 30);
    p.brush.BeginPaint(1, 255, 0, 0);
    p.brush.StrokeSegmentB(0xFF00FF00, 0, 1, 9, 1, 1);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(Px(p.px(), x, 1), x < 5 ? (P4{0, 255, 0, 255}) : (P4{200, 0, 0, 255})) << x;
    // Index 1 x 10 + 7 is pixel (7, 1), on the blue side. It was not painted, yet its coverage is
    // full, which leaves later stamps nothing to add.
    EXPECT_EQ(p.brush.GetCoverage().buffer[1 * 10 + 7], 255);  // closed for the painting
}

TEST(SurfaceBrush, AreaDetectionStaysInTheConnectedRegion) {
    // A white box inside a black ring on white: strokes started inside stay inside.
    Painting p(12, 12, {255, 255, 255, 255});
    // Draws the four sides of the ring at 2 and 9. Clearing three bytes leaves alpha at 255, so
    // ring and ground differ in colour alone.
    for (int i = 2; i <= 9; ++i)
        for (auto [x, y] : {std::pair{i, 2}, {i, 9}, {2, i}, {9, i}}) std::memset(p.px()->PixelPtr(x, y), 0, 3);
    p.Tip(3, 255, 0, 0, 0, /*area*/ 1, 0, 10);
    p.brush.BeginPaint(1, 255, 0, 0);
    p.brush.StrokeSegmentB(kRed, 5, 5, 11, 5, 1);
    // This stroke starts outside the ring and still paints nothing: the region found by the first
    // stroke holds until the next BeginPaint.
    p.brush.StrokeSegmentB(kRed, 11, 5, 11, 11, 1);
    EXPECT_EQ(Px(p.px(), 8, 5), (P4{0, 0, 255, 255}));
    EXPECT_EQ(Px(p.px(), 9, 5), (P4{0, 0, 0, 255}));          // the ring
    EXPECT_EQ(Px(p.px(), 10, 5), (P4{255, 255, 255, 255}));  // outside
    EXPECT_EQ(Px(p.px(), 11, 11), (P4{255, 255, 255, 255}));

    // Started outside the target: nothing at all.
    Surf small(surfacetest::Filled(3, 3, 255, 255, 255, 255));
    CSurfaceData* target = small.get();
    p.brush.BeginPaint(1, 255, 0, 0);
    p.brush.SetTarget(&target, 0, 0);
    // (5, 8) is on the layer and inside the ring, but beyond the 3 x 3 target placed at (0, 0).
    p.brush.StrokeSegmentB(kRed, 5, 8, 6, 8, 1);
    EXPECT_EQ(Px(p.px(), 5, 8), (P4{255, 255, 255, 255}));
}

TEST(SurfaceBrush, LockAlphaKeepsTransparentPixelsTransparent) {
    for (int lock : {0, 1}) {
        Painting p(6, 6, {0, 0, 0, 0});
        p.Tip(3, 255, 0, 0, 0, 0, lock);
        p.brush.BeginPaint(1, 255, 0, 0);
        p.brush.StrokeSegmentB(kRed, 1, 3, 4, 3, 1);
        // The lock holds back alpha and not colour: the bytes turn red in both cases, and with the
        // lock the pixel stays fully transparent.
        EXPECT_EQ(Px(p.px(), 2, 3), (P4{0, 0, 255, static_cast<uint8_t>(lock ? 0 : 255)})) << lock;
    }
}

TEST(SurfaceBrush, AlphaSurfaceAndCloneStrokes) {
    Painting p(8, 8, {10, 20, 30, 40});
    p.Tip(1, 255);
    p.brush.BeginPaint(1, 255, 0, 0);
    // StrokeSegment moves alpha toward the given value, here from 40 to 200, and leaves the three
    // colour bytes as they were.
    p.brush.StrokeSegment(200, 1, 1, 3, 1, 1);
    EXPECT_EQ(Px(p.px(), 2, 1), (P4{10, 20, 30, 200}));

    Surf eraser(surfacetest::Filled(8, 8, 1, 2, 3, 4));
    CSurfaceData* src = eraser.get();
    p.brush.BeginPaint(1, 255, 0, 0);
    p.brush.StrokeSegmentOnto(&src, 0, 4, 2, 4, 1);
    // The colour comes from the same position in the source, but alpha becomes 255 and not the
    // source's 4.
    EXPECT_EQ(Px(p.px(), 1, 4), (P4{1, 2, 3, 255}));

    Surf numbered(surfacetest::Numbered(8, 8));
    src = numbered.get();
    p.brush.BeginPaint(1, 255, 0, 0);
    // The last two arguments are added to the painted position to find the source pixel: (3 + 3, 6
    // - 5) = (6, 1), whose red is 6 + 16 x 1 = 22.
    p.brush.StrokeClone(&src, 2, 6, 4, 6, 1, 3, -5);
    EXPECT_EQ(Px(p.px(), 3, 6), (P4{6, 1, 22, 255}));  // source (6, 1)
    EXPECT_EQ(Px(p.px(), 5, 6), (P4{10, 20, 30, 40}));
    // A source offset past the edge paints nothing there.
    p.brush.StrokeClone(&src, 6, 2, 6, 2, 1, 5, 0);
    EXPECT_EQ(Px(p.px(), 6, 2), (P4{10, 20, 30, 40}));
}

TEST(SurfaceBrush, LargeInterpolatedTipsAreDraggedByTheirCentralBands) {
    Painting p(40, 12);
    // 8 x 8 tip: 255, except 50 in the two central columns outside the two central rows.
    Surf tip(new CSurfaceData(8, 8, 1));
    // The low value 50 sits where the two ways of dragging differ. Whole tips at each step would
    // leave 255 at (17, 2), while the central columns alone leave 50.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            *tip->PixelPtr8(x, y) = (x == 3 || x == 4) && !(y == 3 || y == 4) ? 50 : 255;
    CSurfaceData* slot = tip.get();
    p.brush.BuildTip(&slot, 0, 1, 0, 0, 0, 0, 0, 0);
    p.brush.BeginPaint(1, 255, 0, 0);
    p.brush.StrokeSegmentB(kRed, 6, 6, 30, 6, 1);
    // Whole tips at both ends (x 2 ... 9 and 26 ... 33, rows 2 ... 9); in between
    // only the central columns (full height) and rows (full width) were stamped.
    EXPECT_EQ(p.red(3, 2), 255);
    EXPECT_EQ(p.red(32, 9), 255);
    EXPECT_EQ(p.red(17, 2), 50);
    EXPECT_EQ(p.red(17, 9), 50);
    EXPECT_EQ(p.red(17, 5), 255);
    EXPECT_EQ(p.red(17, 6), 255);
    EXPECT_EQ(p.red(17, 1), 0);
    EXPECT_EQ(p.red(17, 10), 0);
    EXPECT_EQ(p.red(1, 6), 0);
    EXPECT_EQ(p.red(34, 6), 0);
}

TEST(SurfaceBrush, OneByteSurfacesPaintTheLumaOfTheColour) {
    CSurface layer(1);
    layer.GetHistory()->Push(new CSurfaceData(4, 4, 1));
    CSurfaceBrush& brush = *layer.GetBrush();
    Surf tip(surfacetest::Filled(1, 1, 255, 255, 255, 255));
    CSurfaceData* slot = tip.get();
    brush.BuildTip(&slot, 0, 0, 0, 0, 0, 0, 0, 0);
    brush.BeginPaint(1, 255, 0, 0);
    brush.StrokeSegmentB(0xFFFF0000, 1, 1, 1, 1, 1);
    // Red has weight 77 of 256, so pure red gives 19635 >> 8 = 76; green and blue are zero and add
    // nothing.
    EXPECT_EQ(*layer.GetData()->PixelPtr8(1, 1), (77 * 255) >> 8);
    brush.StrokeSegment(200, 2, 2, 2, 2, 1);  // no alpha on 1-byte surfaces
    EXPECT_EQ(*layer.GetData()->PixelPtr8(2, 2), 0);
}

TEST(SurfaceBrush, NothingHappensWithoutPixelsOrTip) {
    CSurface layer(4);
    CSurfaceBrush& brush = *layer.GetBrush();
    brush.StrokeSegmentB(kRed, 0, 0, 5, 5, 1);
    brush.BeginPaint(1, 255, 0, 0);
    brush.StrokeSegmentB(kRed, 0, 0, 5, 5, 1);
    EXPECT_EQ(layer.GetData(), nullptr);
    Painting p(4, 4);
    p.brush.BeginPaint(1, 255, 0, 0);
    p.brush.StrokeSegmentB(kRed, 0, 0, 3, 3, 1);  // no tip built yet
    EXPECT_EQ(p.red(1, 1), 0);
    // ResetShape leaves a coverage buffer 2 wide, no longer tied to the layer's width of 4.
    p.brush.ResetShape();
    EXPECT_EQ(p.brush.GetCoverage().width, 2);
}
