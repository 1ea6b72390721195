#include <gtest/gtest.h>

#include <map>

#include "PhotoFixtures.h"

using namespace phototest;

namespace {

// A stand-in blur whose result is a grey chosen by the radius it is handed.
Body GreyByRadius(std::map<int, int> greys) {
    // The map is captured by value because the returned body is called after this function has
    // ended. A radius that is not in the map gives 77, so a wrong radius also shows up as a wrong
    // pixel.
    return [greys](CSurfaceData&, CSurfaceData& d, const s_FiltriParam& p, const FilterRect& r) {
        const auto it = greys.find(p.value[0]);
        const int g = it == greys.end() ? 77 : it->second;
        FillWith({g, g, g, 33})(d, d, p, r);
    };
}

TEST(SkinSmoothing, EdgesTakeTheBlurAndTheRestTheHalfAndHalfMix) {
    Rig rig({Inner::Edges, Inner::Gaussian});
    // Columns of the edge map: opaque black (no edge), a strong edge (46 > 2 x 5)
    // and a weak one (blue 10 <= 2 x 5).
    rig.Do(Inner::Edges, [](CSurfaceData&, CSurfaceData& e, const s_FiltriParam&, const FilterRect&) {
        // The weak edge keeps red and green at 46, so it fails as an edge only if blue is the
        // channel compared. Its blue of 10 sits exactly on the limit, which must be exceeded, not
        // just met.
        for (int y = 0; y < 2; ++y) {
            Put(e, 0, y, {0, 0, 0, 255});
            Put(e, 1, y, {46, 46, 46, 255});
            Put(e, 2, y, {46, 46, 10, 255});
        }
    });
    rig.Do(Inner::Gaussian, FillWith({100, 60, 20, 40}));
    auto src = Solid(3, 2, {201, 101, 51, 255});
    CSurfaceData dst(3, 2, 4);
    rig.Run(750, src.get(), &dst, {9, 5, 40});
    // Traced: 100 + 50, 50 + 30, 25 + 10 and 127 + 20.
    const Rgba mix{150, 80, 35, 147};  // (s >> 1) + (b >> 1) on all four bytes
    EXPECT_EQ(At(dst, 0, 1), mix);
    EXPECT_EQ(At(dst, 1, 1), (Rgba{100, 60, 20, 40}));
    EXPECT_EQ(At(dst, 2, 1), mix);

    // The edge map is made before the blur, and the value 40 goes to both.
    ASSERT_EQ(rig.Calls().size(), 2u);
    EXPECT_EQ(rig.Calls()[0].which, Inner::Edges);
    EXPECT_EQ(rig.Calls()[0].params.value[0], 9);  // the threshold is this filter's level
    EXPECT_EQ(rig.Calls()[0].params.value[1], 1);  // direction output
    EXPECT_EQ(rig.Calls()[0].params.value[2], 40);
    EXPECT_EQ(rig.Calls()[1].params.value[0], 40);
    EXPECT_EQ(rig.Calls()[1].params.value[1], 0);
    // Both stages read the untouched source and write to surfaces other than the destination, so
    // neither result overwrites what the other or the final mix needs.
    for (const InnerCall& c : rig.Calls()) {
        EXPECT_EQ(c.src, src.get());
        EXPECT_NE(c.dst, &dst);
    }
}

TEST(SkinSmoothing, TwoBlursSplitTheRadiusByTheLevel) {
    struct Case {
        int level, radius, first, second;
    };
    // a = trunc(radius x (level x 0.01)), b = radius - a; the blurs get 2a and 2b.
    // 60 x 0.01 in extended precision is just below 0.6, so 250 x it truncates to 149.
    const Case cases[] = {{60, 250, 298, 202}, {100, 250, 500, 0}, {1, 50, 0, 100}, {50, 11, 10, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " % of " << c.radius);
        Rig rig({Inner::Gaussian});
        // The two radii of a case must differ: a map keeps one entry per key, and equal radii
        // would give both blurs the same grey. Distinct greys also reveal blurs mixed with swapped
        // weights.
        rig.Do(Inner::Gaussian, GreyByRadius({{c.first, 10}, {c.second, 200}}));
        auto src = Solid(2, 2, {100, 50, 0, 9});
        auto dst = Solid(2, 2, {0, 0, 0, 5});
        rig.Run(751, src.get(), dst.get(), {c.level, c.radius});
        ASSERT_EQ(rig.Calls().size(), 2u);
        EXPECT_EQ(rig.Calls()[0].params.value[0], c.first);
        EXPECT_EQ(rig.Calls()[1].params.value[0], c.second);
        // (2 s + q + 2 p) / 5 with p = 10 (first blur), q = 200 (second); alpha kept.
        const int p = 10;
        // For red this is (200 + 200 + 20) / 5 = 84; with the weights of the blurs swapped it
        // would be 122. The alpha of 5 is the destination's, not the source's 9 or the blur's 33.
        EXPECT_EQ(At(*dst, 1, 1),
                  (Rgba{(200 + 200 + 2 * p) / 5, (100 + 200 + 2 * p) / 5, (0 + 200 + 2 * p) / 5, 5}));
    }
}

TEST(WrinkleSoftening, NoisyReliefOverlaysTheBlur) {
    struct Case {
        int relief, blur, expected;
    };
    // a >= 128: 255 - ((255 - a)(255 - b) >> 7); a < 128: a b >> 7.
    const Case cases[] = {{128, 0, 2}, {128, 255, 255}, {64, 200, 100}, {200, 100, 189}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "relief " << c.relief << ", blur " << c.blur);
        Rig rig({Inner::Gaussian, Inner::Emboss});
        platform::fakes::FixedClock clock;
        platform::fakes::ScopedClock clockGuard(&clock);
        rig.Do(Inner::Emboss, FillWith({90, 90, 90, 200}));
        int lowest = 255, highest = 0;
        rig.Do(Inner::Gaussian, [&](CSurfaceData& s, CSurfaceData& d, const s_FiltriParam& p, const FilterRect& r) {
            if (p.value[0] == 60) {  // the second blur, of the noisy relief
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x) {
                        const Rgba v = At(s, x, y);
                        // One noise value is added to all three channels, so the relief stays
                        // grey, and alpha is left as the emboss wrote it.
                        EXPECT_TRUE(v.r == v.g && v.g == v.b);
                        EXPECT_EQ(v.a, 200);
                        lowest = std::min(lowest, v.r);
                        highest = std::max(highest, v.r);
                    }
                // Replacing the blurred noise with a fixed grey makes the overlay's a exact,
                // whatever the noise was.
                FillWith({c.relief, c.relief, c.relief, 1})(s, d, p, r);
            } else {
                FillWith({c.blur, c.blur, c.blur, 1})(s, d, p, r);
            }
        });
        auto src = Grainy(20, 20);
        CSurfaceData dst(20, 20, 4);
        rig.Run(752, src.get(), &dst, {50, 300, 60});
        ASSERT_EQ(rig.Calls().size(), 3u);
        EXPECT_EQ(rig.Calls()[0].params.value[0], 300);
        EXPECT_EQ(rig.Calls()[1].which, Inner::Emboss);
        EXPECT_EQ(rig.Calls()[1].params.value[0], 50);
        // Noise of -10 ... +9 around the relief's 90.
        EXPECT_GE(lowest, 80);
        EXPECT_LE(highest, 99);
        // A relief with no noise at all would pass the two range checks; this one needs at least
        // two different values.
        EXPECT_LT(lowest, highest);
        // Alpha stays at the 0 of a new surface instead of taking the 1 that both blurs write.
        EXPECT_EQ(At(dst, 7, 9), (Rgba{c.expected, c.expected, c.expected, 0}));
    }
}

TEST(FacialFeatures, ColourBurnByTheShiftedReliefThenSaturation) {
    struct Case {
        int colour, relief, source, expected;
    };
    // The colour shifts the relief by 16 a unit: 2 turns 96 into 128, and -16 takes even 255 below
    // zero, where it is held at 0. A relief of 0 leaves nothing to divide by, and the result is
    // then 0.
    const Case cases[] = {
        {0, 255, 255, 255},
        {0, 255, 0, 0},     // 255 - 65280 / 255 = -1, clamped
        {0, 128, 200, 145},  // 255 - 55 x 256 / 128
        {2, 96, 200, 145},   // relief shifted by 32
        {-16, 255, 200, 0},  // every shifted relief is 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour " << c.colour << ", relief " << c.relief << ", source " << c.source);
        Rig rig({Inner::Emboss, Inner::HueSaturation});
        rig.Do(Inner::Emboss, FillWith({c.relief, c.relief, c.relief, 1}));
        auto src = Solid(3, 2, {c.source, c.source, c.source, 60});
        auto dst = Solid(3, 2, {0, 0, 0, 8});
        rig.Run(753, src.get(), dst.get(), {c.colour, -70});
        EXPECT_EQ(At(*dst, 2, 1), (Rgba{c.expected, c.expected, c.expected, 8}));
        ASSERT_EQ(rig.Calls().size(), 2u);
        EXPECT_EQ(rig.Calls()[0].params.value[0], 28);
        const InnerCall& sat = rig.Calls()[1];
        EXPECT_EQ(sat.which, Inner::HueSaturation);
        // Saturation works in place on the destination, so it has to run after the burn has been
        // written there.
        EXPECT_EQ(sat.src, dst.get());
        EXPECT_EQ(sat.dst, dst.get());
        EXPECT_EQ(sat.params.value[0], 0);
        EXPECT_EQ(sat.params.value[1], -70);
        EXPECT_EQ(sat.params.value[2], 0);
    }
}

// A 3 x 3 picture whose every pixel lies inside the centre's window at reach 2.
struct ShotCase {
    const char* name;
    int tolerance, edge;
    Rgba pixels[9];
    Rgba centre;
};

TEST(ShotRepair, TheFirstToneToReachTheTopCountGivesTheColour) {
    // In the first case {200, 0, 0} has luma 15400 >> 8 = 60 and {0, 100, 17} has 15493 >> 8 = 60,
    // so three pixels share the centre's tone. Alpha always comes from the centre, hence 9. In the
    // half edge case green is 100 - 100 x 128 / 255 = 100 - 50.
    const ShotCase cases[] = {
        // Tolerance 1: only luma 60 qualifies, and its last pixel in scan order wins.
        {"own tone, last pixel",
         1,
         0,
         {{10, 10, 10, 5}, {0, 100, 17, 6}, {20, 20, 20, 5}, {90, 90, 90, 5}, {200, 0, 0, 9}, {91, 91, 91, 5},
          {30, 30, 30, 5}, {0, 100, 17, 7}, {40, 40, 40, 5}},
         {0, 100, 17, 9}},
        // Tolerance 100: luma 10 reaches 2 before luma 20 does; a later tie does not replace it.
        {"first to the top count",
         100,
         0,
         {{10, 10, 10, 5}, {20, 20, 20, 5}, {34, 0, 0, 6}, {0, 35, 0, 5}, {30, 30, 30, 9}, {40, 40, 40, 5},
          {50, 50, 50, 5}, {60, 60, 60, 5}, {70, 70, 70, 5}},
         {34, 0, 0, 9}},
        // Edge weight 128 brings the source half back: 0 + 200 x 128 / 255 and so on.
        {"half edge",
         1,
         128,
         {{10, 10, 10, 5}, {0, 100, 17, 6}, {20, 20, 20, 5}, {90, 90, 90, 5}, {200, 0, 0, 9}, {91, 91, 91, 5},
          {30, 30, 30, 5}, {0, 100, 17, 7}, {40, 40, 40, 5}},
         {100, 50, 9, 9}},
        // Full edge weight: the source exactly.
        {"full edge",
         100,
         255,
         {{10, 10, 10, 5}, {20, 20, 20, 5}, {34, 0, 0, 6}, {0, 35, 0, 5}, {30, 30, 30, 9}, {40, 40, 40, 5},
          {50, 50, 50, 5}, {60, 60, 60, 5}, {70, 70, 70, 5}},
         {30, 30, 30, 9}},
    };
    for (const ShotCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig({Inner::Edges});
        rig.Do(Inner::Edges, FillWith({c.edge, c.edge, c.edge, 255}));
        auto src = Solid(3, 3, {});
        // Row by row, the same order as the window scan, on which the winning pixel depends.
        for (int i = 0; i < 9; ++i) Put(*src, i % 3, i / 3, c.pixels[i]);
        CSurfaceData dst(3, 3, 4);
        rig.Run(754, src.get(), &dst, {7, 2, c.tolerance});
        EXPECT_EQ(At(dst, 1, 1), c.centre);
        ASSERT_EQ(rig.Calls().size(), 1u);
        EXPECT_EQ(rig.Calls()[0].params.value[0], 7);
        EXPECT_EQ(rig.Calls()[0].params.value[1], 1);
    }
}

// The window scan as written out for the mode pass, as an oracle.
Rgba ScannedMode(const CSurfaceData& src, const FilterRect& r, int x, int y, int reach, int tolerance) {
    // The weights add up to 256, so the shifted sum stays within 0 to 255 and can index the
    // counts.
    auto luma = [&](int k, int j) {
        const Rgba p = At(src, k, j);
        return (77 * p.r + 150 * p.g + 29 * p.b) >> 8;
    };
    int counts[256] = {};
    const int m = luma(x, y);
    int best = 0;
    Rgba pick;
    // The far bounds are exclusive, so the window runs from x - reach to x + reach - 1 and is not
    // centred. It is clipped to the rectangle, not to the picture.
    for (int j = std::max(y - reach, r.top); j < std::min(y + reach, r.bottom); ++j)
        for (int k = std::max(x - reach, r.left); k < std::min(x + reach, r.right); ++k) {
            const int v = luma(k, j);
            // The strict comparison means a later tone that only ties does not take over, while
            // each further pixel of the leading tone does. The centre itself differs by 0, so with
            // a tolerance of 1 or more something is always picked.
            if (++counts[v] > best && std::abs(m - v) < tolerance) {
                best = counts[v];
                pick = At(src, k, j);
            }
        }
    return pick;
}

TEST(ShotRepair, LargeReachesPickWhatTheWindowScanPicks) {
    // Two clusters of few tones, several colours to a tone, so that counts tie
    // and the scan order decides.
    auto src = std::make_unique<CSurfaceData>(23, 19, 4);
    uint32_t seed = 99;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 23; ++x) {
            const int base = next() % 3 == 0 ? 100 : 0;
            // Elements of a braced list are evaluated left to right, so the draws fall in a fixed
            // order and the picture is the same everywhere. Lumas come out as 0 to 3 and 100 to
            // 103.
            Put(*src, x, y,
                {base + 3 * static_cast<int>(next() % 2), base + 3 * static_cast<int>(next() % 2),
                 base + 3 * static_cast<int>(next() % 2), static_cast<int>(next() % 256)});
        }
    // With no body for Edges the map stays blank, so no source colour is mixed back in and the
    // bare pick can be compared.
    Rig rig({Inner::Edges});
    const FilterRect rects[] = {{0, 0, 23, 19}, {2, 3, 21, 11}};
    for (const FilterRect& r : rects)
        for (int reach : {2, 5, 9, 50})
            for (int tolerance : {1, 2, 5, 100}) {
                SCOPED_TRACE(testing::Message() << "reach " << reach << ", tolerance " << tolerance << ", rect "
                                                << r.left << ", " << r.top);
                CSurfaceData dst(23, 19, 4);
                rig.Filters().SetRect(r.left, r.top, r.right, r.bottom, 0, 0);
                s_FiltriParam p = rig.Defaults(754);
                p.value[1] = reach;
                p.value[2] = tolerance;
                rig.ApplyInRect(754, src.get(), &dst, p);
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x) {
                        Rgba expected = ScannedMode(*src, r, x, y, reach, tolerance);
                        expected.a = At(*src, x, y).a;
                        ASSERT_EQ(At(dst, x, y), expected) << x << ", " << y;
                    }
            }
}

// With one tone everywhere, each window can only pick the colour already there, whatever the edge
// weight. In place, pixels already written look like the source, so the result must not differ.
TEST(ShotRepair, AFlatAreaIsUnchangedAlsoInPlace) {
    Rig rig({Inner::Edges});
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "two surfaces");
        auto src = Solid(12, 9, {120, 80, 40, 200});
        CSurfaceData other(12, 9, 4);
        CSurfaceData* dst = inPlace ? src.get() : &other;
        rig.Run(754, src.get(), dst, {2, 50, 100});
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 12; ++x) EXPECT_EQ(At(*dst, x, y), (Rgba{120, 80, 40, 200}));
    }
}

}  // namespace
