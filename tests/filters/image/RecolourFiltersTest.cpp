#include <gtest/gtest.h>

#include <cstdlib>

#include "ColourFixtures.h"

using namespace colourtest;

namespace {

s_FiltriParam WithColour(Registry& reg, int id, int r, int g, int b) {
    s_FiltriParam p = reg.Defaults(id);
    p.colour[0] = s_FilterColour{static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r), 255};
    return p;
}

TEST(RecolourFilters, ChangeHueTakesTheColoursHueAndSaturation) {
    struct Case {
        const char* name;
        int r, g, b;
        Rgba expected;
    };
    const Case cases[] = {
        // Start colour grey: S 0, Lt 0.498: grey at half the lightness 0.49.
        {"mid grey", 127, 127, 127, {62, 62, 62, 4}},
        // Pure red: hue 0, saturation 1, lightness halved to 0.245.
        {"red", 255, 0, 0, {125, 0, 0, 4}},
    };
    Registry reg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = Solid(3, 2, {200, 100, 50, 77});
        auto dst = Solid(3, 2, {1, 2, 3, 4});
        reg.Apply(36, src.get(), dst.get(), WithColour(reg, 36, c.r, c.g, c.b));
        EXPECT_EQ(At(*dst, 2, 1), c.expected);
    }
    // The start colour of the control is mid grey.
    auto src = Solid(1, 1, {200, 100, 50, 77});
    CSurfaceData dst(1, 1, 4);
    reg.Run(36, src.get(), &dst);
    EXPECT_EQ(At(dst, 0, 0), (Rgba{62, 62, 62, 0}));
}

TEST(RecolourFilters, EyeColourRecoloursTheRectangleOnly) {
    Registry reg;
    auto src = Solid(4, 4, {255, 255, 255, 77});
    Put(*src, 2, 2, {0, 0, 0, 78});
    CSurfaceData dst(4, 4, 4);
    reg.Filters().SetRect(1, 1, 3, 3, 0, 0);
    reg.ApplyInRect(41, src.get(), &dst, reg.Defaults(41));  // blue
    // White: L = (1 + 0.5) / 2 = 0.75, a light blue; black: L = 0.25, a dark blue.
    EXPECT_EQ(At(dst, 1, 1), (Rgba{127, 127, 255, 77}));
    EXPECT_EQ(At(dst, 2, 2), (Rgba{0, 0, 127, 78}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool outside = x == 0 || x == 3 || y == 0 || y == 3;
            if (outside) {
                EXPECT_EQ(At(dst, x, y), At(*src, x, y));
            }
        }

    // A channel mask puts the named channel back from the source.
    s_FiltriParam p = reg.Defaults(41);
    p.channels = 1;
    CSurfaceData red(4, 4, 4);
    reg.ApplyInRect(41, src.get(), &red, p);
    EXPECT_EQ(At(red, 1, 1), (Rgba{255, 127, 255, 77}));
    EXPECT_EQ(At(red, 2, 2), (Rgba{0, 0, 127, 78}));
}

TEST(RecolourFilters, WhiteBalanceMakesTheBrightPixelsNeutral) {
    Registry reg;
    // A warm cast on the bright half, dark pixels that do not count.
    auto src = Solid(4, 2, {220, 200, 170, 77});
    for (int x = 0; x < 4; ++x) Put(*src, x, 1, {30, 10, 5, 77});
    auto dst = Solid(4, 2, {1, 2, 3, 4});
    reg.Run(37, src.get(), dst.get(), {150});
    const Rgba o = At(*dst, 0, 0);
    EXPECT_EQ(o.g, 200);
    EXPECT_LE(std::abs(o.r - 200), 1);
    EXPECT_LE(std::abs(o.b - 200), 1);
    EXPECT_EQ(o.a, 4);  // alpha keeps what the destination held

    // Already neutral: red and blue come back unchanged or one unit lower.
    auto grey = Solid(3, 3, {200, 200, 200, 77});
    CSurfaceData same(3, 3, 4);
    reg.Run(37, grey.get(), &same, {150});
    const Rgba g = At(same, 1, 1);
    EXPECT_EQ(g.g, 200);
    EXPECT_GE(g.r, 199);
    EXPECT_LE(g.r, 200);
    EXPECT_GE(g.b, 199);
    EXPECT_LE(g.b, 200);
}

// With no bright neutral pixel to measure the picture is left as it is,
// instead of a black layer.
TEST(RecolourFilters, WhiteBalanceWithNothingToMeasureCopiesTheSource) {
    Registry reg;
    auto src = Gradient(5, 3);
    CSurfaceData dst(5, 3, 4);
    reg.Run(37, src.get(), &dst, {255});
    EXPECT_TRUE(SamePixels(dst, *src));
}

}  // namespace
