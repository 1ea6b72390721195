/*
 * Checks the drawing calls of a surface: dots, lines, outlines, flood fills and mask selection.
 * Most tests open a small transparent canvas in mode 0, which draws straight into the current
 * state, and compare it with a picture in characters or with single pixels. Fills can also report
 * the region they found in a one-byte surface supplied by the caller. Where no picture is
 * practical, as for ellipses and random fills, the result is tested against a rule or a simple
 * search.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/core/SurfaceData.h"
#include "platform/Random.h"
#include "surface/Surface.h"
#include "tests/surface/SurfaceFixtures.h"

using Surf = std::unique_ptr<CSurfaceData>;

namespace {

constexpr uint32_t kInk = 0xFF102030;  // A = FF, R = 10, G = 20, B = 30

// A layer of w x h transparent black pixels, opened for drawing in mode 0.
struct Canvas {
    // Has to stay declared before draw, which is a reference obtained from this layer during
    // construction.
    CSurface layer{4};
    CSurfaceDraw& draw;
    Canvas(int w, int h, uint8_t depth = 4) : layer(depth), draw(*layer.GetDraw()) {
        layer.GetHistory()->Push(new CSurfaceData(w, h, depth));
        // Comes after the Push, since BeginDraw needs pixels in the layer to work on.
        draw.BeginDraw(0);
    }
    CSurfaceData* px() { return layer.GetData(); }
    uint32_t at(int x, int y) { return draw.GetPixel32(x, y); }
    // '#' ink, '.' untouched, 'o' anything else.
    std::vector<std::string> Art() {
        std::vector<std::string> rows;
        for (int y = 0; y < px()->GetHeight(); ++y) {
            std::string r;
            for (int x = 0; x < px()->GetWidth(); ++x) {
                const uint32_t v = at(x, y);
                // Compares all four bytes, so a pixel with the ink's colour but another alpha
                // shows as 'o'.
                r += v == kInk ? '#' : v == 0 ? '.' : 'o';
            }
            rows.push_back(r);
        }
        return rows;
    }
};

using Art = std::vector<std::string>;

}  // namespace

TEST(SurfaceDraw, DotsAreSquaresAroundTheCentreClippedToTheSurface) {
    struct Case {
        int x, y, size;
        Art art;
    };
    // The square starts at centre - size / 2, so an even size reaches one pixel further left and
    // up: size 2 at (2, 1) covers columns 1 and 2. Size 4 at (0, 0) would cover -2 to 1 and keeps
    // 0 and 1 after clipping.
    const Case cases[] = {
        {2, 1, 1, {".....", "..#..", ".....", "....."}},
        {2, 1, 2, {".##..", ".##..", ".....", "....."}},
        {2, 2, 3, {".....", ".###.", ".###.", ".###."}},
        {0, 0, 4, {"##...", "##...", ".....", "....."}},
        {4, 3, 3, {".....", ".....", "...##", "...##"}},
        {5, 1, 9, {".....", ".....", ".....", "....."}},  // centre outside: nothing
        {1, 1, 0, {".....", ".....", ".....", "....."}},
    };
    for (const Case& c : cases) {
        // A new canvas for each case, so that no dot shows up in the next picture.
        Canvas canvas(5, 4);
        canvas.draw.DrawDot(c.x, c.y, c.size, kInk);
        EXPECT_EQ(canvas.Art(), c.art) << c.x << "," << c.y << " size " << c.size;
    }
}

TEST(SurfaceDraw, LinesRectanglesAndCirclesLandOnTheirPixels) {
    struct Case {
        const char* what;
        std::function<void(CSurfaceDraw&)> draw;
        Art art;
    };
    // The minor coordinate is cut off and not rounded: on the first line x = 3 gives 0.9 and stays
    // in row 0, and x = 4 gives 1.2 and moves to row 1. Both end points are drawn, also for
    // rectangles. The ends of the last line are 4000000000 apart, more than a 32-bit int holds,
    // and row 1 must still be filled.
    const Case cases[] = {
        {"line (0,0)-(10,3)",
         [](CSurfaceDraw& d) { d.DrawLine(0, 0, 10, 3, 1, kInk); },
         {"####.......", "....###....", ".......###.", "..........#"}},
        {"line to itself", [](CSurfaceDraw& d) { d.DrawLine(3, 2, 3, 2, 1, kInk); },
         {"...........", "...........", "...#.......", "..........."}},
        {"line backwards", [](CSurfaceDraw& d) { d.DrawLine(10, 0, 0, 0, 1, kInk); },
         {"###########", "...........", "...........", "..........."}},
        {"rectangle", [](CSurfaceDraw& d) { d.DrawRectangle(1, 0, 5, 3, 1, kInk, 100); },
         {".#####.....", ".#...#.....", ".#...#.....", ".#####....."}},
        {"line far outside", [](CSurfaceDraw& d) { d.DrawLine(-2000000000, 1, 2000000000, 1, 1, kInk); },
         {"...........", "###########", "...........", "..........."}},
    };
    for (const Case& c : cases) {
        Canvas canvas(11, 4);
        c.draw(canvas.draw);
        EXPECT_EQ(canvas.Art(), c.art) << c.what;
    }

    Canvas circle(9, 9);
    circle.draw.DrawCircle(4, 4, 3, 1, kInk);
    EXPECT_EQ(circle.Art(), (Art{".........", "...###...", "..#...#..", ".#.....#.", ".#.....#.", ".#.....#.",
                                 "..#...#..", "...###...", "........."}));
}

TEST(SurfaceDraw, CirclesWithTheCentreOutsideDrawNothing) {
    Canvas canvas(9, 9);
    // The circle would reach x = 3 on the canvas, so it is the position of the centre that stops
    // it. The next call has its centre at y = 9, one row below the canvas.
    canvas.draw.DrawCircle(-2, 4, 5, 1, kInk);
    canvas.draw.CircleNeighbours(4, 9, 3, 1, kInk);
    canvas.draw.DrawCircle(4, 4, 2000000000, 1, kInk);  // far past every pixel: ends at once
    for (const auto& row : canvas.Art()) EXPECT_EQ(row, ".........");
}

TEST(SurfaceDraw, EllipsesTraceAClosedOutline) {
    struct Case {
        int rx, ry;
    };
    // The radii cover wide, tall, round and very flat shapes; the negative one must draw the same
    // as its absolute value.
    for (const Case& c : {Case{6, 3}, Case{3, 6}, Case{5, 5}, Case{9, 2}, Case{1, 4}, Case{-6, 3}}) {
        Canvas canvas(25, 25);
        canvas.draw.DrawEllipse(12, 12, c.rx, c.ry, 1, kInk);
        const double rx = std::abs(c.rx), ry = std::abs(c.ry);
        int dots = 0;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 25; ++x) {
                if (canvas.at(x, y) != kInk) continue;
                ++dots;
                // On the curve within a pixel, and joined to another dot.
                const double dx = x - 12, dy = y - 12;
                // Moves the dot one pixel toward the centre on both axes; that point must not be
                // outside the curve. The check below moves it one pixel outward, where it must not
                // be inside. Together they hold the curve within a pixel of the dot. For 6 x 3 the
                // dot (6, 0) gives 25/36 and then 49/36 + 1/9.
                const double nx = std::max(0.0, std::abs(dx) - 1), ny = std::max(0.0, std::abs(dy) - 1);
                EXPECT_LE(nx * nx / (rx * rx) + ny * ny / (ry * ry), 1.0 + 1e-9) << c.rx << "x" << c.ry;
                const double fx = std::abs(dx) + 1, fy = std::abs(dy) + 1;
                EXPECT_GE(fx * fx / (rx * rx) + fy * fy / (ry * ry), 1.0 - 1e-9) << c.rx << "x" << c.ry;
                int joined = 0;
                // Counts the eight surrounding pixels, leaving out the dot itself. With a largest
                // radius of 9 around 12, the reads stay on the 25 x 25 canvas.
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i) joined += (i || j) && canvas.at(x + i, y + j) == kInk;
                EXPECT_GE(joined, 1) << c.rx << "x" << c.ry << " at " << x << "," << y;
            }
        // The four ends of the axes have to be hit exactly, which the one-pixel tolerance above
        // would not demand.
        EXPECT_EQ(canvas.at(12 + static_cast<int>(rx), 12), kInk);
        EXPECT_EQ(canvas.at(12 - static_cast<int>(rx), 12), kInk);
        EXPECT_EQ(canvas.at(12, 12 + static_cast<int>(ry)), kInk);
        EXPECT_EQ(canvas.at(12, 12 - static_cast<int>(ry)), kInk);
        // A lower limit that shows up missing stretches: 6 x 3 needs at least 18 dots.
        EXPECT_GE(dots, 2 * (rx + ry));
    }
}

TEST(SurfaceDraw, EllipsesWithARadiusOfZeroAreTheirSinglePoint) {
    // One zero radius is enough to reduce the ellipse to its centre; 0 x 2 does not become a
    // vertical line.
    for (auto [rx, ry] : {std::pair{0, 0}, {0, 2}, {2, 0}}) {
        Canvas point(5, 5);
        point.draw.DrawEllipse(2, 2, rx, ry, 1, kInk);
        EXPECT_EQ(point.Art(), (Art{".....", ".....", "..#..", ".....", "....."})) << rx << "x" << ry;
    }
    Canvas huge(5, 5);
    // No pixel is compared here; the case passes when the call returns in reasonable time.
    huge.draw.DrawEllipse(2, 2, 2000000000, 3, 1, kInk);  // finishes without drawing
}

TEST(SurfaceDraw, NeighbourDotsAverageTheRingAroundTheSquare) {
    Canvas canvas(5, 5);
    canvas.px()->Fill(100, 50, 10, 200);  // K: B 10, G 50, R 100, A 200
    // The square takes the colour itself and the ring around it the mean of old and new, cut off:
    // alpha (200 + 255) / 2 = 227, red (100 + 200) / 2 = 150, green (50 + 250) / 2 = 150, blue (10
    // + 30) / 2 = 20.
    canvas.draw.DotNeighbours(2, 2, 1, 0xFF000000 | 0x00C8FA1E);  // R 200, G 250, B 30
    EXPECT_EQ(canvas.at(2, 2), 0xFFC8FA1Eu);
    for (auto [x, y] : {std::pair{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}})
        EXPECT_EQ(canvas.at(x, y), (227u << 24) | (150u << 16) | (150u << 8) | 20u) << x << "," << y;
    EXPECT_EQ(canvas.at(0, 0), (200u << 24) | (100u << 16) | (50u << 8) | 10u);
    // A line of neighbour dots: the square pixels end up in the colour.
    canvas.draw.LineNeighbours(0, 4, 4, 4, 1, kInk);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(canvas.at(x, 4), kInk);
}

TEST(SurfaceDraw, FloodFillFollowsFourNeighboursWithinTheTolerance) {
    Canvas canvas(6, 4);
    CSurfaceData* s = canvas.px();
    // Two grey areas of value 100 and 103, joined only diagonally at (2,1)-(3,2); alpha varies.
    const char* map[] = {"aaab..", "aaab..", "bbbaaa", "..baaa"};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            uint8_t* p = s->PixelPtr(x, y);
            const int v = map[y][x] == 'a' ? 100 : map[y][x] == 'b' ? 103 : 200;
            p[0] = p[1] = p[2] = static_cast<uint8_t>(v);
            // Alpha differs by 40 between neighbouring columns, far more than the tolerances used,
            // so a fill that compared alpha would stop at the first column.
            p[3] = static_cast<uint8_t>(x * 40);
        }
    Surf region(new CSurfaceData(6, 4, 1));
    CSurfaceData* slot = region.get();
    canvas.draw.FloodFill(0, 0, kInk, 2, 255, &slot);
    // Opacity 255 writes the whole colour including alpha, as '#' requires; the partial fill in
    // the next test keeps alpha.
    EXPECT_EQ(canvas.Art(), (Art{"###ooo", "###ooo", "oooooo", "oooooo"}));
    EXPECT_EQ(*region->PixelPtr8(2, 1), 255);
    EXPECT_EQ(*region->PixelPtr8(3, 2), 0);
    EXPECT_EQ(*region->PixelPtr8(3, 0), 0);

    // Tolerance 3 takes in the 103 area, which joins the lower-right 100 area.
    canvas.draw.FloodFill(3, 2, 0xFF000000, 3, 255, &slot);
    EXPECT_EQ(*region->PixelPtr8(3, 0), 255);
    EXPECT_EQ(*region->PixelPtr8(5, 3), 255);
    // This byte was 255 after the first fill, so the region surface is written anew by each fill
    // and does not collect them.
    EXPECT_EQ(*region->PixelPtr8(0, 0), 0);  // ink is far from 100
    EXPECT_EQ(*region->PixelPtr8(4, 0), 0);
}

TEST(SurfaceDraw, FloodFillBlendsByOpacityAndKeepsAlpha) {
    Canvas canvas(3, 3);
    canvas.px()->Fill(100, 100, 100, 77);
    Surf region(new CSurfaceData(3, 3, 1));
    CSurfaceData* slot = region.get();
    // Opacity 0 still searches the region and reports it, which lets a caller find an area without
    // painting.
    canvas.draw.FloodFill(1, 1, 0xFFFFFFFF, 0, 0, &slot);
    EXPECT_EQ(canvas.at(0, 0), 0x4D646464u);  // opacity 0: no pixel changes
    EXPECT_EQ(*region->PixelPtr8(2, 2), 255);
    // The region pointer may be null when the caller does not need the result.
    canvas.draw.FloodFill(1, 1, 0x00C80000, 0, 128, nullptr);
    // red (128 x 200 + 127 x 100) / 255 = 150, green and blue (127 x 100) / 255 = 49, alpha kept
    EXPECT_EQ(canvas.at(2, 0), 0x4D963131u);
    canvas.draw.FloodFill(7, 1, kInk, 0, 255, nullptr);  // seed outside: nothing
    EXPECT_EQ(canvas.at(1, 1), 0x4D963131u);
}

// The region a point-by-point breadth-first search gives.
TEST(SurfaceDraw, FloodRegionMatchesABreadthFirstSearch) {
    // A fixed seed repeats the same 40 pictures on each run, so the round number in a failure
    // message leads back to its case.
    platform::Srand(7);
    for (int round = 0; round < 40; ++round) {
        const int w = 23, h = 17;
        Canvas canvas(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = canvas.px()->PixelPtr(x, y);
                // Three greys 20 apart, 60, 80 and 100, give many small touching areas. None of
                // them equals the ink, so ink found later must come from the fill.
                p[0] = p[1] = p[2] = static_cast<uint8_t>(60 + 20 * (platform::Rand() % 3));
                p[3] = 255;
            }
        // The tolerance runs from -2 to 22. Below 20 it joins equal greys, from 20 on also the
        // next level, and a negative one rejects even equal greys.
        const int sx = platform::Rand() % w, sy = platform::Rand() % h, tol = platform::Rand() % 25 - 2;
        std::vector<uint8_t> expect(static_cast<size_t>(w * h));
        const int seed = canvas.px()->PixelPtr(sx, sy)[0];
        std::deque<std::pair<int, int>> queue{{sx, sy}};
        while (!queue.empty()) {
            auto [x, y] = queue.front();
            queue.pop_front();
            for (auto [dx, dy] : {std::pair{-1, 0}, {0, -1}, {1, 0}, {0, 1}}) {
                const int nx = x + dx, ny = y + dy;
                // Points are marked when they enter the queue, which keeps any point from being
                // queued twice and makes the search end.
                if (nx < 0 || ny < 0 || nx >= w || ny >= h || expect[static_cast<size_t>(ny * w + nx)]) continue;
                // Compares with the seed and not with the neighbouring point: from 60 with
                // tolerance 20 the search takes in 80, but not a 100 beside it.
                if (std::abs(canvas.px()->PixelPtr(nx, ny)[0] - seed) > tol) continue;
                expect[static_cast<size_t>(ny * w + nx)] = 255;
                queue.emplace_back(nx, ny);
            }
        }
        // The seed belongs to the region even when nothing leads back to it, as with a negative
        // tolerance or a seed with no matching neighbour.
        expect[static_cast<size_t>(sy * w + sx)] = 255;
        Surf region(new CSurfaceData(w, h, 1));
        CSurfaceData* slot = region.get();
        canvas.draw.FloodFill(sx, sy, kInk, tol, 255, &slot);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool in = expect[static_cast<size_t>(y * w + x)] != 0;
                ASSERT_EQ(*region->PixelPtr8(x, y), in ? 255 : 0) << round << " at " << x << "," << y;
                // The painted pixels must agree with the reported region in both directions,
                // neither missing nor extra.
                ASSERT_EQ(canvas.at(x, y) == kInk, in) << round << " at " << x << "," << y;
            }
    }
}

TEST(SurfaceDraw, MasksGrowAndShrinkByRegions) {
    Canvas canvas(4, 1);
    const uint8_t greys[4] = {10, 10, 90, 90};
    for (int x = 0; x < 4; ++x) std::memset(canvas.px()->PixelPtr(x, 0), greys[x], 4);
    Surf mask(new CSurfaceData(4, 1, 1));
    CSurfaceData* slot = mask.get();
    auto bytes = [&] { return std::vector<uint8_t>(mask->RowPtr(0), mask->RowPtr(0) + 4); };
    // The sixth argument chooses between adding the region to the mask, 0, and taking it out, 1.
    // The mask keeps its earlier content, so the second call completes it to four bytes of 255.
    canvas.draw.FillToMask(0, 0, 0, 0, &slot, 0, 0);
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{255, 255, 0, 0}));
    canvas.draw.FillToMask(3, 0, 0, 0, &slot, 0, 0);
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{255, 255, 255, 255}));
    canvas.draw.FillToMask(1, 0, 0, 0, &slot, 1, 0);
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{0, 0, 255, 255}));
    // Selects by colour without a seed point: 0x5A is 90, so the two right pixels are taken out
    // and the mask ends up empty.
    canvas.draw.SelectByColour(0x005A5A5A, 0, 5, &slot, 1, 0);  // grey 90
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{0, 0, 0, 0}));
    canvas.draw.SelectByColour(0x000A0A0A, 0, 0, &slot, 0, 0);
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{255, 255, 0, 0}));
    EXPECT_EQ(canvas.at(0, 0), 0x0A0A0A0Au);  // selecting paints nothing

    Surf region(new CSurfaceData(4, 1, 1));
    slot = region.get();
    // Unlike the mask calls this one paints as well. 0x50 is 80, and 90 lies exactly 10 away, so
    // the tolerance includes its limit; 10 is 70 away and stays.
    canvas.draw.SelectColourRange(0x00505050, kInk, 10, 255, &slot);
    EXPECT_EQ(canvas.Art(), (Art{"oo##"}));
    EXPECT_EQ(*region->PixelPtr8(2, 0), 255);
    EXPECT_EQ(*region->PixelPtr8(1, 0), 0);
}

TEST(SurfaceDraw, OneByteSurfacesWriteTheRedByteAndCompareGrey) {
    CSurface layer(1);
    auto* grey = new CSurfaceData(4, 2, 1);
    grey->Fill(40, 0, 0, 0);
    *grey->PixelPtr8(3, 0) = 41;
    // The history takes over the surface. The grey pointer remains usable below because mode 0
    // draws into this same state.
    layer.GetHistory()->Push(grey);
    CSurfaceDraw& draw = *layer.GetDraw();
    draw.BeginDraw(0);
    draw.DrawDot(0, 0, 1, 0x00FF0000);
    EXPECT_EQ(*grey->PixelPtr8(0, 0), 255);
    EXPECT_EQ(draw.GetPixel8(0, 0), 0xFFFFFFFFu);
    // The seed has value 40 and the tolerance is 0, so both the 41 and the 255 drawn before stay
    // out. The value written is 9, the red byte of the colour.
    draw.FloodFill(1, 1, 0x00090000, 0, 255, nullptr);
    const uint8_t row0[4] = {255, 9, 9, 41}, row1[4] = {9, 9, 9, 9};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(*grey->PixelPtr8(x, 0), row0[x]) << x;
        EXPECT_EQ(*grey->PixelPtr8(x, 1), row1[x]) << x;
    }
}

TEST(SurfaceDraw, ModeOneDrawsIntoANewStateThatEndDrawClears) {
    CSurface layer(4);
    layer.GetHistory()->Push(surfacetest::Filled(6, 6, 1, 2, 3, 4));
    CSurfaceDraw& draw = *layer.GetDraw();
    draw.BeginDraw(0);
    draw.EndDraw();  // mode 0: nothing to take away
    // In mode 0 there is no separate copy: the work surface and the reference are the same object,
    // so EndDraw has nothing to restore.
    EXPECT_EQ(draw.GetWork(), draw.GetReference());

    // Kept to show that mode 1 leaves the earlier state untouched; it stays valid because that
    // state remains in the history.
    CSurfaceData* before = layer.GetData();
    draw.BeginDraw(1);
    EXPECT_EQ(layer.GetHistory()->Count(), 2);
    EXPECT_NE(draw.GetWork(), before);
    EXPECT_EQ(draw.GetWork(), layer.GetData());
    draw.DrawLine(0, 0, 5, 5, 1, kInk);
    EXPECT_EQ(draw.GetPixel32(3, 3), kInk);
    EXPECT_EQ(surfacetest::Px(before, 3, 3), (std::array<uint8_t, 4>{1, 2, 3, 4}));
    draw.EndDraw();
    // EndDraw brings the old pixels back into the new state but does not remove that state, so the
    // count is still 2.
    EXPECT_TRUE(surfacetest::SamePixels(layer.GetData(), before));
    EXPECT_EQ(layer.GetHistory()->Count(), 2);
}

TEST(SurfaceDraw, WithoutPixelsNothingIsDrawn) {
    CSurface layer(4);
    CSurfaceDraw& draw = *layer.GetDraw();
    draw.DrawLine(0, 0, 5, 5, 3, kInk);  // before any BeginDraw
    draw.BeginDraw(1);
    // With pixels, BeginDraw(1) leads to a count of 2 in the test above. Here it is 1, and the
    // drawing calls that follow must cope with a layer that has no data.
    EXPECT_EQ(layer.GetHistory()->Count(), 1);
    draw.DrawCircle(1, 1, 1, 1, kInk);
    draw.FloodFill(0, 0, kInk, 0, 255, nullptr);
    draw.SelectColourRange(0, kInk, 0, 255, nullptr);
    draw.EndDraw();
    EXPECT_EQ(layer.GetData(), nullptr);
}
