/*
 * Checks the tone and level filters against exact pixel values worked out by hand. Each test
 * paints a very small source, runs a filter by its id through a registry and compares single
 * pixels of the destination. Values given to a run fill the parameter slots in order, and a run
 * without values uses the defaults. The registry is shared by the cases of a test, while the
 * surfaces are made anew for each case.
 */
#include <gtest/gtest.h>

#include "ColourFixtures.h"

using namespace colourtest;

namespace {

// One run and the pixel it must give. The channels field is a bit mask: 2 limits the filter to
// green, 4 to blue, and 15 is passed where all the colours change.
struct PixelCase {
    const char* name;
    int id;
    std::initializer_list<int> values;
    int channels;
    Rgba source;
    Rgba expected;
};

TEST(LevelsFilters, MapOnePixelAsTheFormulasSay) {
    // In the first row 250 + 10 = 260 is cut to 255, 10 - 20 = -10 is cut to 0, and 0 + 300 is cut
    // to 255. Alpha 77 comes through in each row, even with mask 15.
    const PixelCase cases[] = {
        {"offsets clamp", 25, {10, -20, 300}, 15, {250, 10, 0, 77}, {255, 0, 255, 77}},
        {"gamma 0 is the identity", 27, {0}, 15, {3, 128, 254, 77}, {3, 128, 254, 77}},
        // g = 6: T[1] = 255 (1/255)^(1/6) = 101.
        {"gamma 500", 27, {500}, 15, {1, 0, 255, 77}, {101, 0, 255, 77}},
        {"gamma on green only", 27, {500}, 2, {1, 1, 1, 77}, {1, 101, 1, 77}},
        // T1 is black, T2[0] = floor(-128 * 50 * 0.01 + 128.5) = 64.
        {"brightness -100, contrast -50", 28, {-100, -50}, 15, {200, 100, 50, 77}, {64, 64, 64, 77}},
        {"brightness -100, contrast 100 stays black", 28, {-100, 100}, 15, {200, 100, 50, 77}, {0, 0, 0, 77}},
        {"contrast -100 is mid grey", 28, {0, -100}, 15, {200, 100, 0, 77}, {128, 128, 128, 77}},
        // T1[100] = 150; red, blue and alpha copied.
        {"brightness on green only", 28, {50, 0}, 2, {100, 100, 100, 77}, {100, 150, 100, 77}},
        // Contrast 100 doubles the distance from 128.
        {"contrast 100", 28, {0, 100}, 15, {100, 200, 128, 77}, {72, 255, 128, 77}},
        {"scan clearing 0 copies", 43, {0}, 15, {1, 128, 254, 77}, {1, 128, 254, 77}},
        // 128 * 1.5 = 192, then (192 - 128) * 2 + 128 = 256 -> 255; black stays black.
        {"scan clearing 10", 43, {10}, 15, {0, 128, 0, 77}, {0, 255, 0, 77}},
        {"scan clearing on blue only", 43, {10}, 4, {128, 128, 128, 77}, {128, 128, 255, 77}},
    };
    Registry reg;
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = Solid(2, 2, c.source);
        CSurfaceData dst(2, 2, 4);
        reg.Run(c.id, src.get(), &dst, c.values, c.channels);
        // The source is uniform, so one pixel is enough. The last one is read because it is
        // reached only if the run covers both rows and both columns.
        EXPECT_EQ(At(dst, 1, 1), c.expected);
    }
}

TEST(LevelsFilters, GammaBelowMinus99UsesTheExponent100) {
    Registry reg;
    for (int value : {-99, -500}) {
        SCOPED_TRACE(value);
        auto src = Solid(4, 1, {0, 0, 0, 9});
        // Mostly near-white greys, because the exponent 100 crushes the others to 0: 255 x
        // (250/255)^100 is about 35.2 and 255 x (254/255)^100 about 172.1, while 128 vanishes.
        const int greys[4] = {128, 250, 254, 255};
        for (int x = 0; x < 4; ++x) Put(*src, x, 0, {greys[x], greys[x], greys[x], 9});
        CSurfaceData dst(4, 1, 4);
        reg.Run(27, src.get(), &dst, {value});
        const int expected[4] = {0, 35, 172, 255};
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(dst, x, 0), (Rgba{expected[x], expected[x], expected[x], 9}));
    }
}

TEST(LevelsFilters, AutoContrastStretchesByTheWholePictureRange) {
    Registry reg;
    auto src = Solid(4, 1, {0, 7, 0, 9});
    const int reds[4] = {50, 125, 200, 100};
    for (int x = 0; x < 4; ++x) Put(*src, x, 0, {reds[x], 7, 10 * x, 9});
    CSurfaceData dst(4, 1, 4);
    reg.Run(29, src.get(), &dst);
    // Red 50 ... 200 -> 0, 127, 255, 85; green is one value and stays; blue 0 ... 30.
    EXPECT_EQ(At(dst, 0, 0), (Rgba{0, 7, 0, 9}));
    // Fractions are dropped: (125 - 50) x 255 / 150 = 127.5 gives 127, and blue 10 of 30 gives 85.
    EXPECT_EQ(At(dst, 1, 0), (Rgba{127, 7, 85, 9}));
    EXPECT_EQ(At(dst, 2, 0), (Rgba{255, 7, 170, 9}));
    EXPECT_EQ(At(dst, 3, 0), (Rgba{85, 7, 255, 9}));

    // On a smaller rectangle the range is still the whole picture's.
    auto part = Solid(4, 1, {1, 2, 3, 4});
    // The rectangle holds only pixel 1. A range taken from it alone would have a single value per
    // channel and no stretch, so 127 and 85 show that the whole picture was measured.
    reg.Filters().SetRect(1, 0, 2, 1, 0, 0);
    reg.ApplyInRect(29, src.get(), part.get(), reg.Defaults(29));
    EXPECT_EQ(At(*part, 0, 0), (Rgba{1, 2, 3, 4}));
    EXPECT_EQ(At(*part, 1, 0), (Rgba{127, 7, 85, 9}));
    EXPECT_EQ(At(*part, 2, 0), (Rgba{1, 2, 3, 4}));
}

TEST(LevelsFilters, ToneMixesTowardTheToneColourAndKeepsTheDestinationAlpha) {
    struct Case {
        int level;
        Rgba expected;
    };
    // Tone colour (127, 60, 200) over white.
    const Case cases[] = {{0, {127, 60, 200, 4}}, {255, {255, 255, 255, 4}}, {128, {190, 157, 226, 4}}};
    Registry reg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        auto src = Solid(2, 2, {255, 255, 255, 255});
        // The destination's alpha 4 differs from the source's 255, so the expected 4 shows which
        // surface it came from.
        auto dst = Solid(2, 2, {1, 2, 3, 4});
        reg.Run(33, src.get(), dst.get(), {c.level, 127, 60, 200});
        EXPECT_EQ(At(*dst, 0, 1), c.expected);
    }
}

}  // namespace
