// Toon and charcoal 2009 on small rasters.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/TestDoubles.h"
#include "tests/filters/art/ArtFixture.h"
#include "tests/filters/art/ArtTestSupport.h"
#include "tests/filters/art/Golden.h"

namespace {

using namespace arttest;

TEST(Toon, FlatImagesLoseAtMostOneLevelAPassAndBecomeOpaque) {
    CFiltri reg;
    for (auto [grey, passes] : {std::pair{180, 1}, std::pair{180, 3}, std::pair{0, 2}}) {
        auto src = Flat(9, 7, static_cast<uint8_t>(grey), static_cast<uint8_t>(grey), static_cast<uint8_t>(grey), 9);
        auto out = Apply(reg, 144, src.get(), {2, passes});
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) {
                const uint8_t* p = out->PixelPtr(x, y);
                for (int c = 0; c < 3; ++c) {
                    ASSERT_LE(p[c], grey);
                    // Each pass may lose a level to rounding and the losses add up, so 180 may
                    // fall to 177 after three passes. For grey 0 the lower bound is negative and
                    // the upper one alone decides.
                    ASSERT_GE(p[c], grey - passes);
                }
                ASSERT_EQ(p[3], 255);
            }
    }
    // An edge between two flat halves stays sharp: the range weights keep the sides apart.
    auto halves = Flat(12, 6, 20, 20, 20);
    for (int y = 0; y < 6; ++y)
        for (int x = 6; x < 12; ++x) SetPx(*halves, x, y, 0xFFF0F0F0);
    auto out = Apply(reg, 144, halves.get());
    // Plain averaging over this step would pull 20 and 240 towards each other. The bounds leave
    // each side less than 20 levels of drift.
    EXPECT_LT(out->PixelPtr(5, 3)[2], 40);
    EXPECT_GT(out->PixelPtr(6, 3)[2], 220);
}

// Pixels whose taps are all inside run side by side in a row; each must give the
// bytes it gives alone. A rectangle one window wide around column x leaves x the
// same taps in the same order but no neighbour to run beside.
TEST(Toon, PixelsRunSideBySideGiveTheirOwnBytes) {
    CFiltri reg;
    const int w = 61, h = 23;
    auto src = std::make_unique<CSurfaceData>(w, h, 4);
    // A fixed start value makes the same picture in each run, independent of the platform
    // generator. The unsigned product wraps at 32 bits, which is well defined.
    uint32_t noise = 7;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            noise = noise * 1103515245u + 12345u;
            SetPx(*src, x, y, (noise >> 4) | 0xFF000000u);
        }
    struct Case {
        int half, width, spread;
    };
    for (const Case c : {Case{1, 0, 3}, Case{3, 40, 10}, Case{6, 100, 25}}) {
        // The pass count is held at 1. In a second pass the taps would read neighbours whose own
        // windows were clipped by the narrow rectangle, and the two results could differ for that
        // reason alone.
        auto whole = Apply(reg, 144, src.get(), {c.half, 1, c.width, c.spread});
        // The first column is the lowest one whose window fits on the left. Sixteen columns in a
        // row then cover different positions within a group of pixels worked on together.
        for (int x = c.half; x < c.half + 16; ++x) {
            // The right bound is exclusive, so the rectangle is 2 * half + 1 wide: for half 3 and
            // x = 10 it spans columns 7 to 13. The full height is kept so that rows near the top
            // and bottom are clipped alike in both runs.
            auto alone = ApplyInRect(reg, 144, src.get(), x - c.half, 0, x + c.half + 1, h, {c.half, 1, c.width, c.spread});
            for (int y = 0; y < h; ++y)
                ASSERT_EQ(Px(*whole, x, y), Px(*alone, x, y)) << "half " << c.half << " at " << x << "," << y;
        }
    }
}

TEST(Carboncino2009, GrainTilesTakeTheToneOfTheirCentre) {
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock scoped(&clock);
    CFiltri reg;
    auto white = Flat(40, 30, 255, 255, 255);
    auto black = Flat(40, 30, 0, 0, 0);
    auto onWhite = Apply(reg, 170, white.get(), {10});
    auto onBlack = Apply(reg, 170, black.get(), {10});
    auto narrow = ApplyInRect(reg, 170, black.get(), 0, 0, 10, 30, {10});
    int grain = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(Px(*onWhite, x, y), 0xFFFFFFFFu);
            ASSERT_EQ(Px(*narrow, x, y), 0xFFFFFFFFu) << "no room for a tile";
            const uint8_t v = onBlack->PixelPtr(x, y)[2];
            ASSERT_TRUE(v == 255 || v <= 131) << int(v);
            // Only the lightest grain tone is counted. The check after the loop needs at least one
            // such pixel, since a blank sheet would pass the range test above.
            grain += v == 131;
        }
    EXPECT_GT(grain, 0);
}

// The parameter is the filter id, which also names the golden picture.
class GoldenToon : public ::testing::TestWithParam<int> {};

TEST_P(GoldenToon, DefaultValuesOnThePhotograph) {
    // The clock is held still so that a filter seeded from it draws the same picture as its
    // golden.
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock scoped(&clock);
    CFiltri reg;
    auto photo = MakePhoto();
    auto out = Apply(reg, GetParam(), photo.get());
    EXPECT_EQ(CompareGolden(*out, std::to_string(GetParam())), "");
}

// An id added here also needs a golden stored under that number.
INSTANTIATE_TEST_SUITE_P(ArtFilters, GoldenToon, ::testing::Values(144, 170));

}  // namespace
