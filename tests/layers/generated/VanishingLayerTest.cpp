#include <gtest/gtest.h>

#include <vector>

#include "layers/generated/VanishingLayer.h"
#include "tests/layers/generated/LayerPixels.h"

namespace {

using namespace generated_test;

std::unique_ptr<s_MireloPuntiFuga> Record(int count, std::vector<s_Point<int>> points, int width = 1) {
    auto r = std::make_unique<s_MireloPuntiFuga>();
    r->count = count;
    r->lineWidth = width;
    for (const auto& p : points) r->points->Append(new s_Point<int>(p));
    return r;
}

// The blue outline of the 7 x 7 square around (x, y), and nothing blue inside it.
void ExpectMarker(Layer& layer, int x, int y) {
    for (int d = -3; d <= 3; ++d) {
        EXPECT_TRUE(layer.Is(x + d, y - 3, kBlue)) << x + d;
        EXPECT_TRUE(layer.Is(x + d, y + 3, kBlue)) << x + d;
        EXPECT_TRUE(layer.Is(x - 3, y + d, kBlue)) << y + d;
        EXPECT_TRUE(layer.Is(x + 3, y + d, kBlue)) << y + d;
    }
    EXPECT_EQ(layer.At(x, y), kClear);
    EXPECT_FALSE(layer.Is(x, y - 4, kBlue));
    EXPECT_FALSE(layer.Is(x, y - 2, kBlue));
}

TEST(VanishingRecord, NewLayerHasOnePointAtTheCentre) {
    const auto r = NewVanishingRecord(800, 600);
    EXPECT_EQ(r->count, 1);
    EXPECT_EQ(r->lineWidth, 1);
    EXPECT_EQ(r->vanish1, (s_Point<int>{400, 300}));
    EXPECT_EQ(r->vanish2, (s_Point<int>{0, 0}));
    ASSERT_EQ(r->points->Count(), 2);
    EXPECT_EQ(*r->points->First(), (s_Point<int>{400, 300}));
    EXPECT_EQ(*r->points->Last(), (s_Point<int>{200, 300}));
    EXPECT_EQ(r->lines->Count(), 0);

    Layer layer(800, 600);
    DrawVanishingRecord(*r, layer.surface);
    ExpectMarker(layer, 400, 300);
    EXPECT_EQ(layer.Count(kBlue), 24);  // that marker alone
    EXPECT_EQ(layer.Count(kBlack), 0);
}

// Which lines a placed point gets from two vanishing points at x = 100 and 700.
struct TwoPointCase {
    const char* name;
    s_Point<int> placed;
    bool fromLeft, fromRight;
};

class TwoVanishingPoints : public ::testing::TestWithParam<TwoPointCase> {};

TEST_P(TwoVanishingPoints, PointsGetTheLinesOfTheirSide) {
    const TwoPointCase& c = GetParam();
    // The right-hand point first: the rule goes by x, not by list order.
    const auto r = Record(2, {{700, 300}, {100, 300}, c.placed});
    Layer layer(800, 600);
    DrawVanishingRecord(*r, layer.surface);
    // The lines run upwards, over the markers' upper edges; the lower ones stay.
    EXPECT_TRUE(layer.Is(700, 303, kBlue));
    EXPECT_TRUE(layer.Is(100, 303, kBlue));
    auto midway = [&](s_Point<int> from) {
        return layer.Near((from.x + c.placed.x) / 2, (from.y + c.placed.y) / 2, kBlack);
    };
    EXPECT_EQ(midway({100, 300}), c.fromLeft);
    EXPECT_EQ(midway({700, 300}), c.fromRight);
    // The lines end at the placed point.
    EXPECT_TRUE(layer.Near(c.placed.x, c.placed.y, kBlack));
    EXPECT_FALSE(layer.Near(c.placed.x, c.placed.y - 5, kBlack));
}

INSTANTIATE_TEST_SUITE_P(Lines, TwoVanishingPoints,
                         ::testing::Values(TwoPointCase{"between", {400, 100}, true, true},
                                           TwoPointCase{"leftOfBoth", {50, 100}, true, false},
                                           TwoPointCase{"rightOfBoth", {750, 100}, false, true},
                                           TwoPointCase{"onTheLeftPoint", {100, 100}, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VanishingDraw, OnePointDrawsFromTheFirstOnly) {
    // A count of 7 (as a file may hold) counts as one.
    for (int count : {1, 7, 0}) {
        const auto r = Record(count, {{100, 300}, {700, 300}, {400, 100}});
        Layer layer(800, 600);
        DrawVanishingRecord(*r, layer.surface);
        EXPECT_TRUE(layer.Is(100, 303, kBlue)) << count;
        EXPECT_FALSE(layer.Is(700, 303, kBlue)) << count;  // no marker on the second point
        EXPECT_TRUE(layer.Near(250, 200, kBlack)) << count;
        EXPECT_FALSE(layer.Near(550, 200, kBlack)) << count;
    }
}

TEST(VanishingDraw, MarkersStayOnePixelWideWhateverTheLineWidth) {
    const auto r = Record(1, {{400, 300}, {0, 0}, {400, 100}}, 5);
    Layer layer(800, 600);
    DrawVanishingRecord(*r, layer.surface);
    EXPECT_TRUE(layer.Is(397, 303, kBlue));
    EXPECT_FALSE(layer.Is(397, 304, kBlue));
    EXPECT_FALSE(layer.Is(396, 303, kBlue));
    // The vertical line is five pixels wide.
    EXPECT_EQ(layer.Row(200, kBlack), (std::vector<int>{398, 399, 400, 401, 402}));
}

// With fewer than two points there is nothing to anchor a line on: the markers
// of the points present, and nothing else.
TEST(VanishingDraw, ShortListsDrawTheMarkersPresent) {
    {
        const auto r = Record(2, {{50, 40}});
        Layer layer(100, 100);
        DrawVanishingRecord(*r, layer.surface);
        ExpectMarker(layer, 50, 40);
        EXPECT_EQ(layer.Count(kBlue), 24);
    }
    {
        const auto r = Record(2, {});
        Layer layer(100, 100);
        DrawVanishingRecord(*r, layer.surface);
        EXPECT_EQ(layer.Count(kClear), 100 * 100);
    }
}

}  // namespace
