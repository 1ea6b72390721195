#include <gtest/gtest.h>

#include "ColourFixtures.h"

using namespace colourtest;

namespace {

struct PixelCase {
    const char* name;
    int id;
    std::initializer_list<int> values;
    Rgba source;
    Rgba expected;
};

// One pixel through each mapping, values worked out from the filters' formulas.
TEST(ColourMappingFilters, MapOnePixelAsTheFormulasSay) {
    const PixelCase cases[] = {
        // k = 263; 65025 div 520 = 125, 263 * 125 = 32875 -> 32767 -> 255.
        {"night white", 10, {20}, {255, 255, 255, 200}, {255, 255, 255, 0}},
        // 1600 div 40 = 40 -> 10520 div 128; 400 div 60 = 6 -> 1578 div 128; 100 div 70 = 1 -> 263 div 128.
        {"night dark", 10, {20}, {40, 20, 10, 200}, {82, 12, 2, 0}},
        // f = 1.5: |120 f| = 180, |-180 f| and |-220 f| clamp to 255.
        {"ice colour", 12, {10}, {200, 50, 30, 200}, {180, 255, 255, 0}},
        {"ice grey", 12, {10}, {100, 100, 100, 200}, {150, 150, 150, 0}},
        // q = 125: t1 = 22500 div 125 = 180, t2 = 16900 div 125 = 135, t3 = 2025 div 125 = 16.
        {"water", 13, {15}, {0, 200, 50, 9}, {16, 135, 180, 0}},
        {"africa white at 1", 14, {1}, {255, 255, 255, 9}, {255, 255, 255, 0}},
        // q = 245: 10000 div 245, 5000 div 245, 20000 div 245.
        {"africa", 14, {25}, {100, 200, 50, 9}, {40, 20, 81, 0}},
        // Black reads G = B = 1: G' = B' = 50, R' = trunc(150 sin 45 + 50).
        {"strange black", 15, {50}, {0, 0, 0, 9}, {156, 50, 50, 0}},
        // (100 * 60 + 155 * 200) >> 8 = 144.
        {"red eye", 17, {100}, {200, 80, 60, 9}, {144, 80, 60, 0}},
        {"red eye at 0 darkens", 17, {0}, {255, 10, 10, 9}, {254, 10, 10, 0}},
        {"grey of white", 18, {128}, {255, 255, 255, 9}, {254, 254, 254, 0}},
        {"grey of black", 18, {128}, {0, 0, 0, 9}, {0, 0, 0, 0}},
        {"grey at 0 of mid grey", 18, {0}, {128, 128, 128, 9}, {0, 0, 0, 0}},
        {"negative", 19, {}, {10, 20, 30, 9}, {245, 235, 225, 0}},
        {"solarize at 255", 20, {255}, {255, 254, 0, 9}, {0, 254, 0, 0}},
        {"solarize at 1", 20, {1}, {1, 0, 255, 9}, {254, 0, 0, 0}},
    };
    Registry reg;
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = Solid(2, 2, c.source);
        CSurfaceData dst(2, 2, 4);
        reg.Run(c.id, src.get(), &dst, c.values);
        EXPECT_EQ(At(dst, 0, 0), c.expected);
        EXPECT_EQ(At(dst, 1, 1), c.expected);
    }
}

// The psychedelic filters grow with the position: pixel (2, 3) of a 4 x 4 picture.
TEST(ColourMappingFilters, PsychedelicFactorsFollowThePosition) {
    const PixelCase cases[] = {
        // k = 16: fy = 7.5, fx = 8, fxy = 6; s = 175.
        {"psychedelic", 11, {8}, {100, 50, 20, 9}, {255, 114, 13, 0}},
        // fy = 30 div 4 = 7, fx = 20 div 4 = 5, fxy = 50 div 8 = 6.
        {"psychedelic 2", 21, {10}, {100, 50, 20, 9}, {255, 71, 13, 0}},
        // fxy = 60 div 16 = 3; s = 185: 2500 * 3 * 0.31 / 185 = 12.6, 400 * 5 * 0.89 / 185 = 9.6.
        {"psychedelic 3", 22, {10}, {100, 50, 20, 9}, {255, 12, 9, 0}},
    };
    Registry reg;
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = Solid(4, 4, c.source);
        CSurfaceData dst(4, 4, 4);
        reg.Run(c.id, src.get(), &dst, c.values);
        EXPECT_EQ(At(dst, 2, 3), c.expected);
        EXPECT_EQ(At(dst, 0, 0), (Rgba{0, 0, 0, 0}));  // every factor is 0 at the corner
    }
}

TEST(ColourMappingFilters, DiffuseShiftsChannelsInsideAnUnchangedFrame) {
    Registry reg;
    auto src = Gradient(6, 6);
    CSurfaceData dst(6, 6, 4);
    reg.Run(16, src.get(), &dst, {2});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            if (x < 2 || x >= 4 || y < 2 || y >= 4) {
                EXPECT_EQ(At(dst, x, y), At(*src, x, y));  // alpha included
            } else {
                EXPECT_EQ(At(dst, x, y), (Rgba{At(*src, x, y).r, At(*src, x + 2, y).g, At(*src, x, y + 2).b, 0}));
            }
        }
    // A shift wider than the picture leaves an unchanged copy and stays inside it.
    CSurfaceData wide(6, 6, 4);
    reg.Run(16, src.get(), &wide, {20});
    EXPECT_TRUE(SamePixels(wide, *src));
}

TEST(ColourMappingFilters, PosterisingKeepsTheSourceColourWhenTheStepIsSmall) {
    struct Case {
        const char* name;
        int id, distance;
        Rgba source, expected;
    };
    const Case cases[] = {
        // Pastel grey: V 0.502 * 1.33 -> 170, 72.7 away from the source.
        {"pastel, far", 23, 30, {128, 128, 128, 200}, {170, 170, 170, 0}},
        {"pastel, near", 23, 100, {128, 128, 128, 200}, {128, 128, 128, 200}},
        // Marker dark grey: V raised to 0.333 -> 84, 58.9 away.
        {"marker, far", 24, 30, {50, 50, 50, 200}, {84, 84, 84, 0}},
        {"marker, near", 24, 60, {50, 50, 50, 200}, {50, 50, 50, 200}},
    };
    Registry reg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = Solid(5, 4, c.source);
        CSurfaceData dst(5, 4, 4);
        reg.Run(c.id, src.get(), &dst, {c.distance});
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) ASSERT_EQ(At(dst, x, y), c.expected) << x << ", " << y;
    }
}

// Two colour areas: the merge carries a colour along a row until one more than
// the distance away turns up, and a row starts from the first pixel of the row above.
TEST(ColourMappingFilters, PosterisingMergesNeighbouringColours) {
    Registry reg;
    auto src = Solid(4, 2, {0, 0, 0, 255});
    // Greys chosen so that the marker step leaves them (V >= 0.333): 100, 104, 180, 184.
    const int greys[2][4] = {{100, 104, 180, 184}, {104, 100, 184, 100}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) Put(*src, x, y, {greys[y][x], greys[y][x], greys[y][x], 255});
    CSurfaceData dst(4, 2, 4);
    reg.Run(24, src.get(), &dst, {10});
    auto grey = [&](int x, int y) { return At(dst, x, y).g; };
    // Row 0: 104 is 6.9 from 100 (kept 100); 180 is far (new colour); 184 near 180.
    EXPECT_EQ(grey(0, 0), 100);
    EXPECT_EQ(grey(1, 0), 100);
    EXPECT_EQ(grey(2, 0), 180);
    EXPECT_EQ(grey(3, 0), 180);
    // Row 1 starts from the first pixel of row 0 (100), closer than the carried 180.
    EXPECT_EQ(grey(0, 1), 100);
    EXPECT_EQ(grey(1, 1), 100);
    EXPECT_EQ(grey(2, 1), 184);
    EXPECT_EQ(grey(3, 1), 100);
}

}  // namespace
