/*
 * Runs the edge filters on small synthetic pictures and compares single pixels, read as 32-bit
 * words, with values worked out by hand or recomputed in the test. Several destinations are filled
 * with a marker first, so that a pixel the filter skipped can be told from one it wrote as black.
 * The gradient operators are checked on flat, stepped and dotted pictures, then against a second
 * implementation of their sums. The remaining tests look largely at what stays untouched: flat
 * areas, small pictures and wide borders.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "FilterRuns.h"
#include "filters/image/EdgeFilters.h"

using filtertest::Pattern;
using filtertest::SamePixels;

namespace {

// Copies the four bytes instead of casting the pointer, which avoids alignment and aliasing
// trouble. Pixels lie in memory as blue, green, red, alpha, so on a little-endian machine the word
// reads 0xAARRGGBB: Fill(1, 2, 3, 4) comes back as 0x04010203.
uint32_t Word(const CSurfaceData& s, int x, int y) {
    uint32_t w;
    std::memcpy(&w, s.PixelPtr(x, y), 4);
    return w;
}

}  // namespace

TEST(GradientEdges, UniformImageGivesBlackInsideAndLeavesTheRing) {
    CFilter_EdgeSobel sobel(nullptr);
    CFilter_EdgeRoberts roberts(nullptr);
    CFilter_EdgePrewitt prewitt(nullptr);
    CFilter_EdgeLaplace laplace(nullptr);
    CFilter_EdgeIsotropico iso(nullptr);
    for (CFilterTemplate* f : std::initializer_list<CFilterTemplate*>{&sobel, &roberts, &prewitt, &laplace, &iso}) {
        auto flat = Grey(7, 6, [](int, int) { return 140; });
        CSurfaceData out(7, 6, 4);
        out.Fill(1, 2, 3, 4);
        // The rectangle's right and bottom are exclusive, so it covers columns 1 to 5 and rows 1
        // to 4. A 3 x 3 operator needs a neighbour on each side, which leaves columns 2 to 4 and
        // rows 2 to 3 to be written; (1, 1) and (5, 4) are opposite corners of the ring that keeps
        // the marker.
        ApplyTo(*f, flat.get(), &out, {5, 0}, {1, 1, 6, 5});
        EXPECT_EQ(Word(out, 3, 3), 0xFF000000u) << f->Option().id;
        EXPECT_EQ(Word(out, 1, 1), 0x04010203u) << f->Option().id;  // the rectangle's ring
        EXPECT_EQ(Word(out, 5, 4), 0x04010203u) << f->Option().id;
        EXPECT_EQ(Word(out, 2, 2), 0xFF000000u) << f->Option().id;
    }
}

TEST(GradientEdges, SobelStepAndLaplaceDot) {
    CFilter_EdgeSobel sobel(nullptr);
    auto step = Grey(6, 5, [](int x, int) { return x < 3 ? 0 : 255; });
    CSurfaceData out(6, 5, 4);
    ApplyTo(sobel, step.get(), &out, {5}, Whole(*step));
    // The step lies between columns 2 and 3, so both see 0 on the left and 255 on the right: u = 4
    // x 255 / 4 = 255 and v = 0. Column 1 has 0 on both sides and stays black.
    EXPECT_EQ(Word(out, 2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(Word(out, 3, 2), 0xFFFFFFFFu);
    EXPECT_EQ(Word(out, 1, 2), 0xFF000000u);

    CFilter_EdgeLaplace laplace(nullptr);
    // Luma 100 needs grey 100: (77 + 150 + 29) * 100 >> 8 = 100.
    auto dot = Grey(5, 5, [](int x, int y) { return x == 2 && y == 2 ? 100 : 0; });
    CSurfaceData dotOut(5, 5, 4);
    ApplyTo(laplace, dot.get(), &dotOut, {5}, Whole(*dot));
    // The centre sums to 4 x 100 in both u and v, and 400 x sqrt 2 = 565 is held to 255. The
    // diagonal neighbour gets 0 because this operator reads just the four direct neighbours.
    EXPECT_EQ(dotOut.PixelPtr(2, 2)[0], 255);
    EXPECT_EQ(dotOut.PixelPtr(2, 1)[0], 141);  // trunc(sqrt 2 x 100)
    EXPECT_EQ(dotOut.PixelPtr(1, 1)[0], 0);
}

// Every magnitude is trunc(sqrt(u u + v v)) held to 255, with u and v the
// operator's whole-number sums (negative quarters cut towards zero), on a
// picture whose neighbours differ by a little and by anything up to 255.
TEST(GradientEdges, MagnitudesOfTheWholeNumberOperators) {
    const int w = 41, h = 23;
    // Small differences on the left, steps up to 255 on the right.
    auto grey = Grey(w, h, [](int x, int y) {
        return x < 28 ? 100 + (x * 37 + y * 91 + x * y * 7) % 41 : (x * 97 + y * 61 + x * y * 13) % 256;
    });
    std::vector<int> luma(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The weights 77, 150 and 29 add up to 256, so a grey pixel's luma equals its grey
            // value exactly.
            const uint8_t* p = grey->PixelPtr(x, y);
            luma[static_cast<size_t>(y) * w + x] = (77 * p[2] + 150 * p[1] + 29 * p[0]) >> 8;
        }
    CFilter_EdgeSobel sobel(nullptr);
    CFilter_EdgeRoberts roberts(nullptr);
    CFilter_EdgePrewitt prewitt(nullptr);
    CFilter_EdgeLaplace laplace(nullptr);
    CFilterTemplate* filters[] = {&sobel, &roberts, &prewitt, &laplace};
    for (int op = 0; op < 4; ++op) {
        CSurfaceData out(w, h, 4);
        ApplyTo(*filters[op], grey.get(), &out, {5, 0}, Whole(*grey));
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x) {
                // Reads the luma relative to the current pixel. The loops leave out the outermost
                // rows and columns, so offsets of -1 and 1 stay inside the table.
                auto L = [&](int dx, int dy) { return luma[static_cast<size_t>(y + dy) * w + x + dx]; };
                const int a = L(-1, -1), b = L(0, -1), c = L(1, -1), d = L(-1, 0), e = L(0, 0), f = L(1, 0);
                const int g = L(-1, 1), hh = L(0, 1), k = L(1, 1);
                int u = 0, v = 0;
                // Integer division cuts towards zero, where a right shift would round down: a sum
                // of -7 gives -1 here but -2 with a shift, and the squared magnitude would then
                // differ.
                if (op == 0) u = (c - a + 2 * f - 2 * d + k - g) / 4, v = (a + 2 * b + c - g - 2 * hh - k) / 4;
                if (op == 1) u = f - hh, v = k - e;
                if (op == 2) u = (d + k + g - c - a - f) / 4, v = (a + b + c - g - hh - k) / 4;
                if (op == 3) u = v = 4 * e - b - d - f - hh;
                const double m = std::trunc(std::sqrt(double(u) * u + double(v) * v));
                const uint32_t o = m > 255 ? 255u : static_cast<uint32_t>(m);
                // Multiplying by 0x010101 repeats the magnitude in blue, green and red: 141 (0x8D)
                // becomes 0xFF8D8D8D.
                ASSERT_EQ(Word(out, x, y), 0xFF000000u | o * 0x010101u) << filters[op]->Option().id << " at " << x << "," << y;
            }
    }
}

TEST(GradientEdges, IsotropicDirectionWritesOnlyDirectionBytes) {
    CFilter_EdgeIsotropico iso(nullptr);
    EXPECT_EQ(iso.Option().count, 2);
    auto noise = Grey(20, 16, [](int x, int y) { return (x * 53 + y * 97 + x * y * 7) % 256; });
    CSurfaceData out(20, 16, 4);
    // The second value, 1, switches the output from magnitudes to direction codes, which is why
    // the bytes are compared with a fixed set and not with a formula.
    ApplyTo(iso, noise.get(), &out, {5, 1}, Whole(*noise));
    const std::set<int> allowed = {0, 46, 127, 140, 208, 222, 255};
    std::set<int> seen;
    for (int y = 1; y < 15; ++y)
        for (int x = 1; x < 19; ++x) {
            EXPECT_TRUE(allowed.count(out.PixelPtr(x, y)[0])) << int(out.PixelPtr(x, y)[0]);
            seen.insert(out.PixelPtr(x, y)[0]);
        }
    // Without this bound a filter that wrote one allowed byte everywhere would pass the loop
    // above.
    EXPECT_GE(seen.size(), 4u);
    // In place it reads the source as it was.
    auto same = Grey(20, 16, [](int x, int y) { return (x * 53 + y * 97 + x * y * 7) % 256; });
    ApplyTo(iso, same.get(), same.get(), {5, 1}, Whole(*same));
    // Compares columns 1 to 18, 18 pixels of 4 bytes, with the run into a separate surface. Had
    // already overwritten neighbours been read back, the two results would differ.
    for (int y = 1; y < 15; ++y) EXPECT_EQ(std::memcmp(same->PixelPtr(1, y), out.PixelPtr(1, y), 18 * 4), 0);
}

TEST(ThreeOfNine, UniformWritesNothingAndAnEdgeIsTinted) {
    CFilter_Edge3Su9 f(nullptr);
    auto flat = Grey(6, 6, [](int, int) { return 200; });
    CSurfaceData out(6, 6, 4);
    out.Fill(9, 9, 9, 9);
    ApplyTo(f, flat.get(), &out, {100}, Whole(*flat));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(Word(out, x, y), 0x09090909u);
    // Bright rows above grey 1: the row above (group 0) wins, sb = 206; ratio 750 / 756 gives sa = 251.
    auto edge = Grey(6, 6, [](int, int y) { return y < 2 ? 250 : 1; });
    ApplyTo(f, edge.get(), &out, {10}, Whole(*edge));
    // The written pixel has alpha 0 although the destination held 9, so the whole word is
    // replaced, not just the colours.
    EXPECT_EQ(Word(out, 2, 2), 0x00CACACAu);  // 251 x 1 x 206 / 255 = 202
    EXPECT_EQ(Word(out, 2, 3), 0x09090909u);  // mean 1 is below the level: skipped
    ApplyTo(f, edge.get(), &out, {-3}, Whole(*edge));  // S9 = 0 with a level of 0 or below is skipped
}

TEST(DifferenceOfGaussians, SmallImagesAndTheUntouchedBorder) {
    CFilter_EdgeDoG f(nullptr);
    // With 19 border pixels on each side, 2 x 19 + 1 = 39 is the smallest side that leaves a pixel
    // to compute. This picture is too low and the next one too narrow.
    auto low = Pattern(50, 30);
    CSurfaceData out(50, 30, 4);
    out.Fill(5, 5, 5, 5);
    ApplyTo(f, low.get(), &out, {}, Whole(*low));
    EXPECT_EQ(Word(out, 25, 15), 0x05050505u);  // lower than 39: nothing

    auto narrow = Pattern(30, 50);
    CSurfaceData out2(30, 50, 4);
    out2.Fill(5, 5, 5, 5);
    ApplyTo(f, narrow.get(), &out2, {}, Whole(*narrow));
    EXPECT_EQ(Word(out2, 15, 25), 0x05050505u);

    // A bright square on black: zero crossings around it, the 19-pixel border kept.
    auto sq = Grey(60, 60, [](int x, int y) { return x >= 25 && x < 35 && y >= 25 && y < 35 ? 255 : 0; });
    CSurfaceData res(60, 60, 4);
    res.Fill(5, 5, 5, 5);
    // The rectangle covers just columns and rows 10 to 19, yet the checks below expect results
    // beyond it: (30, 30) must turn from the marker to 0. Meanwhile (10, 10) lies inside the
    // rectangle but in the border, and keeps the marker.
    ApplyTo(f, sq.get(), &res, {}, {10, 10, 20, 20});
    EXPECT_EQ(Word(res, 10, 10), 0x05050505u);
    EXPECT_EQ(Word(res, 30, 30), 0u);           // inside the square, no crossing nearby
    int white = 0;
    // Rows and columns 19 to 40 are what the border leaves of 60 pixels. The crossings are written
    // as white with alpha 0.
    for (int y = 19; y < 41; ++y)
        for (int x = 19; x < 41; ++x) white += Word(res, x, y) == 0x00FFFFFFu;
    EXPECT_GT(white, 0);
}

TEST(LineDetection, HoldsItsKernelsAndLeavesTheDestination) {
    CFilter_HoughRette f(nullptr);
    EXPECT_EQ(f.Option().count, 2);
    // The literals are the float nearest to the square root of 2, so an exact comparison works.
    EXPECT_EQ(f.KernelX()[3], -1.41421354f);
    EXPECT_EQ(f.KernelY()[7], 1.41421354f);
    auto src = Pattern(4, 4);
    CSurfaceData out(4, 4, 4);
    ApplyTo(f, src.get(), &out, {90, 90}, Whole(*src));
    EXPECT_EQ(Word(out, 2, 2), 0u);
}
