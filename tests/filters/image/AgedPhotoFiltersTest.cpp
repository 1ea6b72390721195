#include <gtest/gtest.h>

#include <cmath>

#include "PhotoFixtures.h"
#include "platform/Random.h"

using namespace phototest;

namespace {

// 700 on a single row: the streaks never reach it, so it is the sepia tone alone.
std::unique_ptr<CSurfaceData> SepiaRows(Rig& rig, CSurfaceData* src, int tone) {
    auto out = std::make_unique<CSurfaceData>(src->width, src->height, 4);
    s_FiltriParam p = rig.Defaults(700);
    p.value[1] = tone;
    for (int y = 0; y < src->height; ++y) {
        rig.Filters().SetRect(0, y, src->width, y + 1, 0, 0);
        rig.ApplyInRect(700, src, out.get(), p);
    }
    return out;
}

TEST(OldPhotograph, SepiaToneWeightsRedMostAndZeroesAlpha) {
    struct Case {
        int tone;
        Rgba source, expected;
    };
    const Case cases[] = {
        {0, {255, 0, 0, 9}, {150, 149, 134, 0}},
        {0, {0, 255, 0, 9}, {76, 75, 68, 0}},
        {0, {0, 0, 255, 9}, {28, 27, 25, 0}},
        // 0.795 and 0.7155 of the grey at the strongest tone: 119.25 and 107.3;
        // the green comes back from the HSV plane one lower.
        {40, {255, 0, 0, 9}, {150, 118, 107, 0}},
        {0, {0, 0, 0, 9}, {0, 0, 0, 0}},
    };
    Rig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " tone " << c.tone);
        // 3 x 3 = 9 pixels is below 14: no streak is drawn.
        auto src = Solid(3, 3, c.source);
        CSurfaceData dst(3, 3, 4);
        rig.Run(700, src.get(), &dst, {10, c.tone});
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(At(dst, x, y), c.expected);
    }
}

TEST(OldPhotograph, StreaksFollowTheClockAndKeepOffTheLastTwoColumns) {
    Rig rig;
    auto src = Gradient(60, 40);
    const auto sepia = SepiaRows(rig, src.get(), 10);

    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock clockGuard(&clock);
    CSurfaceData first(60, 40, 4), again(60, 40, 4), other(60, 40, 4);
    rig.Run(700, src.get(), &first);
    rig.Run(700, src.get(), &again);
    clock.seconds += 1;
    rig.Run(700, src.get(), &other);
    EXPECT_TRUE(SamePixels(first, again));
    EXPECT_FALSE(SamePixels(first, other));

    // Columns 0, W - 2, W - 1 and rows 0, H - 1 keep the plain tone; row H - 2 and column 1 get streaks.
    int streakedRow = 0, streakedColumn = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool edge = x == 0 || x >= 58 || y == 0 || y == 39;
            const bool same = At(first, x, y) == At(*sepia, x, y);
            if (edge) {
                EXPECT_TRUE(same) << x << ", " << y;
            }
            if (!same && y == 38) ++streakedRow;
            if (!same && x == 1) ++streakedColumn;
        }
    EXPECT_GT(streakedRow, 0);
    EXPECT_GT(streakedColumn, 0);
}

TEST(DamagedPhotograph, ScratchesLightenTheSourceThenTheSmoothingRunsInPlace) {
    Rig rig({Inner::Nagao});
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock clockGuard(&clock);

    // Below 1000 pixels there are no scratches: a copy, then the smoothing.
    auto small = Gradient(30, 30);
    CSurfaceData copy(30, 30, 4);
    rig.Run(701, small.get(), &copy, {5});
    EXPECT_TRUE(SamePixels(copy, *small));
    ASSERT_EQ(rig.Calls().size(), 1u);
    EXPECT_EQ(rig.Calls()[0].src, &copy);
    EXPECT_EQ(rig.Calls()[0].dst, &copy);
    EXPECT_EQ(rig.Calls()[0].params.value[0], 5);
    EXPECT_EQ(rig.Calls()[0].rect.right, 30);

    // 3000 pixels: three scratches. A scratched byte is (v + 255 b) / 2 with b
    // between 0.616 and 1.016, never on the outermost ring; alpha stays.
    auto src = Grainy(60, 50);
    CSurfaceData a(60, 50, 4), b(60, 50, 4);
    rig.Run(701, src.get(), &a, {30});
    int scratched = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) {
            const Rgba s = At(*src, x, y), d = At(a, x, y);
            EXPECT_EQ(d.a, s.a);
            if (d == s) continue;
            ++scratched;
            EXPECT_TRUE(x > 0 && x < 59 && y > 0 && y < 49) << x << ", " << y;
            for (auto [v, out] : {std::pair{s.r, d.r}, std::pair{s.g, d.g}, std::pair{s.b, d.b}}) {
                EXPECT_GE(out, static_cast<int>((v + 255 * 0.616) / 2));
                EXPECT_LE(out, std::min(255, static_cast<int>((v + 255 * 1.017) / 2)));
            }
        }
    EXPECT_GT(scratched, 20);
    clock.seconds += 1;
    rig.Run(701, src.get(), &b, {30});
    EXPECT_FALSE(SamePixels(a, b));
}

TEST(BurntPhotograph, OneSpotDarkensItsDiscAndClearsAlphaOverItsSquare) {
    // 32 x 40 = 1280 pixels and density 1: one try. With seed 1 the centre is
    // (32 * 346 / 1000, 40 * 130 / 1000) = (11, 5); radius 4.
    Rig rig;
    auto src = Solid(32, 40, {200, 100, 50, 99});
    CSurfaceData dst(32, 40, 4);
    rig.Run(702, src.get(), &dst, {1, 4});
    const Rgba disc[4] = {{142, 67, 32, 0}, {167, 78, 38, 0}, {185, 87, 42, 0}, {197, 93, 45, 0}};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 32; ++x) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            const int dx = x - 11, dy = y - 5;
            const bool square = dx >= -4 && dx < 4 && dy >= -4 && dy < 4;
            const int d = static_cast<int>(std::sqrt(dx * dx + dy * dy));
            if (square && d < 4)
                EXPECT_EQ(At(dst, x, y), disc[d]);
            else if (square)
                EXPECT_EQ(At(dst, x, y), (Rgba{200, 100, 50, 0}));
            else
                EXPECT_EQ(At(dst, x, y), (Rgba{200, 100, 50, 99}));
        }
}

TEST(BurntPhotograph, SpotsRepeatAndStayOffTheRectangleRing) {
    Rig rig;
    auto src = Grainy(120, 90);
    for (int id : {702, 704}) {
        SCOPED_TRACE(id);
        CSurfaceData a(120, 90, 4), b(120, 90, 4);
        rig.Run(id, src.get(), &a, {20, 4});
        rig.Run(id, src.get(), &b, {20, 4});
        EXPECT_TRUE(SamePixels(a, b));
        int burnt = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x) {
                const bool ring = x == 0 || y == 0 || x == 119 || y == 89;
                if (ring) {
                    EXPECT_EQ(At(a, x, y), At(*src, x, y));
                }
                burnt += At(a, x, y).a == 0;
            }
        EXPECT_GT(burnt, 0);
    }
    // A rectangle at most 2 g + 1 wide gets no spot.
    auto narrow = Grainy(25, 400);
    CSurfaceData out(25, 400, 4);
    rig.Run(702, narrow.get(), &out, {20, 12});
    EXPECT_TRUE(SamePixels(out, *narrow));
}

TEST(BurntEdges, SpotsKeepToTheEdgeBands) {
    // 200 x 200, radius 4: bands of 20 inside the inner region 4 ... 196, so no
    // square reaches 4 + 20 + 4 - 1 ... 196 - 20 - 4 on both axes.
    Rig rig;
    auto src = Solid(200, 200, {90, 90, 90, 255});
    CSurfaceData dst(200, 200, 4);
    rig.Run(704, src.get(), &dst, {20, 4});
    int burnt = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool middle = x >= 27 && x < 173 && y >= 27 && y < 173;
            const bool changed = !(At(dst, x, y) == At(*src, x, y));
            if (middle) {
                EXPECT_FALSE(changed) << x << ", " << y;
            }
            burnt += changed;
        }
    EXPECT_GT(burnt, 1000);
}

}  // namespace
