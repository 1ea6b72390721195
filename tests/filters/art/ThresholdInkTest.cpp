// Threshold, comics and ink renderings on small rasters, values from their formulas.
#include <gtest/gtest.h>

#include <set>

#include "tests/filters/art/ArtTestSupport.h"

namespace {

using namespace arttest;

// Columns [0, split) get `left`, the rest `right` (words 0xAARRGGBB).
std::unique_ptr<CSurfaceData> Step(int w, int h, int split, uint32_t left, uint32_t right) {
    // With a width of 6 and a split of 3, columns 0 to 2 take the left word and columns 3 to 5 the
    // right one, so the only edge lies between columns 2 and 3.
    auto s = std::make_unique<CSurfaceData>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPx(*s, x, y, x < split ? left : right);
    return s;
}

TEST(DisegnoBW, FiveGreyLevelsByTheWeightedSquareOfTheColour) {
    CFiltri reg;
    // The wanted levels fit b = 255 / detail in whole numbers, with v having to exceed b, 2b, 3b
    // and 4b in turn. White gives v = 508: at detail 2, b is 127 and 4b is exactly 508, which is
    // not exceeded, so the result stops at C8. At detail 1 only b = 255 is exceeded, which gives
    // 32.
    struct Case {
        uint8_t r, g, b;
        int detail;
        uint32_t want;
    } cases[] = {
        {255, 255, 255, 20, 0x00FFFFFF}, {255, 255, 255, 3, 0x00FFFFFF}, {255, 255, 255, 2, 0x00C8C8C8},
        {255, 255, 255, 1, 0x00323232},
        // Greys give v = g * g / 128 against b = 12 at detail 20.
        {80, 80, 80, 20, 0x00FFFFFF}, {70, 70, 70, 20, 0x00C8C8C8}, {60, 60, 60, 20, 0x00969696},
        {45, 45, 45, 20, 0x00323232}, {30, 30, 30, 20, 0},
        // Red weighs twice: (200 * 200 * 2) / 768 = 104.
        {200, 0, 0, 20, 0x00FFFFFF}, {0, 0, 200, 20, 0},
    };
    for (const Case& c : cases) {
        auto src = Flat(3, 2, c.r, c.g, c.b);
        auto dst = Apply(reg, 101, src.get(), {c.detail});
        EXPECT_EQ(Px(*dst, 1, 1), c.want) << int(c.r) << "," << int(c.g) << "," << int(c.b) << " d" << c.detail;
    }
}

TEST(Posterize, LevelsOfTheSinglePrecisionStep) {
    CFiltri reg;
    auto ramp = std::make_unique<CSurfaceData>(256, 1, 4);
    // Red and blue rise together while green falls, so each channel passes through all 256 values
    // and the blue result can be checked against the red one.
    for (int x = 0; x < 256; ++x) SetPx(*ramp, x, 0, 0xFF000000u | x << 16 | (255 - x) << 8 | x);
    // Five levels use a step of 255 / 3.9 = 65.38. Its multiples cut down to 65, 130 and 196, and
    // the fourth, 261, is limited to 255.
    for (auto [levels, want] : {std::pair{5, std::set<int>{0, 65, 130, 196, 255}}, std::pair{2, std::set<int>{0, 255}}}) {
        auto dst = Apply(reg, 106, ramp.get(), {levels});
        std::set<int> seen;
        int previous = -1;
        for (int x = 0; x < 256; ++x) {
            const uint8_t* p = dst->PixelPtr(x, 0);
            seen.insert(p[2]);
            // Starting from -1 lets the first column pass. After that a brighter input may never
            // give a darker level.
            EXPECT_GE(p[2], previous);
            previous = p[2];
            EXPECT_EQ(p[0], p[2]);
            EXPECT_EQ(p[3], 0);
        }
        EXPECT_EQ(seen, want) << levels << " levels";
    }
    auto grey = Flat(1, 1, 100, 100, 100);
    EXPECT_EQ(Px(*Apply(reg, 106, grey.get(), {5}), 0, 0), 0x00828282u);  // 2 * 255 / 3.9 = 130.7
}

TEST(Erode, PerChannelMinimumOverAWindowReachingFurtherUpAndLeft) {
    CFiltri reg;
    auto src = Flat(9, 9, 255, 255, 255);
    // The two marks each clear a single channel and lie far enough apart for their areas not to
    // meet. A minimum taken over whole pixels instead of per channel would darken the other
    // channels too.
    SetPx(*src, 4, 4, 0xFF00FFFF);  // red 0
    SetPx(*src, 0, 8, 0xFFFFFF00);  // blue 0
    auto dst = Apply(reg, 105, src.get(), {5});
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            // Size 5: rows y - 2 .. y + 1 and columns x - 2 .. x + 1.
            const bool red = x >= 3 && x <= 6 && y >= 3 && y <= 6;
            // The mark at (0, 8) is seen by pixels whose window reaches it: x - 2 <= 0 gives
            // columns 0 to 2, and y + 1 >= 8 gives rows 7 and 8. The surface cuts off the rest of
            // the area.
            const bool blue = x <= 2 && y >= 7;
            const uint32_t want = 0x00FFFFFFu & ~(red ? 0xFF0000u : 0) & ~(blue ? 0xFFu : 0);
            EXPECT_EQ(Px(*dst, x, y), want) << x << "," << y;
        }
}

TEST(Comics, EdgesAgainstTheRightOrLowerNeighbourOnWhite) {
    CFiltri reg;
    auto flat = Flat(6, 5, 90, 140, 200);
    // Without an edge the paper is white with alpha 0. The last row has no pixel below it and is
    // opaque white instead, so the two kinds of white must be told apart by the whole word.
    auto out = Apply(reg, 104, flat.get());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(Px(*out, x, y), y == 4 ? 0xFFFFFFFFu : 0x00FFFFFFu) << x << "," << y;

    // Black beside white: the neighbour's sum 765 against the centre's mean 0 overflows
    // into the alpha byte; white beside black gives 255.
    auto step = Step(6, 4, 3, 0xFF000000, 0xFFFFFFFF);
    out = Apply(reg, 104, step.get(), {5});
    // The difference 765 is 0x2FD. Placed at bits 0, 8 and 16 without being cut to a byte, it adds
    // up to 0x02FFFFFD.
    EXPECT_EQ(Px(*out, 2, 0), 0x02FFFFFDu);
    EXPECT_EQ(Px(*out, 1, 1), 0x00FFFFFFu);
    EXPECT_EQ(Px(*out, 5, 1), 0x00FFFFFFu);
    auto soft = Step(6, 4, 3, 0xFF646464, 0xFF323232);
    out = Apply(reg, 104, soft.get(), {5});
    EXPECT_EQ(Px(*out, 2, 2), 0x00323232u);  // |150 - 300 / 3|
    out = Apply(reg, 104, soft.get(), {51});
    EXPECT_EQ(Px(*out, 2, 2), 0x00FFFFFFu);  // a difference of 50 is below the threshold

    // A horizontal edge is found through the pixel below.
    auto rows = std::make_unique<CSurfaceData>(4, 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) SetPx(*rows, x, y, y < 2 ? 0xFF646464 : 0xFF323232);
    out = Apply(reg, 104, rows.get(), {5});
    // Row 1 has equal pixels to its right, so only the comparison with row 2 can find this edge.
    // Row 0 sees an equal row below and stays paper.
    EXPECT_EQ(Px(*out, 1, 1), 0x00323232u);
    EXPECT_EQ(Px(*out, 1, 0), 0x00FFFFFFu);
}

TEST(ComicsBorder, KeepsTheCoarsenedSourceWhereNoEdgeIs) {
    CFiltri reg;
    auto src = Step(6, 4, 3, 0xFF13579B, 0xFFFFFFFF);
    auto out = Apply(reg, 113, src.get(), {5});
    // Coarsening clears the low four bits of each byte, alpha included: 13, 57, 9B and FF become
    // 10, 50, 90 and F0.
    EXPECT_EQ(Px(*out, 0, 0), 0xF0105090u);
    EXPECT_EQ(Px(*out, 4, 1), 0xF0F0F0F0u);
    EXPECT_EQ(Px(*out, 5, 2), 0xF0F0F0F0u);  // the last column too
    EXPECT_NE(Px(*out, 2, 1), 0xF0105090u);  // the edge
    for (int x = 0; x < 6; ++x) EXPECT_EQ(Px(*out, x, 3), 0xFFFFFFFFu);
}

TEST(China, BlackWhereTheRedGradientExceedsTheThreshold) {
    CFiltri reg;
    auto step = Step(6, 5, 3, 0xFF000000, 0xFF3C3C3C);
    // Around columns 2 and 3 the horizontal gradient is 3 x 60 / 3 = 60.
    for (auto [t, black] : {std::pair{1, true}, {59, true}, {60, false}}) {
        // The gradient must be strictly greater than the threshold: 60 is inked at 59 but not at
        // 60.
        auto out = Apply(reg, 107, step.get(), {t});
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                uint32_t want = 0x00FFFFFF;
                // The first and last rows are opaque white at any threshold, while the paper
                // between them has alpha 0. The outer columns get no such treatment.
                if (y == 0 || y == 4) want = 0xFFFFFFFF;
                else if (black && (x == 2 || x == 3)) want = 0;
                EXPECT_EQ(Px(*out, x, y), want) << "t" << t << " " << x << "," << y;
            }
    }
    // Strong differences between the channels of one pixel are no edge. Even at threshold 1 a flat
    // colour leaves the inner rows as paper.
    auto photo = Flat(6, 5, 10, 200, 30);
    auto out = Apply(reg, 107, photo.get(), {1});
    for (int y = 1; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(Px(*out, x, y), 0x00FFFFFFu);
}

TEST(ChinaBorder, InkOverTheCoarsenedSourceWithCopiedBorderRows) {
    CFiltri reg;
    auto step = Step(6, 5, 3, 0xFF000000, 0xFFFFFFFF);
    auto out = Apply(reg, 114, step.get(), {5});
    // From left to right: the outer columns hold the source unrounded with alpha FF, columns 1 and
    // 4 hold it coarsened to F0, and the two columns at the step are ink, zero in all four bytes.
    // The same row is expected for each y because the border rows repeat their inner neighbours.
    const uint32_t row[6] = {0xFF000000, 0xF0000000, 0, 0, 0xF0F0F0F0, 0xFFFFFFFF};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(Px(*out, x, y), row[x]) << x << "," << y;
}

TEST(ChinaRetino, ScreenToneGreyWithTheLastWeightRowServingTheTopOfTheSlider) {
    CFiltri reg;
    auto grey = Flat(5, 4, 100, 100, 100);
    // The expected tones in this test fit bands of 32 levels shown by their middle: 100 lies in 96
    // to 127 and gives 112, or 0x70. Likewise 200 gives 0xD0 and 22 gives 0x10.
    auto out = Apply(reg, 108, grey.get(), {20, 0});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(Px(*out, x, y), 0xFF707070u);

    auto red = Flat(5, 4, 200, 0, 0);
    // The second value picks the row of channel weights. Pure red makes the choice visible, since
    // the tone then depends on the red weight alone.
    EXPECT_EQ(Px(*Apply(reg, 108, red.get(), {20, 3}), 2, 2), 0xFFD0D0D0u);   // red alone: 200
    EXPECT_EQ(Px(*Apply(reg, 108, red.get(), {20, 9}), 2, 2), 0xFF101010u);   // 0.11 x 200 = 22
    EXPECT_EQ(Px(*Apply(reg, 108, red.get(), {20, 10}), 2, 2), 0xFF101010u);  // past the table: row 9

    // Tone levels 0x10 and 0x50 side by side: the gradient 64 is inked below it.
    auto step = Step(6, 5, 3, 0xFF000000, 0xFF484848);
    // The threshold is compared with the tones after banding, not with the source: 0x48 becomes
    // 0x50, so the step is 80 - 16 = 64. That exceeds 63 and inks both sides, but does not exceed
    // 64 in the run below.
    out = Apply(reg, 108, step.get(), {63, 0});
    EXPECT_EQ(Px(*out, 2, 2), 0u);
    EXPECT_EQ(Px(*out, 3, 2), 0u);
    EXPECT_EQ(Px(*out, 1, 2), 0xFF101010u);
    EXPECT_EQ(Px(*out, 4, 2), 0xFF505050u);
    out = Apply(reg, 108, step.get(), {64, 0});
    EXPECT_EQ(Px(*out, 2, 2), 0xFF101010u);
    EXPECT_EQ(Px(*out, 3, 2), 0xFF505050u);
}

}  // namespace
