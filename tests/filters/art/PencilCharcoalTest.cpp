// Pencil, charcoal and chalk drawings on small rasters.
#include <gtest/gtest.h>

#include "platform/Random.h"
#include "platform/TestDoubles.h"
#include "tests/filters/art/Golden.h"
#include "tests/filters/art/ArtTestSupport.h"

namespace {

using namespace arttest;

// The flat picture sets the baseline: without an edge all pixels must be opaque white. The second
// picture then puts one edge between rows 5 and 6, so any pixel that is no longer white has to be
// part of a stroke caused by it.
TEST(Matita, FlatImageGivesOpaqueWhiteAndEdgesGiveGreyStrokes) {
    CFiltri reg;
    platform::Srand(1);
    auto flat = Flat(40, 12, 120, 130, 140);
    auto out = Apply(reg, 103, flat.get());
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(Px(*out, x, y), 0xFFFFFFFFu) << x << "," << y;

    // A horizontal edge: the rows beside it get strokes, averaged with the paper
    // (grey, alpha halved to 127); column 0 is never stroked.
    auto edge = Flat(40, 12, 255, 255, 255);
    for (int y = 6; y < 12; ++y)
        for (int x = 0; x < 40; ++x) SetPx(*edge, x, y, 0xFF000000);
    // The first run has already drawn from the generator, so it is seeded again here. This run and
    // the later repeat then start from the same state, which the closing comparison needs.
    platform::Srand(1);
    out = Apply(reg, 103, edge.get());
    int stroked = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint8_t* p = out->PixelPtr(x, y);
            if (Px(*out, x, y) == 0xFFFFFFFFu) continue;
            ++stroked;
            EXPECT_TRUE(y == 5 || y == 6) << x << "," << y;
            EXPECT_NE(x, 0);
            EXPECT_EQ(p[0], p[1]);
            EXPECT_EQ(p[1], p[2]);
            EXPECT_LT(p[3], 255);
        }
    // At most 78 pixels can pass the checks above, 39 columns in each of two rows. The lower bound
    // keeps the test from passing on a picture with no strokes, where the loop would check
    // nothing.
    EXPECT_GT(stroked, 20);
    platform::Srand(1);
    auto again = Apply(reg, 103, edge.get());
    EXPECT_EQ(Pixels(*again), Pixels(*out)) << "one seed, one picture";
}

TEST(DisegnoMatitaSoft, NoisyPaperFollowsTheLumaAndTheClockSeedsIt) {
    CFiltri reg;
    // Holding the clock still gives successive runs one seed. Without it, the equality check
    // further down could fail whenever a second passed between two runs.
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock scoped(&clock);
    auto white = Flat(20, 10, 255, 255, 255);
    auto out = Apply(reg, 138, white.get());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const uint8_t* p = out->PixelPtr(x, y);
            // Only the side columns of rows 1 to 8 stay opaque white. Rows 0 and 9 carry noise
            // over their full width, so their corner pixels fall through to the checks below.
            if ((x == 0 || x == 19) && y > 0 && y < 9) {
                EXPECT_EQ(Px(*out, x, y), 0xFFFFFFFFu);
                continue;
            }
            EXPECT_GE(p[0], 241) << x << "," << y;  // 255 + 15 - rand() mod 30, limited
            EXPECT_EQ(p[0], p[1]);
            EXPECT_EQ(p[1], p[2]);
            EXPECT_EQ(p[3], 0);
        }
    // A luma of 5 exceeds no threshold: the lowest level, 50 +- 15.
    auto dark = Flat(20, 10, 5, 5, 5);
    auto low = Apply(reg, 138, dark.get());
    for (int x = 1; x < 19; ++x) {
        // The noise adds 15 and takes away 0 to 29, so the level 50 can end anywhere from 50 + 15
        // - 29 = 36 to 50 + 15 = 65.
        EXPECT_GE(low->PixelPtr(x, 4)[0], 36);
        EXPECT_LE(low->PixelPtr(x, 4)[0], 65);
    }
    EXPECT_EQ(Pixels(*Apply(reg, 138, white.get())), Pixels(*out));
    // One second is the smallest step of this field, and it must already change the noise.
    clock.seconds += 1;
    EXPECT_NE(Pixels(*Apply(reg, 138, white.get())), Pixels(*out));
}

TEST(DisegnoMatitaSoft, StrongEdgesLayDarkLinesOverThePaper) {
    CFiltri reg;
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock scoped(&clock);
    auto edge = Flat(12, 8, 255, 255, 255);
    for (int y = 0; y < 8; ++y)
        for (int x = 6; x < 12; ++x) SetPx(*edge, x, y, 0xFF000000);
    auto out = Apply(reg, 138, edge.get());
    // Beside the step the isotropic magnitude exceeds t4 = 150: d = 10 averaged in.
    for (int y = 1; y < 7; ++y) {
        EXPECT_LE(out->PixelPtr(5, y)[0], 5 + 255 / 2);
        // On the black side the paper itself is at most 65, so averaging in the line gives at most
        // 5 + 32 = 37. On the white side the same sum gives 5 + 127 = 132.
        EXPECT_LE(out->PixelPtr(6, y)[0], 5 + 65 / 2);
        EXPECT_EQ(out->PixelPtr(5, y)[3], 0);
    }
}

TEST(Gesso2Lavagna, FlatImageGivesRandomDarkGreysBetweenBoardRows) {
    CFiltri reg;
    SKIP_UNLESS_MADE(reg, 120);
    auto flat = Flat(16, 10, 90, 90, 90);
    platform::Srand(5);
    auto out = Apply(reg, 120, flat.get());
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(Px(*out, x, 0), 0x55555555u);
        EXPECT_EQ(Px(*out, x, 9), 0x55555555u);
    }
    // The checked area starts two pixels in from each side. Rows 1 and 8 and the outer columns are
    // left unchecked, so the range 50 to 99 is promised only for the inside.
    for (int y = 2; y < 8; ++y)
        for (int x = 2; x < 14; ++x) {
            EXPECT_GE(out->PixelPtr(x, y)[1], 50);
            EXPECT_LE(out->PixelPtr(x, y)[1], 99);
        }
}

TEST(DrawingsWithABlur, FlatImagesStayPaperWhite) {
    CFiltri reg;
    auto flat = Flat(12, 9, 200, 210, 220);
    for (int id : {118, 119}) {
        // An id that is not made is passed over with continue, so the other one still gets its
        // check.
        if (!Made(reg, id)) continue;
        SCOPED_TRACE(id);
        auto out = Apply(reg, id, flat.get());
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 12; ++x) {
                // Only the three colour bytes are compared, so these drawings may leave any alpha
                // on the paper.
                const uint8_t* p = out->PixelPtr(x, y);
                EXPECT_EQ(p[0], 255);
                EXPECT_EQ(p[1], 255);
                EXPECT_EQ(p[2], 255);
            }
    }
}

TEST(Carboncino, DarkAreasAreStippledWithLightSpecks) {
    CFiltri reg;
    SKIP_UNLESS_MADE(reg, 118);
    auto dark = Flat(40, 30, 10, 10, 10);
    auto out = Apply(reg, 118, dark.get());
    // Inside, away from the white border: the shade 60 with specks of 150, 200 and 255 blurred in.
    int lightest = 0, darkest = 255;
    for (int y = 3; y < 27; ++y)
        for (int x = 3; x < 37; ++x) {
            const int g = out->PixelPtr(x, y)[1];
            lightest = std::max(lightest, g);
            darkest = std::min(darkest, g);
        }
    // No shade that goes into the blur is below 60, so no average can be either. The two checks
    // after it demand a visible spread: some specks must lighten the area, yet some pixels must
    // stay near the base shade.
    EXPECT_GE(darkest, 60);
    EXPECT_GT(lightest, darkest + 30);
    EXPECT_LT(darkest, 120);
}

TEST(CarboncinoColorato, MixesTheSourceColourWithTheShade) {
    CFiltri reg;
    SKIP_UNLESS_MADE(reg, 122);
    auto flat = Flat(10, 8, 200, 100, 50);
    // For the colour 200, 100, 50 this gives 227, 177 and 152, which are the bytes E3, B1 and 98.
    // The mask drops the alpha from the comparison.
    auto out = Apply(reg, 122, flat.get());
    // No edge: h = 255, so each channel is (c + 255) / 2, borders copied from inside.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(Px(*out, x, y) & 0xFFFFFF, 0x00E3B198u) << x << "," << y;
}

}  // namespace
