// Distortion filters: the mappings checked at pixels worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "EffectFixtures.h"
#include "platform/Random.h"

using namespace effecttest;

namespace {

TEST(Wave, ColumnsSlideAlongTheSineAndLeaveOpaqueWhite) {
    Registry reg;
    auto src = Distinct(100, 20);
    auto dst = std::make_unique<CSurfaceData>(100, 20, 4);
    reg.Run(200, src.get(), dst.get());  // amplitude 12
    // Column 0: o = trunc(12 sin 0) - 6 = -6, up by 6 and six white rows at the bottom.
    for (int y = 0; y < 14; ++y) EXPECT_EQ(At(*dst, 0, y), At(*src, 0, y + 6)) << y;
    for (int y = 14; y < 20; ++y) EXPECT_EQ(At(*dst, 0, y), kOpaqueWhite) << y;
    // Column 90: 12 sin(90 x 3.141592 / 180) is just below 12, so o = 11 - 6 = 5: down by 5.
    for (int y = 0; y < 5; ++y) EXPECT_EQ(At(*dst, 90, y), kOpaqueWhite) << y;
    for (int y = 5; y < 20; ++y) EXPECT_EQ(At(*dst, 90, y), At(*src, 90, y - 5)) << y;

    // Outside a smaller rectangle the destination is white too, whatever the rows.
    auto part = std::make_unique<CSurfaceData>(100, 20, 4);
    reg.RunInRect(200, src.get(), part.get(), 10, 5, 20, 8);
    EXPECT_EQ(At(*part, 0, 0), kOpaqueWhite);
    EXPECT_EQ(At(*part, 50, 19), kOpaqueWhite);
    EXPECT_EQ(At(*part, 10, 0), At(*dst, 10, 0));  // a column of the rectangle, full height
    EXPECT_EQ(At(*part, 10, 19), At(*dst, 10, 19));
}

TEST(Bath, StripsComeFromTheirPartnerStrips) {
    Registry reg;
    auto src = Distinct(100, 3);
    auto dst = std::make_unique<CSurfaceData>(100, 3, 4);
    reg.Run(201, src.get(), dst.get());  // strips of 12
    for (int y = 0; y < 3; ++y)
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(At(*dst, i, y), At(*src, 48 + i, y)) << i;       // s = 0 + 0 - 48, taken as 48
            EXPECT_EQ(At(*dst, 12 + i, y), At(*src, 24 + i, y)) << i;  // s = 12 + 12 - 48 = -24
        }
    // A row narrower than five strips takes its strips from inside the row.
    auto narrow = Distinct(20, 2);
    auto out = std::make_unique<CSurfaceData>(20, 2, 4);
    reg.Run(201, narrow.get(), out.get());
    for (int x = 0; x < 20; ++x) EXPECT_EQ(At(*out, x, 0).a, 200) << x;
}

struct LensCase {
    int x, y;
    int fromX, fromY;  // -1: clear white; -2: the destination's left neighbour
};

// 32 x 32, detail 1: R = trunc(sqrt(16^2 + 16^2)) = 22, lens radius 11; centre (25, 16).
TEST(Lens, MapsInsideTheRadiusAndNeverSamplesTheLastColumn) {
    Registry reg;
    auto src = Distinct(32, 32);
    struct Filter {
        int id;
        std::initializer_list<LensCase> cases;
    };
    const Filter filters[] = {
        // Fish-eye, t = d^2 / 11: (17, 16) is 8 left of the centre, t = 5.8, sx = trunc(25 - 5.8) = 19.
        {202, {{17, 16, 19, 16}, {0, 0, 0, 0}, {25, 3, -2, 0}, {25, 16, -2, 0}}},
        // Caricature, t = sqrt(11 d): d = 3 gives sx = 30, d = 4 gives 31, the last column.
        {203, {{28, 16, 30, 16}, {29, 16, -1, 0}, {0, 0, 0, 0}, {25, 20, -2, 0}}},
    };
    for (const Filter& f : filters) {
        SCOPED_TRACE(f.id);
        auto dst = std::make_unique<CSurfaceData>(32, 32, 4);
        reg.Run(f.id, src.get(), dst.get(), {1, 800, 500});
        for (const LensCase& c : f.cases) {
            SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
            if (c.fromX == -1)
                EXPECT_EQ(At(*dst, c.x, c.y), kClearWhite);
            else if (c.fromX == -2)
                EXPECT_EQ(At(*dst, c.x, c.y), At(*dst, c.x - 1, c.y));
            else
                EXPECT_EQ(At(*dst, c.x, c.y), At(*src, c.fromX, c.fromY));
        }
    }
}

TEST(Swirl, ValueZeroTurnsAsValueTen) {
    Registry reg;
    auto src = Distinct(32, 32);
    auto zero = std::make_unique<CSurfaceData>(32, 32, 4);
    auto ten = std::make_unique<CSurfaceData>(32, 32, 4);
    reg.Run(206, src.get(), zero.get(), {0});
    reg.Run(206, src.get(), ten.get(), {10});
    EXPECT_TRUE(SamePixels(*zero, *ten));
    // (20, 16): d = 4, a = pi, r = 4 / 1.0 + pi, sx = trunc(16 - 7.14) = 8.
    EXPECT_EQ(At(*zero, 20, 16), At(*src, 8, 16));
}

TEST(Cylinder, ColumnsFollowTheArcSine) {
    Registry reg;
    auto src = Distinct(10, 3);
    auto dst = std::make_unique<CSurfaceData>(10, 3, 4);
    reg.Run(204, src.get(), dst.get(), {100});  // hw = 5, k = 10
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(At(*dst, 0, y), kClearWhite);          // 5 - asin(1) 10 < 0
        EXPECT_EQ(At(*dst, 3, y), At(*src, 1, y));       // 5 - asin(0.4) 10 = 0.885
        EXPECT_EQ(At(*dst, 5, y), At(*src, 5, y));       // the middle stays
    }
}

TEST(FractalTrace, OneStepKeepsTheMiddle) {
    Registry reg;
    auto src = Distinct(8, 8);
    auto dst = std::make_unique<CSurfaceData>(8, 8, 4);
    reg.Run(205, src.get(), dst.get(), {1});
    EXPECT_EQ(At(*dst, 4, 4), At(*src, 4, 4));
    // (0, 0): c = (-1, -1), z = (-1, 2), lands at (0, 12) and wraps to row 4.
    EXPECT_EQ(At(*dst, 0, 0), At(*src, 0, 4));
}

TEST(CircularWave, SmallDisplacementsNeverSampleTheLastRowOrColumn) {
    Registry reg;
    auto src = Distinct(20, 20);
    auto dst = std::make_unique<CSurfaceData>(20, 20, 4);
    reg.Run(208, src.get(), dst.get(), {1, 12, 500, 500});  // h = 14: m = trunc(d / 14)
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            if ((10 - x) * (10 - x) + (10 - y) * (10 - y) >= 196) continue;
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            if (x == 19 || y == 19)
                EXPECT_EQ(At(*dst, x, y), kClearWhite);
            else
                EXPECT_EQ(At(*dst, x, y), At(*src, x, y));
        }
}

// The ripple systems of the multiple ripple filter with the work surface copied
// whole after every column.
void MultiRippleReference(const CSurfaceData& src, CSurfaceData& dst, int a, int f, int n, uint32_t seed) {
    const int w = src.width, h = src.height;
    auto t = std::unique_ptr<CSurfaceData>(src.Clone());
    dst.CopyPixels(&src);
    platform::Srand(seed);
    for (int k = 0; k < n; ++k) {
        const int cx = 2 * (w / 2) - platform::Rand() % w;
        const int cy = 2 * (h / 2) - platform::Rand() % h;
        const int hh = static_cast<int>(static_cast<int>(std::sqrt(static_cast<double>(cx * cx + cy * cy))) * 0.5);
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) {
                const float d = static_cast<float>(std::sqrt(static_cast<double>((cx - x) * (cx - x) + (cy - y) * (cy - y))));
                const float m = hh ? static_cast<float>(static_cast<int>(static_cast<long double>(a) * d / hh)) : 0.0f;
                const double phi = static_cast<double>(static_cast<long double>(f) * d * 0.017453292519943295);
                const int sx = static_cast<int>(std::sin(phi) * static_cast<long double>(m) + x);
                const int sy = static_cast<int>(std::cos(phi) * static_cast<long double>(m) + y);
                if (sx < 0 || sy < 0 || sx >= w - 1 || sy >= h - 1) continue;
                for (int c = 0; c < 4; ++c)
                    dst.PixelPtr(x, y)[c] =
                        static_cast<uint8_t>((src.PixelPtr(sx, sy)[c] >> 1) + (t->PixelPtr(sx, sy)[c] >> 1));
            }
            t->CopyPixels(&dst);
        }
    }
}

TEST(MultiCircularWave, BlendsWithTheImageSoFarAsAWholeCopyWould) {
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock guard(&clock);
    Registry reg;
    auto src = Distinct(23, 17);
    auto dst = std::make_unique<CSurfaceData>(23, 17, 4);
    auto again = std::make_unique<CSurfaceData>(23, 17, 4);
    auto expected = std::make_unique<CSurfaceData>(23, 17, 4);
    reg.Run(209, src.get(), dst.get(), {9, 7, 4});
    reg.Run(209, src.get(), again.get(), {9, 7, 4});
    MultiRippleReference(*src, *expected, 9, 7, 4, static_cast<uint32_t>(clock.seconds));
    EXPECT_TRUE(SamePixels(*dst, *expected));
    EXPECT_TRUE(SamePixels(*dst, *again));
    EXPECT_FALSE(SamePixels(*dst, *src));
}

TEST(RainDrop, StopsAfterTenThousandFailedTries) {
    platform::fakes::FixedClock clock;
    clock.tick = 4242;
    platform::fakes::ScopedClock guard(&clock);
    Registry reg;
    // On one pixel the first drop covers the image and every later try fails.
    auto src = Solid(1, 1, {10, 20, 30, 40});
    auto dst = std::make_unique<CSurfaceData>(1, 1, 4);
    reg.Run(210, src.get(), dst.get(), {100, 250, 50});
    // Draws: the first drop's size and try, then the second's size and 10,000 tries.
    const int next = platform::Rand();
    platform::Srand(clock.tick);
    for (int i = 0; i < 1 + 2 + 1 + 2 * 10000; ++i) platform::Rand();
    EXPECT_EQ(platform::Rand(), next);
    EXPECT_EQ(dst->aborted, 0);
}

TEST(RainDrop, OutsideTheDropTheSourceStaysWithAlphaZero) {
    platform::fakes::FixedClock clock;
    clock.tick = 99;
    platform::fakes::ScopedClock guard(&clock);
    Registry reg;
    auto src = Distinct(80, 60);
    auto dst = std::make_unique<CSurfaceData>(80, 60, 4);
    reg.Run(210, src.get(), dst.get(), {30, 0, 50});  // one drop
    platform::Srand(clock.tick);
    const int size = static_cast<int>(platform::Rand() * static_cast<long double>(25) * (1.0L / 32767) + 5);
    const int x = static_cast<int>(platform::Rand() * (79 * (1.0L / 32767)));
    const int y = static_cast<int>(platform::Rand() * (59 * (1.0L / 32767)));
    const int reach = size / 2 + size / 10 + 2;  // the rim reaches 1.1 r
    int changed = 0;
    for (int py = 0; py < 60; ++py)
        for (int px = 0; px < 80; ++px) {
            Rgba want = At(*src, px, py);
            want.a = 0;
            if (std::abs(px - x) > reach || std::abs(py - y) > reach)
                EXPECT_EQ(At(*dst, px, py), want) << px << ", " << py;
            else if (!(At(*dst, px, py) == want))
                ++changed;
        }
    EXPECT_GT(changed, 0);
}

}  // namespace
