/*
 * Checks how a page split layer turns its split lines into gutters. The offset cases test the
 * arithmetic that moves a line sideways, and the drawing tests then look for the resulting black
 * lines on either side of the split. Drawing has an editing look, with red split lines and blue
 * previews, and a final look without them. Several tests draw both looks on one layer, so they
 * also rely on each draw clearing what the last one left.
 */
#include <gtest/gtest.h>

#include <vector>

#include "layers/generated/PageSplitLayer.h"
#include "tests/layers/generated/LayerPixels.h"

namespace {

using namespace generated_test;
using Cells = std::vector<int>;

struct OffsetCase {
    const char* name;
    s_Line2D<int> line;
    int distance;
    s_Point<int> offset;
};

class GutterOffsets : public ::testing::TestWithParam<OffsetCase> {};

// The expected offset is the line's unit direction (dx, dy) turned to (-dy, dx), times the
// distance, with fractions cut. Reversing the line therefore flips the sign, and a line without
// length gives (0, 0). The farApart case has a dx of 2^32 - 1, which does not fit an int.
TEST_P(GutterOffsets, TurnTheDirectionByNinetyDegrees) {
    const OffsetCase& c = GetParam();
    EXPECT_EQ(GutterOffset(c.line, c.distance), c.offset);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GutterOffsets,
    ::testing::Values(OffsetCase{"horizontal", {0, 500, 1000, 500}, 10, {0, 10}},
                      OffsetCase{"vertical", {300, 0, 300, 800}, 10, {-10, 0}},
                      OffsetCase{"diagonal", {0, 0, 100, 100}, 10, {-7, 7}},  // 10 x 0.7071, cut
                      OffsetCase{"backwards", {1000, 500, 0, 500}, 10, {0, -10}},
                      OffsetCase{"pointOnly", {40, 40, 40, 40}, 10, {0, 0}},
                      OffsetCase{"farApart", {INT32_MIN, 0, INT32_MAX, 0}, 10, {0, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

std::unique_ptr<s_MireloDividiFoglio> Record(std::vector<s_Line2D<int>> lines) {
    auto r = std::make_unique<s_MireloDividiFoglio>();
    // Appends a separate heap copy of each line, so the record never points into the argument.
    for (const auto& l : lines) r->lines->Append(new s_Line2D<int>(l));
    return r;
}

TEST(PageSplitDraw, HorizontalLineGetsAGutterAndARedLineWhileEditing) {
    const auto r = Record({{0, 500, 1000, 500}});
    // One pixel larger than the last coordinate, because the end point at x = 1000 is drawn too.
    Layer layer(1001, 601);
    DrawPageSplitRecord(*r, true, layer.surface);
    // Width 2 dots cover the line's row and the one above it.
    EXPECT_EQ(layer.Column(400, kBlack), (Cells{489, 490, 509, 510}));
    EXPECT_EQ(layer.Column(400, kRed), (Cells{500}));
    EXPECT_EQ(layer.Row(510, kBlack).size(), 1001u);  // x 0 to 1000
    // The same layer is reused, so the red count of 0 below shows that the earlier line was wiped.
    DrawPageSplitRecord(*r, false, layer.surface);
    EXPECT_EQ(layer.Count(kRed), 0);
    EXPECT_EQ(layer.Column(400, kBlack), (Cells{489, 490, 509, 510}));
}

TEST(PageSplitDraw, VerticalAndDiagonalLines) {
    auto r = Record({{300, 0, 300, 800}, {500, 100, 600, 200}});
    r->lineWidth = 1;
    Layer layer(700, 801);
    DrawPageSplitRecord(*r, false, layer.surface);
    // Row 400 lies below the diagonal, whose lines end at y = 207, so only the vertical's pair at
    // 300 - 10 and 300 + 10 is found.
    EXPECT_EQ(layer.Row(400, kBlack), (Cells{290, 310}));
    // The diagonal's black lines lie 7 pixels off on each axis: (493, 107) and (507, 93) onwards.
    EXPECT_TRUE(layer.Is(493, 107, kBlack));
    EXPECT_TRUE(layer.Is(507, 93, kBlack));
    EXPECT_TRUE(layer.Is(593, 207, kBlack));
    // (550, 150) is on the split line itself, which the final look leaves without black.
    EXPECT_FALSE(layer.Is(550, 150, kBlack));
}

// A split line whose ends coincide has no direction: its red dot while
// editing, and no black line anywhere.
TEST(PageSplitDraw, PointLineDrawsOnlyItsRedDot) {
    const auto r = Record({{40, 30, 40, 30}});
    Layer layer(100, 100);
    DrawPageSplitRecord(*r, true, layer.surface);
    EXPECT_EQ(layer.Count(kBlack), 0);
    EXPECT_EQ(layer.Count(kRed), 1);
    EXPECT_TRUE(layer.Is(40, 30, kRed));
    DrawPageSplitRecord(*r, false, layer.surface);
    // The layer starts filled with other bytes, so a full count of transparent white shows that
    // the draw clears it even with nothing to draw.
    EXPECT_EQ(layer.Count(kClear), 100 * 100);
}

TEST(PageSplitDraw, PreviewShowsWhileEditingAndGoesInTheFinalLook) {
    auto r = Record({});
    r->preview[0] = std::make_unique<s_Line2D<int>>(s_Line2D<int>{10, 20, 80, 20});
    r->preview[3] = std::make_unique<s_Line2D<int>>(s_Line2D<int>{10, 60, 80, 60});
    Layer layer(100, 100);
    DrawPageSplitRecord(*r, true, layer.surface);
    // From x 10 to 80 with both ends included makes 71 pixels.
    EXPECT_EQ(layer.Row(20, kBlue).size(), 71u);
    EXPECT_EQ(layer.Row(60, kBlue).size(), 71u);
    // The editing draw must leave the preview in the record, while the final draw below empties
    // all its slots.
    ASSERT_NE(r->preview[0], nullptr);
    DrawPageSplitRecord(*r, false, layer.surface);
    EXPECT_EQ(layer.Count(kBlue), 0);
    for (const auto& slot : r->preview) EXPECT_EQ(slot, nullptr);
}

}  // namespace
