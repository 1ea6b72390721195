/*
 * Drives golden layers through the engine's command entry and checks the record each one keeps
 * (rectangle, figure code, line width) against its pixels. The commands work on the current layer;
 * asking for or setting the rectangle while a raster layer is current first adds a golden layer
 * and makes it current. Setting the rectangle only stores it, a figure command stores code and
 * width and draws, and a refresh redraws from the record. Undo and a save and load must therefore
 * bring back record and pixels together.
 */
#include <vector>

#include "tests/engine/GeneratedLayerFixture.h"

namespace {

using namespace generated_engine;
using GoldenLayerTest = GeneratedLayerTest;

// Copies the answer out at once, so the checks do not depend on what later commands do with that
// memory.
s_Rect6 Rect(void* cell) { return *static_cast<s_Rect6*>(cell); }

TEST_F(GoldenLayerTest, GetRectOnARasterLayerMakesAGoldenLayer) {
    s_MireloLayer* background = Current();
    const s_Rect6 r = Rect(e.Command(0x1607, "commandProporzioniDivine_GetRect"));
    ASSERT_EQ(e.GetLayerCount(), 2);
    s_MireloLayer* l = Current();
    ASSERT_NE(l, background);
    EXPECT_EQ(l->kind, kLayerProporzioniDivine);
    EXPECT_EQ(l->name, "Layer 1");
    ASSERT_NE(l->golden, nullptr);
    EXPECT_EQ(l->golden->figure, 0x1600);
    EXPECT_EQ(l->golden->lineWidth, 1);
    EXPECT_EQ(r, (s_Rect6{0, 0, kW, kH, kW, kH}));
    EXPECT_EQ(Count(l, kBlack), 0);  // nothing drawn yet
    // The golden layer is current now, so asking again must reuse it instead of adding a third
    // layer.
    e.Command(0x1607, "commandProporzioniDivine_GetRect");
    EXPECT_EQ(e.GetLayerCount(), 2);
}

// The rectangle is given and answered in project pixels, kept in the layer's.
TEST_F(GoldenLayerTest, SetRectOrdersTheCornersAndMovesWithTheLayer) {
    struct Case {
        s_Rect6 given, stored;
    };
    // With the layer at (10, 20), the first case sorts to 10, 20, 110, 220; less the position that
    // is 0, 0, 100, 200, and the size becomes 100 x 200 whatever was given.
    const Case cases[] = {
        {{110, 220, 10, 20, 1, 1}, {0, 0, 100, 200, 100, 200}},    // right to left, bottom to top
        {{10, 220, 110, 20, 0, 0}, {0, 0, 100, 200, 100, 200}},
        {{40, 50, 340, 350, -7, 9}, {30, 30, 330, 330, 300, 300}},  // the given size is not read
    };
    e.Command(0x1607, "commandProporzioniDivine_GetRect");
    // Off the origin, project and layer pixels differ, so a missing conversion shows.
    Current()->position = {10, 20};
    for (const Case& c : cases) {
        s_Rect6 given = c.given;
        e.Command(0x1606, "commandProporzioniDivine_SetRect", &given);
        EXPECT_EQ(Current()->golden->rect, c.stored);
        const s_Rect6 back = Rect(e.Command(0x1607, "commandProporzioniDivine_GetRect"));
        EXPECT_EQ(back, (s_Rect6{c.stored.left + 10, c.stored.top + 20, c.stored.right + 10, c.stored.bottom + 20,
                                 c.stored.width, c.stored.height}));
    }
    EXPECT_EQ(Count(Current(), kBlack), 0);  // setting does not draw
}

// Argument 1 of a figure is its line width; the refresh keeps or replaces it.
TEST_F(GoldenLayerTest, FigureTakesTheLineWidthAndRefreshKeepsIt) {
    s_Rect6 square{0, 0, 300, 300, 0, 0};
    e.Command(0x1606, "commandProporzioniDivine_SetRect", &square);
    int three = 3;
    e.Command(0x1600, "commandProporzioniDivine_Terzi", &three);
    s_MireloLayer* l = Current();
    EXPECT_EQ(l->golden->figure, 0x1600);
    EXPECT_EQ(l->golden->lineWidth, 3);
    // The upper third of 300 lies at y = 100, so width 3 covers 99 to 101. Column 150 runs midway
    // between the upright lines at 100 and 200 and meets only the level one.
    EXPECT_EQ((std::vector<uint32_t>{At(l, 150, 98), At(l, 150, 99), At(l, 150, 101), At(l, 150, 102)}),
              (std::vector<uint32_t>{kClear, kBlack, kBlack, kClear}));
    EXPECT_EQ(std::vector<uint8_t>(l->golden->colour, l->golden->colour + 4), (std::vector<uint8_t>{0, 0, 0, 0}));

    // Wiped first, so the black found next can only come from the refresh.
    l->surface->GetData()->Fill(0, 0, 0, 0);
    e.Command(0x1608, "commandProporzioniDivine_Refresh", nullptr);
    EXPECT_EQ(l->golden->lineWidth, 3);
    EXPECT_EQ(At(l, 150, 101), kBlack);
    int one = 1;
    // No wipe this time: row 101 turning clear shows that a refresh erases the old figure before
    // drawing the thinner one.
    e.Command(0x1608, "commandProporzioniDivine_Refresh", &one);
    EXPECT_EQ(l->golden->lineWidth, 1);
    EXPECT_EQ(At(l, 150, 101), kClear);
    EXPECT_EQ(At(l, 150, 100), kBlack);
    // The background and the one layer SetRect added; figures and refreshes add none.
    EXPECT_EQ(e.GetLayerCount(), 2);
}

TEST_F(GoldenLayerTest, UndoGivesBackFigureAndWidth) {
    e.Command(0x1607, "commandProporzioniDivine_GetRect");
    s_MireloLayer* l = Current();
    int one = 1, four = 4;
    e.Command(0x1600, "commandProporzioniDivine_Terzi", &one);
    const std::string thirds = Pixels(l);
    // The name is the same as for 0x1600; the code alone picks the figure.
    e.Command(0x1604, "commandProporzioniDivine_Terzi", &four);
    const std::string spiral = Pixels(l);
    // Were both pictures equal, the pixel checks after undo and redo would prove nothing.
    ASSERT_NE(thirds, spiral);

    e.Command(0x40000, "commandUndoDraw");
    EXPECT_EQ(l->golden->figure, 0x1600);
    EXPECT_EQ(l->golden->lineWidth, 1);
    EXPECT_TRUE(Pixels(l) == thirds);
    e.Command(0x40001, "commandRedoDraw");
    EXPECT_EQ(l->golden->figure, 0x1604);
    EXPECT_EQ(l->golden->lineWidth, 4);
    EXPECT_TRUE(Pixels(l) == spiral);
}

// A golden layer that came without its record gets one; a figure code the
// drawing does not know (as a file may hold) leaves the pixels.
TEST_F(GoldenLayerTest, LayerWithoutRecordOrFigureIsNeverReadThroughNull) {
    s_MireloLayer* l = Current();
    l->kind = kLayerProporzioniDivine;
    e.Command(0x1608, "commandProporzioniDivine_Refresh", nullptr);
    EXPECT_EQ(e.GetLayerCount(), 1);
    ASSERT_NE(l->golden, nullptr);
    EXPECT_EQ(l->golden->rect, (s_Rect6{0, 0, kW, kH, kW, kH}));
    EXPECT_EQ(At(l, 0, 0), kBlack);  // the thirds' frame

    l->golden->figure = 0x1700;
    // A filling that is neither black nor clear, so erasing without drawing would show as well.
    l->surface->GetData()->Fill(9, 9, 9, 9);
    const std::string before = Pixels(l);
    e.Command(0x1608, "commandProporzioniDivine_Refresh", nullptr);
    EXPECT_TRUE(Pixels(l) == before);
}

// Save and load keep the record; a refresh draws the pixels that were saved.
TEST_F(GoldenLayerTest, LoadedLayerRefreshesToTheSavedPixels) {
    s_Rect6 rect{100, 50, 700, 420, 0, 0};
    e.Command(0x1606, "commandProporzioniDivine_SetRect", &rect);
    int two = 2;
    e.Command(0x1605, "commandProporzioniDivine_Terzi", &two);
    const std::string saved = Pixels(Current());
    CMireloZUV other(nullptr);
    ASSERT_EQ(SaveAndLoad(other, "golden.amrl"), 1);
    ASSERT_EQ(other.GetLayerCount(), 2);
    s_MireloLayer* l = other.GetLayers()->Last();
    ASSERT_EQ(l->kind, kLayerProporzioniDivine);
    ASSERT_NE(l->golden, nullptr);
    EXPECT_EQ(l->golden->figure, 0x1605);
    EXPECT_EQ(l->golden->lineWidth, 2);
    EXPECT_EQ(l->golden->rect, (s_Rect6{100, 50, 700, 420, 600, 370}));
    EXPECT_TRUE(Pixels(l) == saved);
    other.SelectLayer(l);
    // Without the loaded pixels, the last comparison rests on the loaded record alone.
    l->surface->GetData()->Fill(0, 0, 0, 0);
    other.Command(0x1608, "commandProporzioniDivine_Refresh", nullptr);
    EXPECT_TRUE(Pixels(l) == saved);
}

}  // namespace
