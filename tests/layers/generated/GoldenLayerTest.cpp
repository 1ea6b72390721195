#include <gtest/gtest.h>

#include <vector>

#include "layers/generated/GoldenLayer.h"
#include "tests/layers/generated/LayerPixels.h"

namespace {

using namespace generated_test;
using Columns = std::vector<int>;

TEST(GoldenCut, IsAboutPointThreeEightTwoOfTheLength) {
    EXPECT_FLOAT_EQ(GoldenCut(1000), 381.96411f);
    EXPECT_EQ(static_cast<int>(GoldenCut(1618)), 618);
    EXPECT_EQ(GoldenCut(0), 0.0f);
}

// Where each figure's lines cross one row and one column of the layer.
struct FigureCase {
    const char* name;
    int figure;
    s_Rect6 rect;
    int row;
    Columns blackInRow;
    int column;
    Columns blackInColumn;
};

class GoldenFigures : public ::testing::TestWithParam<FigureCase> {};

TEST_P(GoldenFigures, LinesLieWhereTheFigureCutsTheRectangle) {
    const FigureCase& c = GetParam();
    Layer layer(c.rect.right + 20, c.rect.bottom + 20);
    s_MireloProporzioniDivine record;
    record.figure = c.figure;
    record.rect = c.rect;
    ASSERT_TRUE(DrawGoldenFigure(record, layer.surface));
    EXPECT_EQ(layer.Row(c.row, kBlack), c.blackInRow);
    EXPECT_EQ(layer.Column(c.column, kBlack), c.blackInColumn);
    // Everything else is transparent white.
    EXPECT_EQ(layer.Count(kBlack) + layer.Count(kClear), long{layer.W()} * layer.H());
}

INSTANTIATE_TEST_SUITE_P(
    Figures, GoldenFigures,
    ::testing::Values(
        // Thirds of 300 x 300 at 100 and 200; the frame's far edges at 299.
        FigureCase{"thirds", 0x1600, {0, 0, 300, 300, 300, 300}, 50, {0, 100, 200, 299}, 50, {0, 100, 200, 299}},
        // The vertical lines run from y1 to y2, one pixel past the frame.
        FigureCase{"thirdsAtAnOffset", 0x1600, {30, 60, 330, 210, 300, 150}, 100, {30, 130, 230, 329},
                   70, {60, 110, 160, 209}},
        FigureCase{"goldenLines", 0x1601, {0, 0, 1618, 1000, 1618, 1000}, 500, {0, 618, 1000, 1617},
                   300, {0, 381, 619, 999}},
        // Spiral: the first cut at x = 999 (R1 ends at 998, R2 starts there);
        // R5 from 1380 to 1615, R6 ends at 1379; down column 1300 the pieces
        // R7, R8, R11 and R12 end and start at 234/235, 289/290, 378/379/380.
        FigureCase{"spiral", 0x1604, {0, 0, 1618, 1000, 1618, 1000}, 100,
                   {0, 998, 999, 1379, 1380, 1615, 1616, 1617}, 1300,
                   {0, 234, 235, 289, 290, 378, 379, 380, 381, 998, 999}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GoldenSpiral, PiecesFollowTheCuts) {
    const auto R = GoldenSpiralPieces({0, 0, 1618, 1000, 1618, 1000}, 0);
    EXPECT_EQ(R[0], (s_Rect6{0, 0, 1618, 1000, 1618, 1000}));
    EXPECT_EQ(R[1], (s_Rect6{0, 0, 999, 1000, 999, 1000}));
    EXPECT_EQ(R[2], (s_Rect6{999, 0, 1617, 1000, 618, 1000}));
    EXPECT_EQ(R[3], (s_Rect6{999, 381, 1617, 999, 618, 618}));
    EXPECT_EQ(R[4], (s_Rect6{999, 0, 1617, 381, 618, 381}));
    EXPECT_EQ(R[5], (s_Rect6{1380, 0, 1616, 381, 236, 381}));
    EXPECT_EQ(R[8], (s_Rect6{999, 235, 1380, 380, 381, 145}));
    EXPECT_EQ(R[10], (s_Rect6{1234, 235, 1379, 380, 145, 145}));
    EXPECT_EQ(R[12], (s_Rect6{1234, 290, 1379, 379, 145, 89}));
}

// The mirrored spiral is the spiral reflected pixel for pixel inside its
// rectangle, also where the rectangle does not start at 0.
TEST(GoldenSpiral, MirroredSpiralStaysInsideItsRectangle) {
    const s_Rect6 rect{100, 50, 600, 359, 500, 309};
    Layer plain(700, 400), mirrored(700, 400);
    DrawGoldenSpiral(rect, 0, 1, plain.surface);
    DrawGoldenSpiral(rect, 1, 1, mirrored.surface);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 700; ++x) {
            const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            if (!inside) {
                ASSERT_EQ(mirrored.At(x, y), kClear) << x << "," << y;
                continue;
            }
            ASSERT_EQ(mirrored.At(x, y), plain.At(rect.left + rect.right - 1 - x, y)) << x << "," << y;
        }
    EXPECT_EQ(mirrored.Column(100, kBlack).size(), 309u);  // the frame's left edge
    EXPECT_EQ(mirrored.Column(599, kBlack).size(), 309u);
}

TEST(GoldenTriangles, OrientationChoosesTheDiagonal) {
    const s_Rect6 rect{0, 0, 100, 100, 100, 100};
    Layer falling(120, 120), rising(120, 120);
    DrawGoldenTriangles(rect, 0, 1, falling.surface);
    DrawGoldenTriangles(rect, 1, 1, rising.surface);
    EXPECT_TRUE(falling.Is(25, 25, kBlack));
    EXPECT_FALSE(falling.Is(25, 75, kBlack));
    EXPECT_TRUE(rising.Is(25, 75, kBlack));
    EXPECT_FALSE(rising.Is(25, 25, kBlack));
    // The diagonal runs to the far corner, past the frame.
    EXPECT_TRUE(falling.Is(100, 100, kBlack));
    EXPECT_TRUE(rising.Is(100, 0, kBlack));
    // The short lines run a golden cut (38) across the rectangle.
    EXPECT_TRUE(falling.Is(62, 100, kBlack));
    EXPECT_TRUE(rising.Is(37, 99, kBlack));
}

// A width of 3 draws every line three pixels thick, centred on it.
TEST(GoldenThirds, WidthThreeIsCentredOnTheLine) {
    Layer layer(300, 300);
    DrawGoldenThirds({0, 0, 300, 300, 300, 300}, 3, layer.surface);
    EXPECT_EQ(layer.Column(150, kBlack), (Columns{0, 1, 99, 100, 101, 199, 200, 201, 298, 299}));
    EXPECT_EQ(layer.Row(150, kBlack), (Columns{0, 1, 99, 100, 101, 199, 200, 201, 298, 299}));
}

TEST(GoldenFigure, UnknownFigureDrawsNothing) {
    Layer layer(20, 20);
    s_MireloProporzioniDivine record;
    record.figure = 0x1606;
    EXPECT_FALSE(DrawGoldenFigure(record, layer.surface));
    EXPECT_EQ(layer.At(0, 0), 0x04010203u);  // untouched
}

TEST(GoldenRecord, NewRecordCoversTheLayer) {
    const auto r = NewGoldenRecord(80, 60);
    EXPECT_EQ(r->figure, 0x1600);
    EXPECT_EQ(r->rect, (s_Rect6{0, 0, 80, 60, 80, 60}));
    EXPECT_EQ(r->lineWidth, 1);
    EXPECT_EQ((std::vector<int>(r->colour, r->colour + 4)), (std::vector<int>{0, 0, 0, 0}));
}

}  // namespace
