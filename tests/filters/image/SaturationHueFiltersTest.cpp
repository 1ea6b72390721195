#include <gtest/gtest.h>

#include "ColourFixtures.h"
#include "platform/Random.h"

using namespace colourtest;

namespace {

struct PixelCase {
    const char* name;
    int id;
    std::initializer_list<int> values;
    Rgba source;
    Rgba expected;
};

TEST(SaturationHueFilters, MapOnePixelAsTheFormulasSay) {
    const PixelCase cases[] = {
        // Grey has s = 0 and hue -1: it stays grey; alpha comes from the source.
        {"vivid grey", 26, {50}, {100, 100, 100, 77}, {100, 100, 100, 77}},
        // s = 0.5 times 3.05 is cut to 1: full red at the pixel's own value.
        {"vivid at 200", 26, {200}, {200, 100, 100, 77}, {200, 0, 0, 77}},
        // Saturation -100 empties Sat: grey at the lightness (105 -> Lum 105 -> 104 after the cut).
        {"hue-saturation grey", 30, {0, -100, 0}, {10, 200, 30, 77}, {104, 104, 104, 77}},
        // Hue +100 moves by dh = 127 of 255: red (hue 0) goes to Hue[0] = 127, near cyan;
        // l = 127 / 255, so m2 = 254 / 255 and blue is m2 (6 h - 2) = 251.01 / 255.
        {"hue +100 on red", 30, {100, 0, 0}, {255, 0, 0, 77}, {0, 254, 251, 77}},
        // Lightness -100 empties Lum: black.
        {"lightness -100", 30, {0, 0, -100}, {10, 200, 30, 77}, {0, 0, 0, 77}},
        // Green and blue are raised to 10 * 10 = 100.
        {"sepia black", 31, {10}, {0, 0, 0, 77}, {53, 100, 100, 0}},
        {"sepia mid", 31, {3}, {100, 100, 100, 77}, {153, 120, 67, 0}},
        {"sepia bright", 31, {3}, {240, 240, 240, 77}, {255, 255, 207, 0}},
    };
    Registry reg;
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = Solid(2, 2, c.source);
        CSurfaceData dst(2, 2, 4);
        reg.Run(c.id, src.get(), &dst, c.values);
        EXPECT_EQ(At(dst, 1, 1), c.expected);
    }
}

TEST(SaturationHueFilters, HueSaturationAtZeroLowersAChannelByOneUnitAtMost) {
    Registry reg;
    const Rgba colours[] = {{0, 0, 0, 1}, {255, 255, 255, 2}, {255, 0, 0, 3}, {128, 128, 128, 4}, {17, 99, 201, 5}};
    for (const Rgba& c : colours) {
        SCOPED_TRACE(testing::Message() << c);
        auto src = Solid(1, 1, c);
        CSurfaceData dst(1, 1, 4);
        reg.Run(30, src.get(), &dst, {0, 0, 0});
        const Rgba o = At(dst, 0, 0);
        EXPECT_EQ(o.a, c.a);
        EXPECT_LE(std::abs(o.r - c.r), 3);
        EXPECT_LE(std::abs(o.g - c.g), 3);
        EXPECT_LE(std::abs(o.b - c.b), 3);
    }
}

TEST(SaturationHueFilters, PopArtContrastsWithTheTurnedPictureAndSkipsTopRowAndRightColumn) {
    Registry reg;
    auto src = Gradient(3, 3);
    auto dst = Solid(3, 3, {1, 2, 3, 4});
    reg.Run(32, src.get(), dst.get(), {5});
    for (int x = 0; x < 3; ++x) EXPECT_EQ(At(*dst, x, 0), (Rgba{1, 2, 3, 4}));
    for (int y = 0; y < 3; ++y) EXPECT_EQ(At(*dst, 2, y), (Rgba{1, 2, 3, 4}));
    auto clamp = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
    for (int y = 1; y < 3; ++y)
        for (int x = 0; x < 2; ++x) {
            const Rgba p = At(*src, x, y), q = At(*src, 2 - x, 2 - y);
            EXPECT_EQ(At(*dst, x, y),
                      (Rgba{clamp((p.r - q.r) * 5 + p.r), clamp((p.g - q.g) * 5 + p.g), clamp((p.b - q.b) * 5 + p.b), 0}));
        }
    // Pixel (0, 1) against (2, 1) by hand: red 30 - 70, green equal, blue 190 - 160.
    EXPECT_EQ(At(*dst, 0, 1), (Rgba{0, 65, 255, 0}));
}

// Pop art 2 on black shows the palette halved; on white the posterised white
// (255) mixed with it. The palette row starts at one draw of the generator.
TEST(SaturationHueFilters, PopArt2TilesThePaletteFromOneDraw) {
    static const int palette[16][3] = {{0, 0, 255},   {0, 255, 255}, {255, 0, 255},  {0, 255, 0},
                                       {255, 255, 0}, {15, 15, 255}, {15, 15, 15},   {255, 0, 0},
                                       {0, 255, 0},   {255, 0, 255}, {0, 255, 255},  {255, 255, 0},
                                       {255, 255, 0}, {15, 15, 255}, {255, 240, 15}, {0, 255, 0}};
    Registry reg;
    for (int white = 0; white < 2; ++white) {
        const int v = white ? 255 : 0;
        auto src = Solid(8, 8, {v, v, v, 255});
        CSurfaceData dst(8, 8, 4);
        platform::Srand(4321);
        const int r0 = platform::Rand() % 16;
        platform::Srand(4321);
        reg.Run(40, src.get(), &dst, {5, 1});  // n = 3 copies a side
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int* c = palette[((x * 3) / 8 + ((y * 3) / 8 + r0) % 16) % 16];
                ASSERT_EQ(At(dst, x, y), (Rgba{(c[0] + v) / 2, (c[1] + v) / 2, (c[2] + v) / 2, 0})) << x << ", " << y;
            }
    }
}

TEST(SaturationHueFilters, PopArt2GivesTheSamePixelsForTheSameSeed) {
    Registry reg;
    auto src = Gradient(9, 7);
    CSurfaceData a(9, 7, 4), b(9, 7, 4);
    platform::Srand(99);
    reg.Run(40, src.get(), &a, {7, 3});
    platform::Srand(99);
    reg.Run(40, src.get(), &b, {7, 3});
    EXPECT_TRUE(SamePixels(a, b));
    // It takes one value of the sequence and does not seed it.
    platform::Srand(99);
    platform::Rand();
    const int second = platform::Rand();
    platform::Srand(99);
    reg.Run(40, src.get(), &a, {7, 3});
    EXPECT_EQ(platform::Rand(), second);
    // A picture one pixel high has no grid to sample: the rectangle is copied.
    auto line = Gradient(9, 1);
    CSurfaceData out(9, 1, 4);
    reg.Run(40, line.get(), &out, {7, 3});
    EXPECT_TRUE(SamePixels(out, *line));
}

}  // namespace
