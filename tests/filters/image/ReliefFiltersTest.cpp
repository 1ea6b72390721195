/*
 * Checks the emboss, snow, sharpen, halftone, mosaic and canvas filters by building each one
 * directly and running it with ApplyTo, which takes the source, the destination, the parameter
 * values and a rectangle. Most pictures are flat or hold a single step, so that the expected pixel
 * follows from a short formula. New surfaces start at zero, and the tests rely on this to see
 * which pixels and alpha bytes a filter leaves alone. The last test repeats the formulas on a
 * picture whose three channels all differ.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "FilterRuns.h"
#include "filters/image/ReliefFilters.h"
#include "imaging/core/PixelFormat.h"

using filtertest::Pattern;
using filtertest::SamePixels;

namespace {

// Copying the four bytes avoids an unaligned or wrongly typed read. The bytes lie in the order
// blue, green, red, alpha, so on a little-endian machine alpha is the top byte of the word.
uint32_t Word(const CSurfaceData& s, int x, int y) {
    uint32_t w;
    std::memcpy(&w, s.PixelPtr(x, y), 4);
    return w;
}

}  // namespace

// The offset f is 100 plus the parameter: 0 gives 100 (0x64), and the default of 28 gives the
// middle grey 128.
TEST(Emboss, FlatAreaBecomesTheOffsetAndTheLastRowIsFilled) {
    CFilter_Emboss f(nullptr);
    EXPECT_EQ(f.Option().values.value[0], 28);
    auto flat = Grey(6, 5, [](int, int) { return 77; });
    CSurfaceData out(6, 5, 4);
    ApplyTo(f, flat.get(), &out, {0}, Whole(*flat));
    // Only the first four of the five rows have a lower neighbour. Their alpha stays at 0, while
    // the last row is filled in all four bytes.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(Word(out, x, y), 0x00646464u) << x << "," << y;
    for (int x = 0; x < 6; ++x) EXPECT_EQ(Word(out, x, 4), 0x64646464u);  // alpha too

    // |p - q + f| capped at 255, q the lower-right neighbour.
    auto step = Grey(4, 3, [](int x, int y) { return (x + y) * 60; });
    CSurfaceData stepOut(4, 3, 4);
    ApplyTo(f, step.get(), &stepOut, {60}, {0, 0, 4, 3});
    // The pixel is 0 and its lower-right neighbour 120, so with f = 160 the result is |0 - 120 +
    // 160| = 40.
    EXPECT_EQ(stepOut.PixelPtr(0, 0)[2], 160 - 120);
    // A rectangle one row high only fills that row.
    CSurfaceData one(6, 5, 4);
    ApplyTo(f, flat.get(), &one, {0}, {1, 2, 5, 3});
    EXPECT_EQ(Word(one, 1, 2), 0x64646464u);
    EXPECT_EQ(Word(one, 1, 1), 0u);
    EXPECT_EQ(Word(one, 0, 2), 0u);
}

// Each pixel gains its difference from the upper-left neighbour times the parameter. The bright
// pixel at (2, 2) reaches 460 and is capped, while (3, 2) is compared with (2, 1), not with the
// bright pixel beside it.
TEST(Snow, PushesAwayFromTheUpperLeftNeighbour) {
    CFilter_Snow f(nullptr);
    auto src = Grey(4, 3, [](int x, int y) { return (x == 2 && y == 2) ? 140 : 100; });
    CSurfaceData out(4, 3, 4);
    ApplyTo(f, src.get(), &out, {8}, Whole(*src));
    EXPECT_EQ(out.PixelPtr(2, 2)[0], 255);  // (140 - 100) * 8 + 140
    EXPECT_EQ(out.PixelPtr(3, 2)[0], 100);  // flat against its neighbour: itself
    EXPECT_EQ(out.PixelPtr(3, 2)[3], 0);
    EXPECT_EQ(std::memcmp(out.PixelPtr(0, 1), src->PixelPtr(0, 1), 4), 0);  // first column copied
    EXPECT_EQ(std::memcmp(out.PixelPtr(2, 0), src->PixelPtr(2, 0), 4), 0);  // top row copied
    // Here the difference of 40 times the parameter is 80000000000, far beyond 32 bits. No pixel
    // is checked; the call only has to return.
    ApplyTo(f, src.get(), &out, {2000000000}, Whole(*src));
}

TEST(EmbossAngle, FlatGreyStaysNearMidGreyWithA128Frame) {
    CFilter_EmbossAngle f(nullptr);
    // The list holds both ends of the circle, 0 and 360, and a diagonal. The margin of 3 leaves
    // room for rounding in the angle's weights.
    for (int angle : {0, 45, 180, 270, 360}) {
        auto flat = Grey(6, 6, [](int, int) { return 90; });
        CSurfaceData out(6, 6, 4);
        ApplyTo(f, flat.get(), &out, {angle}, Whole(*flat));
        EXPECT_NEAR(out.PixelPtr(3, 3)[0], 128, 3) << angle;
        EXPECT_EQ(out.PixelPtr(3, 3)[3], 0);
        // The side columns keep alpha at 0, but the top and bottom rows are filled with 128 in all
        // four bytes.
        EXPECT_EQ(Word(out, 0, 3), 0x00808080u);
        EXPECT_EQ(Word(out, 5, 3), 0x00808080u);
        EXPECT_EQ(Word(out, 3, 0), 0x80808080u);
        EXPECT_EQ(Word(out, 3, 5), 0x80808080u);
    }
}

TEST(Sharpeners, FlatStaysAndTheRingIsTheSource) {
    CFilter_Sharpen half(nullptr);
    CFilter_Sharp full(nullptr);
    // The casts give the braced list a single element type; two different pointer types would not
    // deduce one.
    for (CFilterTemplate* f : {static_cast<CFilterTemplate*>(&half), static_cast<CFilterTemplate*>(&full)}) {
        auto flat = Grey(5, 5, [](int, int) { return 66; });
        CSurfaceData out(5, 5, 4);
        ApplyTo(*f, flat.get(), &out, {}, Whole(*flat));
        // Flat input cancels out in both formulas: 66 + (264 - 264) / 2 and 9 x 66 - 8 x 66 are
        // both 66.
        EXPECT_EQ(out.PixelPtr(2, 2)[1], 66);
        EXPECT_EQ(out.PixelPtr(2, 2)[3], 0);
        for (int i = 0; i < 5; ++i) {
            // Whole words are compared, so the ring must take its alpha from the source as well,
            // unlike the inner pixels, whose alpha stays 0.
            EXPECT_EQ(Word(out, i, 0), Word(*flat, i, 0));
            EXPECT_EQ(Word(out, 0, i), Word(*flat, 0, i));
            EXPECT_EQ(Word(out, 4, i), Word(*flat, 4, i));
        }
    }
    // A bright dot: half strength adds (4m - sides) / 2, full strength 9m - all eight.
    auto dot = Grey(3, 3, [](int x, int y) { return x == 1 && y == 1 ? 100 : 90; });
    CSurfaceData a(3, 3, 4), b(3, 3, 4);
    ApplyTo(half, dot.get(), &a, {}, Whole(*dot));
    ApplyTo(full, dot.get(), &b, {}, Whole(*dot));
    EXPECT_EQ(a.PixelPtr(1, 1)[0], 100 + (400 - 360) / 2);
    // 9 x 100 - 8 x 90 = 180, whereas half strength gives 120.
    EXPECT_EQ(b.PixelPtr(1, 1)[0], 180);
    // One row high: only the copied rows.
    auto thin = Pattern(6, 1);
    CSurfaceData t(6, 1, 4);
    ApplyTo(half, thin.get(), &t, {}, Whole(*thin));
    EXPECT_TRUE(SamePixels(*thin, t));
}

TEST(Halftone, OrderedDitherOfWhiteAndBlack) {
    CFilter_Halftone f(nullptr);
    auto white = Grey(16, 16, [](int, int) { return 255; });
    CSurfaceData out(16, 16, 4);
    ApplyTo(f, white.get(), &out, {1}, Whole(*white));
    int black = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint32_t w = Word(out, x, y);
            // White dots carry alpha 0 and black ones alpha 255.
            EXPECT_TRUE(w == 0x00FFFFFFu || w == 0xFF000000u);
            black += w == 0xFF000000u;
        }
    // A pixel turns white only when its level exceeds the matrix entry, so 63 against 63 stays
    // black, once in each of the four cells.
    EXPECT_EQ(black, 4);  // the matrix's 63 once per 8 x 8 cell: Y = 254, 254 >> 2 = 63
    EXPECT_EQ(Word(out, 0, 7), 0xFF000000u);
    auto dark = Grey(8, 8, [](int, int) { return 0; });
    CSurfaceData darkOut(8, 8, 4);
    ApplyTo(f, dark.get(), &darkOut, {2}, Whole(*dark));
    EXPECT_EQ(Word(darkOut, 5, 5), 0xFF000000u);
    ApplyTo(f, dark.get(), &darkOut, {0}, Whole(*dark));  // a cell of 0 is taken as 1
}

TEST(Tiles, MosaicRampPeaksAtTheTileCentreAndCanvasRunsDownTheRows) {
    // A saturated mid colour so that the ramp's steps show in S and V.
    CSurfaceData src(6, 6, 4);
    src.Fill(120, 60, 30, 77);  // R, G, B, A
    CSurfaceData out(6, 6, 4);
    // An alpha of 9, different from the source's 77, shows later whether the filter wrote that
    // byte.
    out.Fill(0, 0, 0, 9);
    CFilter_Mosaico mosaic(nullptr);
    ApplyTo(mosaic, &src, &out, {3}, Whole(src));
    // Entry 2 (brightest) at the centre, entry 1 at the corners, alpha untouched.
    const s_HSV base = CPixelFormatHSV::FromRGB(120, 60, 30);
    auto expect = [&](int entry) {
        // With a tile of 3, entries 1 and 2 scale S and V by 1.05 and 1.10. The source has S =
        // 0.75 and V of about 0.47, so the caps at 1 are not reached and the steps stay distinct.
        const float f = 1.0f + static_cast<float>(entry) * (0.15f / 3);
        s_HSV e{base.h, std::min(base.s * f, 1.0f), std::min(base.v * f, 1.0f)};
        uint8_t bgr[3];
        CPixelFormatHSV::ToRGB(e, bgr);
        return std::vector<uint8_t>{bgr[0], bgr[1], bgr[2]};
    };
    auto at = [&](const CSurfaceData& s, int x, int y) {
        const uint8_t* p = s.PixelPtr(x, y);
        return std::vector<uint8_t>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(out, 1, 1), expect(2));
    EXPECT_EQ(at(out, 0, 0), expect(1));
    // (5, 3) is the upper right corner of the lower right tile, so the ramp must start afresh in
    // each tile.
    EXPECT_EQ(at(out, 5, 3), expect(1));
    EXPECT_EQ(out.PixelPtr(1, 1)[3], 9);
    // If both entries rounded to the same bytes, the checks above could not tell centre from
    // corner.
    EXPECT_NE(expect(2), expect(1));

    CFilter_Tela canvas(nullptr);
    CSurfaceData tela(6, 6, 4);
    ApplyTo(canvas, &src, &tela, {3}, Whole(src));
    auto telaEntry = [&](int entry) {
        // Unlike the mosaic, the canvas scales S and V by different amounts: entry 2 gives about
        // 1.17 and 1.20.
        const float fs = 1.0f + static_cast<float>(entry) * (0.25f / 3), fv = 1.0f + static_cast<float>(entry) * (0.3f / 3);
        s_HSV e{base.h, std::min(base.s * fs, 1.0f), std::min(base.v * fv, 1.0f)};
        uint8_t bgr[3];
        CPixelFormatHSV::ToRGB(e, bgr);
        return std::vector<uint8_t>{bgr[0], bgr[1], bgr[2]};
    };
    EXPECT_EQ(at(tela, 0, 0), telaEntry(2));  // first row: brightest at the left
    EXPECT_EQ(at(tela, 2, 0), telaEntry(0));
    EXPECT_EQ(at(tela, 1, 1), telaEntry(1));  // then the row offset
    EXPECT_EQ(at(tela, 4, 5), telaEntry(2));
    EXPECT_FALSE(src.hsv->HasPlane());  // planes made for the run are released
}

TEST(Tiles, OddSizesStayInsideTheRamp) {
    CFilter_Mosaico mosaic(nullptr);
    auto src = Pattern(23, 17);
    CSurfaceData out(23, 17, 4);
    // The rectangle is 19 x 13, so sizes 2 and 7 leave partial tiles at its edges and sizes from
    // 50 up exceed it altogether. No pixels are compared; the runs only have to finish.
    for (int n : {0, 1, 2, 7, 50, 101, 100000}) ApplyTo(mosaic, src.get(), &out, {n}, {2, 3, 21, 16});
    CFilter_Tela canvas(nullptr);
    // Here the canvas reads and writes the same surface, and a tile of 4 leaves 3 columns and 1
    // row over.
    ApplyTo(canvas, src.get(), src.get(), {4}, {0, 0, 23, 17});
}

// Each channel is worked on its own: on a picture whose channels differ, every
// inner pixel of the sharpeners and of emboss follows its formula in each lane.
TEST(Sharpeners, EveryChannelKeepsItsOwnLane) {
    auto src = Grey(23, 17, [](int, int) { return 0; });
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x) {
            uint8_t* p = src->PixelPtr(x, y);
            // The casts wrap modulo 256, which puts sharp jumps between neighbours and drives the
            // sharpeners past both ends of the clamp.
            p[0] = static_cast<uint8_t>(x * 37 + y * 11);
            p[1] = static_cast<uint8_t>(x * y * 7 + 3);
            p[2] = static_cast<uint8_t>(255 - x * 9 - y * 5);
        }
    auto at = [&](int x, int y, int c) { return static_cast<int>(src->PixelPtr(x, y)[c]); };
    auto clamp = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, 255)); };
    CFilter_Sharpen half(nullptr);
    CFilter_Sharp full(nullptr);
    CFilter_Emboss emboss(nullptr);
    CSurfaceData a(23, 17, 4), b(23, 17, 4), e(23, 17, 4);
    ApplyTo(half, src.get(), &a, {}, Whole(*src));
    ApplyTo(full, src.get(), &b, {}, Whole(*src));
    ApplyTo(emboss, src.get(), &e, {28}, Whole(*src));
    // Leaving out the outermost pixels skips the ring the sharpeners copy and the row emboss
    // fills, and keeps every neighbour read inside the picture.
    for (int y = 1; y < 16; ++y)
        for (int x = 1; x < 22; ++x)
            for (int c = 0; c < 3; ++c) {
                const int m = at(x, y, c), sides = at(x - 1, y, c) + at(x + 1, y, c) + at(x, y - 1, c) + at(x, y + 1, c);
                const int corners = at(x - 1, y - 1, c) + at(x + 1, y - 1, c) + at(x - 1, y + 1, c) + at(x + 1, y + 1, c);
                // The halving truncates toward zero, so a difference of -3 takes off 1, where a
                // right shift would take off 2.
                ASSERT_EQ(a.PixelPtr(x, y)[c], clamp(m + (4 * m - sides) / 2)) << x << "," << y << " lane " << c;
                ASSERT_EQ(b.PixelPtr(x, y)[c], clamp(9 * m - sides - corners)) << x << "," << y << " lane " << c;
                // The absolute value is taken after the offset is added: 0 beside 255 gives |-255
                // + 128| = 127, not 0.
                ASSERT_EQ(e.PixelPtr(x, y)[c], std::min<int64_t>(255, std::llabs(m - at(x + 1, y + 1, c) + 128)))
                    << x << "," << y << " lane " << c;
            }
}
