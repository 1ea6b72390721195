#include <gtest/gtest.h>

#include <cmath>

#include "PhotoFixtures.h"
#include "filters/image/PhotoMosaicFilters.h"
#include "platform/Random.h"

using namespace phototest;

namespace {

TEST(PhotoMosaic, UnjitteredTilesAndSmallPicturesKeepTheirColoursWithAlphaZero) {
    struct Case {
        int w, h, level, jitter;
    };
    // 64 x 48 at level 100: 3 x 3 tiles of 21 x 16, the last column one pixel
    // wide; below 16 pixels a single tile, whatever the jitter.
    const Case cases[] = {{64, 48, 100, 1}, {64, 48, 10, 1}, {10, 12, 100, 100}, {15, 40, 50, 100}};
    Rig rig;
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock clockGuard(&clock);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " level " << c.level << " jitter " << c.jitter);
        auto src = Grainy(c.w, c.h);
        CSurfaceData dst(c.w, c.h, 4);
        rig.Run(708, src.get(), &dst, {c.level, c.jitter});
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                Rgba expected = At(*src, x, y);
                expected.a = 0;
                EXPECT_EQ(At(dst, x, y), expected) << x << ", " << y;
            }
    }
}

TEST(PhotoMosaic, AnEnlargedTileCoversItsNeighbourAndTheClockDecides) {
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock clockGuard(&clock);
    // 32 x 32 at level 100: 2 x 2 tiles of 16. The first tile's jitter is drawn first.
    int jx = 0, jy = 0;
    for (;; ++clock.seconds) {
        platform::Srand(static_cast<uint32_t>(clock.seconds));
        jx = static_cast<int>((platform::Rand() % 100) * 0.01L * 16);
        jy = static_cast<int>((platform::Rand() % 100) * 0.01L * 16);
        if (jx > 0) break;
    }
    auto src = Solid(32, 32, {255, 255, 255, 255});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x) Put(*src, x, y, {0, 0, 0, 255});
    Rig rig;
    CSurfaceData dst(32, 32, 4);
    rig.Run(708, src.get(), &dst, {100, 100});
    // The black block scaled to (16 + jx) x (16 + jy); the second row of tiles
    // is pasted over rows 16 on.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16 + jx; ++x) EXPECT_EQ(At(dst, x, y), (Rgba{0, 0, 0, 0})) << x << ", " << y;
    EXPECT_GE(jy, 0);

    auto grain = Grainy(64, 64);
    CSurfaceData a(64, 64, 4), b(64, 64, 4), other(64, 64, 4);
    rig.Run(708, grain.get(), &a, {100, 100});
    rig.Run(708, grain.get(), &b, {100, 100});
    clock.seconds += 1;
    rig.Run(708, grain.get(), &other, {100, 100});
    EXPECT_TRUE(SamePixels(a, b));
    EXPECT_FALSE(SamePixels(a, other));
}

TEST(WhiteBalance, GainsMakeTheChosenColourNeutral) {
    double kR = 0, kB = 0;
    CFilter_FotografiaWhiteBalance::Gains(128, 128, 128, kR, kB);
    EXPECT_NEAR(kR, 1.0, 4e-16);
    EXPECT_NEAR(kB, 1.0, 4e-16);
    // Black leaves both gains undefined: they are taken as 1.
    CFilter_FotografiaWhiteBalance::Gains(0, 0, 0, kR, kB);
    EXPECT_EQ(kR, 1.0);
    EXPECT_EQ(kB, 1.0);

    struct Case {
        std::initializer_list<int> colour;
        Rgba source, expected;
    };
    const Case cases[] = {
        // kR 0.74829, kB 1.47899: red and blue scaled, green and the destination's alpha kept.
        {{200, 150, 100}, {180, 90, 60, 1}, {134, 90, 88, 7}},
        {{200, 150, 100}, {255, 255, 255, 1}, {190, 255, 255, 7}},
        {{200, 150, 100}, {10, 20, 30, 1}, {7, 20, 44, 7}},
        {{0, 0, 0}, {180, 90, 60, 1}, {180, 90, 60, 7}},
        // Pure red: a negative blue gain clamps to 0.
        {{255, 0, 0}, {180, 90, 60, 1}, {0, 90, 0, 7}},
    };
    Rig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source);
        auto src = Solid(2, 2, c.source);
        auto dst = Solid(2, 2, {0, 0, 0, 7});
        rig.Run(709, src.get(), dst.get(), c.colour);
        EXPECT_EQ(At(*dst, 1, 1), c.expected);
    }
}

TEST(Vignetting, ToneTableOutsideTheRimAndRampInside) {
    // 21 x 11: centre (10, 5); radius 50 gives rx 10, ry 5, Rv 11; softness 50
    // gives q = 22 rising ramp entries, ramp[4] = 46 at (0, 5).
    struct Case {
        const char* name;
        int level, radius, softness;
        Rgba centre, side, corner;
    };
    const Case cases[] = {
        {"level 0 changes nothing", 0, 50, 50, {200, 100, 50, 7}, {200, 100, 50, 7}, {200, 100, 50, 7}},
        {"darker by half", -50, 50, 50, {200, 100, 50, 7}, {118, 59, 29, 7}, {100, 50, 25, 7}},
        {"black outside the rim", -100, 50, 50, {200, 100, 50, 7}, {36, 18, 9, 7}, {0, 0, 0, 7}},
        {"no disc at radius 0", 50, 0, 50, {255, 150, 75, 7}, {255, 150, 75, 7}, {255, 150, 75, 7}},
        {"hard rim at softness 100", -50, 50, 100, {200, 100, 50, 7}, {200, 100, 50, 7}, {100, 50, 25, 7}},
    };
    Rig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = Solid(21, 11, {200, 100, 50, 255});
        auto dst = Solid(21, 11, {0, 0, 0, 7});
        rig.Run(710, src.get(), dst.get(), {c.level, c.radius, c.softness});
        EXPECT_EQ(At(*dst, 10, 5), c.centre);
        EXPECT_EQ(At(*dst, 0, 5), c.side);
        EXPECT_EQ(At(*dst, 0, 0), c.corner);
    }
}

}  // namespace
