// Neon, noise, glitter, drop, glow, circle, bubble and super nova filters.
#include <gtest/gtest.h>

#include <cmath>

#include "EffectFixtures.h"
#include "imaging/core/PixelFormat.h"
#include "platform/Random.h"

using namespace effecttest;

namespace {

TEST(Neon, DifferencesToTheRightAndLowerNeighbours) {
    Registry reg;
    // A flat picture becomes black; the destination's alpha stays.
    auto flat = Solid(6, 5, {90, 120, 30, 255});
    auto dst = Solid(6, 5, {1, 2, 3, 77});
    // On a flat picture the differences are 0 whatever the offset and light. The marker alpha 77
    // shows that just the colour bytes are written.
    reg.Run(34, flat.get(), dst.get());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(At(*dst, x, y), (Rgba{0, 0, 0, 77}));

    // Columns step by 10 to the right: each channel sees one difference of 10.
    auto steps = std::make_unique<CSurfaceData>(8, 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) Put(*steps, x, y, {10 * x, 10 * x, 10 * x, 255});
    // The light is a left shift applied to the sum of squares before the root. Rows are equal, so
    // just the right-hand neighbour contributes: sqrt(100 << 0) = 10, and with light 5 sqrt(3200)
    // is cut to 56.
    const struct {
        int light;
        int expected;
    } cases[] = {{0, 10}, {5, 56}};  // sqrt(100 << 5) = 56.6
    for (const auto& c : cases) {
        SCOPED_TRACE(c.light);
        auto out = std::make_unique<CSurfaceData>(8, 4, 4);
        reg.Run(34, steps.get(), out.get(), {1, c.light});
        EXPECT_EQ(At(*out, 2, 1), (Rgba{c.expected, c.expected, c.expected, 0}));
        EXPECT_EQ(At(*out, 7, 3), (Rgba{0, 0, 0, 0}));  // the corner compares with itself
    }
    // An offset of 2 from pixel 5 reaches 7, the last of 8. From 6 it is shortened to 1, and from
    // 7 to 0, which makes the pixel its own neighbour.
    EXPECT_EQ(CFilter_Neon::FitOffset(5, 2, 8), 2);
    EXPECT_EQ(CFilter_Neon::FitOffset(6, 2, 8), 1);
    EXPECT_EQ(CFilter_Neon::FitOffset(7, 2, 8), 0);
    EXPECT_EQ(CFilter_Neon::FitOffset(3, -9, 8), -3);  // never before the first pixel
}

TEST(Noise, ZeroCopiesAndOneClockGivesOneNoise) {
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock guard(&clock);
    Registry reg;
    auto src = Distinct(40, 30);
    for (int id : {38, 39}) {
        SCOPED_TRACE(id);
        auto zero = Solid(40, 30, {0, 0, 0, 9});
        // Strength 0 leaves the source's colours as they are, while alpha 9 comes from the
        // destination and not from the source's 200.
        reg.Run(id, src.get(), zero.get(), {0});
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                Rgba want = At(*src, x, y);
                want.a = 9;
                ASSERT_EQ(At(*zero, x, y), want);
            }
        auto a = Solid(40, 30, {0, 0, 0, 9});
        auto b = Solid(40, 30, {0, 0, 0, 9});
        reg.Run(id, src.get(), a.get(), {255});
        reg.Run(id, src.get(), b.get(), {255});
        // Both runs start from the same clock reading, so an equal result shows that the generator
        // is seeded anew on each run.
        EXPECT_TRUE(SamePixels(*a, *b));
        int lowered = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const Rgba s = At(*src, x, y), o = At(*a, x, y);
                // Even at strength 255 a channel moves by at most 127 either way.
                EXPECT_LE(std::abs(o.b - s.b), 127);
                EXPECT_EQ(o.a, 9);
                lowered += o.b < s.b;
            }
        // Noise that could just brighten would fail here: more than 300 of the 1200 blue values
        // must fall, even though values near 0 are clamped.
        EXPECT_GT(lowered, 40 * 30 / 4);
    }
    // On a mid grey (no clamping) grey noise moves the three channels together,
    // colour noise each on its own.
    auto grey = Solid(10, 10, {128, 128, 128, 255});
    for (int id : {38, 39}) {
        auto out = std::make_unique<CSurfaceData>(10, 10, 4);
        reg.Run(id, grey.get(), out.get(), {200});
        int together = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const Rgba o = At(*out, x, y);
                together += o.r == o.g && o.g == o.b;
            }
        // Grey noise must keep all 100 pixels grey. For id 39 this comparison holds by itself, and
        // the bound below does the checking.
        EXPECT_EQ(together, id == 38 ? 100 : together);
        if (id == 39) {
            EXPECT_LT(together, 10);
        }
    }
}

TEST(Fog, ThickensTowardTheBottomAndRunsTheGlow) {
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock guard(&clock);
    Registry reg;
    auto src = Solid(20, 20, {100, 100, 100, 255});
    auto dst = std::make_unique<CSurfaceData>(20, 20, 4);
    CopyStandIn::runs = 0;
    reg.Run(35, src.get(), dst.get());  // half 5, full strength from row 10
    // Glow with the blur copying, brightness and contrast 0: screen of a grey with itself.
    auto screen = [](int v) {
        // Adding 128 and then t >> 8 divides by 255 with rounding, without a division. For 100:
        // 155 x 155 + 128 = 24153, which gives 94, so the screen is 255 - 94 = 161.
        const int t = (255 - v) * (255 - v) + 128;
        return 255 - (((t >> 8) + t) >> 8);
    };
    for (int x = 0; x < 20; ++x) EXPECT_EQ(At(*dst, x, 0).r, screen(100)) << x;  // row 0 copied
    for (int y = 10; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const int r = At(*dst, x, y).r;
            // At full strength the fog adds 5 to 9 to the grey 100, so after the glow red lies
            // between screen(105) = 167 and screen(109) = 171.
            EXPECT_GE(r, screen(105));
            EXPECT_LE(r, screen(109));
        }
    EXPECT_EQ(CopyStandIn::runs, 1);
    EXPECT_EQ(CopyStandIn::last.value[0], 5);  // the glow's radius 5
    // Thickness 0 or 1, and full strength from row 0, stay inside the rules.
    reg.Run(35, src.get(), dst.get(), {1, 1000});
    // Half of thickness 1 is 0 in whole numbers, so no fog is added and even the last row shows
    // the plain 100 after the glow, 161.
    for (int x = 0; x < 20; ++x) EXPECT_EQ(At(*dst, x, 19).r, screen(100));
}

// The triple of a grey through the HSV plane and back, scaled in value.
int GreyScaled(int grey, float w) {
    s_HSV hsv = CPixelFormatHSV::FromRGB(static_cast<uint8_t>(grey), static_cast<uint8_t>(grey), static_cast<uint8_t>(grey));
    // Scales just the value of the colour and holds it to 1, so a bright grey ends at white
    // instead of overflowing. Hue and saturation are kept, and a grey remains a grey.
    const float v = w * hsv.v;
    hsv.v = v >= 1.0f ? 1.0f : v;
    uint8_t bgr[3];
    CPixelFormatHSV::ToRGB(hsv, bgr);
    return bgr[2];
}

TEST(Glitter, OneSparkleShowsTheStarKernel) {
    Registry reg;
    // 25 x 40 = 1000 pixels and density 1: one sparkle, seeded with 1, size 2.
    auto src = Solid(25, 40, {100, 100, 100, 255});
    auto dst = Solid(25, 40, {0, 0, 0, 31});
    reg.Run(900, src.get(), dst.get(), {1, 2});
    // Replays the filter's own draws, which works as long as the seed and the order, x before y,
    // match it. A draw of 500 gives 25 x 500 / 1000 - 3 = 9 as the left edge of the star.
    platform::Srand(1);
    const int x = 25 * (platform::Rand() % 1000) / 1000 - 3;
    const int y = 40 * (platform::Rand() % 1000) / 1000 - 3;
    // Makes sure the whole 5 x 5 star lies inside the picture. It also keeps (0, 0) out of the
    // star, which the last check of this test needs.
    ASSERT_TRUE(0 < x && x < 25 - 5 && 0 < y && y < 40 - 5) << x << ", " << y;
    // Arms 1.05, 1.4, 1.75 toward the centre, diagonal neighbours 1.4, the rest 1.0.
    const float k[5][5] = {{1, 1, 1.05f, 1, 1},
                           {1, 1.4f, 1.4f, 1.4f, 1},
                           {1.05f, 1.4f, 1.75f, 1.4f, 1.05f},
                           {1, 1.4f, 1.4f, 1.4f, 1},
                           {1, 1, 1.05f, 1, 1}};
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) EXPECT_EQ(At(*dst, x + i, y + j).g, GreyScaled(100, k[j][i])) << i << ", " << j;
    EXPECT_EQ(At(*dst, 0, 0), (Rgba{100, 100, 100, 31}));  // untouched, alpha kept
}

TEST(Glitter, SmallImagesGetNoSparkleAndRunsRepeat) {
    for (int id : {900, 903, 904}) {
        SCOPED_TRACE(id);
        platform::fakes::FakeProgressView view;
        platform::fakes::ScopedProgressView viewGuard(&view);
        // Calls are counted from 1, so 0 never answers Esc and this pump is just a counter.
        EscAt pump(0);
        platform::fakes::ScopedPump pumpGuard(&pump);
        Registry reg;
        // 990 pixels make 0 whole thousands, so there is no sparkle even at a density of 50.
        // Multiplying by the density before dividing would give 49.
        auto small = Solid(30, 33, {10, 200, 90, 255});  // 990 pixels
        auto out = Solid(30, 33, {0, 0, 0, 5});
        reg.Run(id, small.get(), out.get());
        EXPECT_EQ(pump.calls(), 0);
        EXPECT_EQ(At(*out, 7, 7), (Rgba{10, 200, 90, 5}));

        auto src = Distinct(120, 90);
        auto a = std::make_unique<CSurfaceData>(120, 90, 4);
        auto b = std::make_unique<CSurfaceData>(120, 90, 4);
        reg.Run(id, src.get(), a.get());
        reg.Run(id, src.get(), b.get());
        // No fixed clock is installed here, so equal pictures must come from a repeatable seed and
        // not from the time.
        EXPECT_TRUE(SamePixels(*a, *b));
        int brighter = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x) brighter += At(*a, x, y).g > At(*src, x, y).g;
        EXPECT_GT(brighter, 0);
    }
}

TEST(Drop, DefaultsOnBlackGiveBlueSevenAtTheCentre) {
    Registry reg;
    auto black = Solid(100, 100, {0, 0, 0, 0});
    auto dst = std::make_unique<CSurfaceData>(100, 100, 4);
    auto again = std::make_unique<CSurfaceData>(100, 100, 4);
    reg.Run(901, black.get(), dst.get());
    reg.Run(901, black.get(), again.get());
    EXPECT_TRUE(SamePixels(*dst, *again));
    // The first drop drawn: seed 1, 20 drops of radius 8.
    platform::Srand(1);
    int x = -1, y = -1;
    // Repeats the filter's draws until a centre has its whole square inside the picture. Rejected
    // centres use up two draws as well, so both are taken before the test, x first.
    for (int j = 0; j < 20 && x < 0; ++j) {
        const int px = 100 * (platform::Rand() % 1000) / 1000, py = 100 * (platform::Rand() % 1000) / 1000;
        if (8 < px && px < 92 && 8 < py && py < 92) x = px, y = py;
    }
    // Stops the test if none of the 20 centres fitted; x would still be -1 and the reads below
    // would leave the surface.
    ASSERT_GE(x, 0);
    EXPECT_EQ(At(*dst, x, y), (Rgba{0, 0, 7, 255}));
    EXPECT_EQ(At(*dst, x - 8, y - 8).a, 255);  // the square's corner: opaque, colour kept
    EXPECT_EQ(At(*dst, x - 8, y - 8).b, 0);
}

TEST(Glow, ScreensTheAdjustedCopyOverTheSource) {
    Registry reg;
    auto src = std::make_unique<CSurfaceData>(4, 1, 4);
    Put(*src, 0, 0, {255, 255, 255, 255});
    Put(*src, 1, 0, {0, 0, 0, 255});
    Put(*src, 2, 0, {100, 50, 200, 255});
    Put(*src, 3, 0, {128, 128, 128, 255});
    auto dst = std::make_unique<CSurfaceData>(4, 1, 4);
    CopyStandIn::runs = 0;
    reg.Run(902, src.get(), dst.get(), {50, 0, 7});
    EXPECT_EQ(CopyStandIn::runs, 1);
    // The glow's third value arrives as the first value of the blur.
    EXPECT_EQ(CopyStandIn::last.value[0], 7);
    EXPECT_EQ(At(*dst, 0, 0), kOpaqueWhite);
    // Brightness scales and doesn't add: it takes 100 to 150 but leaves 0 at 0, and the screen of
    // 0 with 0 is 0.
    EXPECT_EQ(At(*dst, 1, 0), (Rgba{0, 0, 0, 255}));
    // Brightness 50: 100 -> 150; t = 155 x 105 + 128, 255 - ((t >> 8) + t) >> 8 = 191.
    EXPECT_EQ(At(*dst, 2, 0).r, 191);
}

TEST(Circles, NoCircleOnASmallImageStillComposites) {
    Registry reg;
    auto src = Distinct(50, 40);  // 2000 x 10 x 0.0001 = 2: no circle at density 1
    auto dst = std::make_unique<CSurfaceData>(50, 40, 4);
    reg.Run(905, src.get(), dst.get(), {4});
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) {
            Rgba want = At(*src, x, y);
            // The source has alpha 200, so the 255 shows that the compositing step ran although it
            // had no circle to add.
            want.a = 255;
            ASSERT_EQ(At(*dst, x, y), want);
        }
}

TEST(Circles, BlendOperations) {
    EXPECT_EQ(OverlayByte(0, 200), 0);
    EXPECT_EQ(OverlayByte(100, 128), 100);
    EXPECT_EQ(OverlayByte(255, 3), 255);
    // 55 x 191 = 10505, shifted right by 7 is 82, so the result is 173.
    EXPECT_EQ(OverlayByte(200, 64), 255 - ((55 * 191) >> 7));
    // Neither formula below could give 255 here: one would yield 128 and the other would divide by
    // 0, so this pair needs an answer of its own.
    EXPECT_EQ(DodgeByte(255, 0), 255);
    // 12800 / 155 is cut to 82. The next two pairs use the inverted form and give 255 - 70 = 185
    // and 255 - 125 = 130.
    EXPECT_EQ(DodgeByte(100, 100), 100 * 128 / 155);
    EXPECT_EQ(DodgeByte(200, 100), 255 - 55 * 128 / 100);
    EXPECT_EQ(DodgeByte(10, 250), 255 - 245 * 128 / 250);
    auto s = Solid(5, 5, {100, 100, 100, 0});
    CFilter_CerchiColorati::DrawCircle(s.get(), 2, 2, 1, {0, 0, 0, 255}, 1.0f);
    EXPECT_EQ(At(*s, 0, 0), (Rgba{100, 100, 100, 0}));  // outside the disc
    EXPECT_EQ(At(*s, 2, 2).a, 255);
    // A radius of 50 would cover the whole surface, so the unchanged corner shows that the centre
    // alone decides whether the circle is dropped.
    CFilter_CerchiColorati::DrawCircle(s.get(), -1, 2, 50, {0, 0, 0, 255}, 1.0f);  // centre outside: nothing
    EXPECT_EQ(At(*s, 0, 0), (Rgba{100, 100, 100, 0}));
}

TEST(Bubbles, StopAtTheTenThousandthCandidateAndKeepTheSourceOutside) {
    platform::fakes::FixedClock clock;
    clock.tick = 777;
    platform::fakes::ScopedClock guard(&clock);
    Registry reg;
    auto one = Solid(1, 1, {1, 2, 3, 4});
    auto out = std::make_unique<CSurfaceData>(1, 1, 4);
    reg.Run(906, one.get(), out.get(), {100, 5, 50});
    // The next draw after the run tells how many draws the filter made. It must be taken before
    // the reseeding below.
    const int next = platform::Rand();
    platform::Srand(clock.tick);
    // 20004 draws: a diameter and a position for the first bubble, then a diameter and ten
    // thousand rejected positions for the second, which finds no room on a single pixel.
    for (int i = 0; i < 1 + 2 + 1 + 2 * 10000; ++i) platform::Rand();
    EXPECT_EQ(platform::Rand(), next);
    // Giving up on a place for a bubble is a normal end and must not look like a cancelled run.
    EXPECT_EQ(out->aborted, 0);

    auto src = Distinct(90, 70);
    auto dst = std::make_unique<CSurfaceData>(90, 70, 4);
    reg.Run(906, src.get(), dst.get(), {20, 0, 50});  // one bubble
    platform::Srand(clock.tick);
    // The draws must follow the filter's order: diameter, x, y. A draw from 0 to 32767 is scaled
    // to a diameter of 5 to 20, and the position to 0 to 89 and 0 to 69, the last column and row.
    const int d = static_cast<int>(platform::Rand() * (15 * (1.0L / 32767)) + 5);
    const int x = static_cast<int>(89 * (1.0L / 32767) * platform::Rand());
    const int y = static_cast<int>(69 * (1.0L / 32767) * platform::Rand());
    // How far the bubble may reach from its centre, with a margin of 2. For a diameter of 20 this
    // is 10 + 2 + 0 + 2 = 14 pixels.
    const int reach = d / 2 + d / 10 + d / 25 + 2;
    for (int py = 0; py < 70; ++py)
        for (int px = 0; px < 90; ++px) {
            if (std::abs(px - x) <= reach && std::abs(py - y) <= reach) continue;
            Rgba want = At(*src, px, py);
            want.a = 0;
            ASSERT_EQ(At(*dst, px, py), want) << px << ", " << py;
        }
}

TEST(SuperNova, CentreAndRadiusFollowTheSliders) {
    platform::fakes::FixedClock clock;
    platform::fakes::ScopedClock guard(&clock);
    Registry reg;
    auto src = Solid(1000, 1000, {128, 128, 128, 200});
    auto dst = std::make_unique<CSurfaceData>(1000, 1000, 4);
    reg.Run(908, src.get(), dst.get());
    // Spoke 0 alone on the centre's row: its length and colour from the generator.
    platform::Srand(static_cast<uint32_t>(clock.seconds));
    // The length has to be drawn before the hue, since both take their numbers from the same
    // sequence.
    const double length = CFilter_SuperNova::RandomSpokeLength();
    const s_HSV base = CPixelFormatHSV::FromRGB(230, 100, 200);
    double hue = base.h + (platform::Rand() * (1.0L / 32767) - 0.5L) * (32 * (1.0L / 90));
    // The base hue is about 0.87 and the shift at most 16 / 90, about 0.18, so just the upper end
    // can be passed.
    if (hue >= 1) hue -= 1;
    uint8_t col[3];
    CPixelFormatHSV::ToRGB(s_HSV{static_cast<float>(hue), base.s, base.v}, col);
    auto expected = [&](int dx, int c) {
        // Half the diagonal of the picture is 707 in whole numbers, and 10 per cent of it is 70,
        // so l is the distance in units of the radius.
        const double l = std::abs(dx / 70.0);  // rho = 707 x 10 div 100
        const double gl = (1 / (l + 0.001)) * 0.9, gc = std::min(gl, 1.0);
        const double ww = std::min(length * length * gl, 1.0);
        // Near the centre the spoke's colour is amplified; farther out it is blended with the
        // source's 128. The change comes where l + 0.001 reaches 0.9, just short of 63 pixels, so
        // 35 and 63 test either side of it.
        const int p1 = gl > 1 ? std::min(static_cast<int>(col[c] * gl), 255)
                              : static_cast<int>(128 * (1 - gc) + col[c] * gc);
        return std::min(static_cast<int>(ww * 255 + p1), 255);
    };
    EXPECT_EQ(At(*dst, 500, 500), (Rgba{255, 255, 255, 200}));
    // Covers both sides of the centre, exactly one radius, and the last column, 500 + 499 = 999.
    for (int dx : {-140, -70, 35, 63, 70, 200, 499}) {
        SCOPED_TRACE(dx);
        const Rgba p = At(*dst, 500 + dx, 500);
        EXPECT_EQ(p.r, expected(dx, 2));
        EXPECT_EQ(p.g, expected(dx, 1));
        EXPECT_EQ(p.b, expected(dx, 0));
        EXPECT_EQ(p.a, 200);
    }
    // (0, 0) lies outside this rectangle and is not used as scratch space.
    auto part = Solid(1000, 1000, {1, 2, 3, 4});
    reg.RunInRect(908, src.get(), part.get(), 400, 400, 600, 600);
    EXPECT_EQ(At(*part, 0, 0), (Rgba{1, 2, 3, 4}));
}

}  // namespace
