/*
 * Checks the gradient layer commands by sending them through the engine's numeric command entry
 * and reading back the stops, the line and the pixels. Each test starts on the raster background
 * layer, where the gradient commands must leave everything as it was; Enable then adds a gradient
 * layer with a default record. Setters and the stop tool change only that record, and the layer's
 * pixels follow when Draw is sent. The tests therefore set, draw and sample in that order.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/MireloUndoRedo.h"
#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"
#include "tests/support/TempProgramFolder.h"

namespace {

// The default line expected below, (100,150) to (300,150), fits this size: a quarter of the width
// in from each side, at half the height.
constexpr int kW = 400, kH = 300;

// An engine with a new 400 x 300 project holding its white background layer.
class GradientLayerTest : public ::testing::Test {
protected:
    // Commands take addresses, so each argument needs a variable of its own. A failed assertion
    // here keeps the test body from running without a project.
    void SetUp() override {
        int w = kW, h = kH, dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 3;
        ASSERT_EQ(*static_cast<int*>(e.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit)), 1);
    }
    s_MireloLayer* Current() { return e.GetCurrentLayer(); }
    void Enable() { e.Command(0x31000, "commandGradientEnabled"); }
    void Draw() {
        int unused = 1;
        e.Command(0x31016, "commandGradientDraw", &unused);
    }
    // Gives the positions in list order. A null list yields an empty vector, so tests that need to
    // tell the two apart call the command themselves.
    std::vector<int> Positions() {
        std::vector<int> v;
        auto* list = static_cast<cList<s_MireloGradientItem*>*>(e.Command(0x31013, "commandGradientGetColorList"));
        if (list)
            for (const s_MireloGradientItem* s : *list) v.push_back(s->position);
        return v;
    }
    // Copies the answer out at once, because the returned cell is shared with the invert query and
    // the next call may overwrite it.
    int Select(s_Point<int> p, int* out) {
        return *static_cast<int*>(e.Command(0x3100e, "commandGradientIsColorSelect", &p, out));
    }
    // The bytes are blue, green, red, alpha, so opaque blue reads {255, 0, 0, 255}. Many checks
    // look only at index 1, since green is 0 at the blue end and 255 at the white end.
    std::array<int, 4> At(int x, int y) {
        const uint8_t* p = Current()->surface->GetData()->PixelPtr(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    std::string Pixels(s_MireloLayer* l) {
        const CSurfaceData* d = l->surface->GetData();
        std::string bytes;
        for (int y = 0; y < d->GetHeight(); ++y)
            bytes.append(reinterpret_cast<const char*>(d->RowPtr(y)), static_cast<size_t>(d->GetWidth()) * 4);
        return bytes;
    }

    // Declared before the engine, so the folder is there before the engine is built and is
    // destroyed after it.
    testsupport::TempProgramFolder home;
    CMireloZUV e{nullptr};
};

TEST_F(GradientLayerTest, CommandsOnARasterLayerChangeNothing) {
    s_MireloLayer* background = Current();
    const std::string pixels = Pixels(background);
    s_Line2D<int> line{1, 2, 3, 4};
    s_Point<int> p{100, 150};
    uint8_t colour[4] = {1, 2, 3, 255};
    int value = 1, position = 50;
    e.Command(0x31004, "commandGradientSetLine", &line);
    e.Command(0x31005, "commandGradientSetType", &value);
    e.Command(0x31006, nullptr, &value);
    e.Command(0x31008, "commandGradientSetInvert", &value);
    e.Command(0x3100f, "commandGradientSetColor", colour, &p);
    e.Command(0x31010, "commandGradientAddColor", colour, &p);
    e.Command(0x31011, "commandGradientMoveColor", &position, &p);
    e.Command(0x31012, "commandGradientRemoveColor", &position);
    Draw();
    // The size arguments are both 1, so a preview that ran would no longer leave the strip 3 wide.
    Bitmap32 strip(3, 3);
    e.Command(0x31003, "commandGradientPreview", &strip, &value, &value);
    EXPECT_EQ(strip.width, 3);
    EXPECT_EQ(e.Command(0x31009, "commandGradientGetLine"), nullptr);
    EXPECT_EQ(e.Command(0x31013, "commandGradientGetColorList"), nullptr);
    EXPECT_EQ(e.Command(0x31014, "commandGradientGetColor", &p), nullptr);
    EXPECT_EQ(*static_cast<int*>(e.Command(0x3100d, "commandGradientGetInvert")), 0);
    // Starts at a value that is no valid answer here, to show that a miss writes -1 rather than
    // leaving the slot alone.
    int out = 7;
    EXPECT_EQ(Select(p, &out), 0);
    EXPECT_EQ(out, -1);
    EXPECT_EQ(e.GetLayerCount(), 1);
    EXPECT_EQ(background->kind, kLayerRaster);
    // Compared inside EXPECT_TRUE so that a failure does not print two strings of 480,000 bytes.
    EXPECT_TRUE(Pixels(background) == pixels);
}

TEST_F(GradientLayerTest, EnabledMakesOneGradientLayerWithTheDefaults) {
    Enable();
    ASSERT_EQ(e.GetLayerCount(), 2);
    s_MireloLayer* layer = Current();
    EXPECT_EQ(layer->kind, kLayerGradient);
    EXPECT_EQ(layer->name, "Layer 1");
    ASSERT_NE(layer->gradient, nullptr);
    auto* line = static_cast<s_Line2D<int>*>(e.Command(0x31009, "commandGradientGetLine"));
    ASSERT_EQ(line, &layer->gradient->line);  // the record's own line
    EXPECT_EQ(*line, (s_Line2D<int>{100, 150, 300, 150}));
    EXPECT_EQ(Positions(), (std::vector<int>{0, 100}));
    EXPECT_EQ(layer->gradient->type, 1);
    EXPECT_EQ(layer->gradient->repeat, 1);
    EXPECT_EQ(*static_cast<int*>(e.Command(0x3100d, "commandGradientGetInvert")), 0);
    // Not drawn until asked.
    EXPECT_EQ(At(200, 150)[3], 0);

    // Marks the record with a type other than the default, so a second Enable that reset it would
    // show.
    layer->gradient->type = 5;
    Enable();  // again on the gradient layer: nothing
    EXPECT_EQ(e.GetLayerCount(), 2);
    EXPECT_EQ(layer->gradient->type, 5);
    // While the free transform marks the kind, a new gradient layer comes.
    layer->kind = kLayerGradient | kLayerTransformOn;
    Enable();
    EXPECT_EQ(e.GetLayerCount(), 3);
    EXPECT_NE(Current(), layer);
    // A gradient layer read without its section gets its record.
    Current()->gradient.reset();
    // The null list proves the record is gone; Enable must then rebuild it in place instead of
    // adding a fourth layer.
    EXPECT_EQ(e.Command(0x31013, "commandGradientGetColorList"), nullptr);
    Enable();
    EXPECT_EQ(e.GetLayerCount(), 3);
    EXPECT_EQ(Positions(), (std::vector<int>{0, 100}));
}

TEST_F(GradientLayerTest, StopToolSelectsAddsMovesRecoloursAndRemoves) {
    Enable();
    int out = 7;
    // The first stop's marker is at the line's start, (100,150). A point 4 right and 2 down hits
    // it, while one 5 to the right misses.
    EXPECT_EQ(Select({104, 152}, &out), 1);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(Select({105, 150}, &out), 0);
    EXPECT_EQ(out, -1);
    EXPECT_EQ(Select({300, 153}, nullptr), 1);  // no output slot
    // The invert flag and the selection share one cell.
    s_Point<int> origin{0, 0};
    // Compares the two addresses, not the values: a caller must read one answer before asking for
    // the other.
    EXPECT_EQ(e.Command(0x3100d, "commandGradientGetInvert"), e.Command(0x3100e, nullptr, &origin, nullptr));

    s_Point<int> miss{200, 150}, at0{101, 151};
    EXPECT_EQ(e.Command(0x31014, "commandGradientGetColor", &miss), nullptr);
    auto* got = static_cast<uint32_t*>(e.Command(0x31014, "commandGradientGetColor", &at0));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, 0xFF0000FFu);

    uint32_t red = 0xFFFF0000u;
    // Lies 20 pixels below the line, so the stop takes its place by projection: (200 - 100) / 200
    // gives position 50. Its marker is then on the line, at (200,150).
    s_Point<int> middle{200, 170};
    e.Command(0x31010, "commandGradientAddColor", &red, &middle);
    EXPECT_EQ(Positions(), (std::vector<int>{0, 50, 100}));
    s_Point<int> marker{200, 150};
    EXPECT_EQ(*static_cast<uint32_t*>(e.Command(0x31014, "commandGradientGetColor", &marker)), red);
    uint32_t green = 0xFF00FF00u;
    e.Command(0x3100f, "commandGradientSetColor", &green, &marker);
    EXPECT_EQ(*static_cast<uint32_t*>(e.Command(0x31014, "commandGradientGetColor", &marker)), green);

    // Names the stop by its position and receives the new one, so the same variable can carry on
    // the drag. The two targets project to 0 and 100, but the stop is held between the ends, at 1
    // and then 99.
    int dragged = 50;
    s_Point<int> to{100, 100};
    e.Command(0x31011, "commandGradientMoveColor", &dragged, &to);
    EXPECT_EQ(dragged, 1);
    to = {300, 100};
    e.Command(0x31011, "commandGradientMoveColor", &dragged, &to);
    EXPECT_EQ(dragged, 99);
    EXPECT_EQ(Positions(), (std::vector<int>{0, 99, 100}));
    // The end stops at 0 and 100 cannot be removed, and 50 names no stop any more since the drag
    // moved it to 99.
    for (int p : {0, 100, 50}) e.Command(0x31012, "commandGradientRemoveColor", &p);
    EXPECT_EQ(Positions(), (std::vector<int>{0, 99, 100}));
    e.Command(0x31012, "commandGradientRemoveColor", &dragged);
    EXPECT_EQ(Positions(), (std::vector<int>{0, 100}));
    EXPECT_EQ(e.GetUndoRedo()->EntryCount(), 0);  // none of these is in the history
}

TEST_F(GradientLayerTest, DrawAndPreviewFollowTheRecord) {
    Enable();
    Draw();
    // The line is horizontal, so only x counts. 50 lies before the start and takes the first
    // colour, 200 is halfway and gives 255 / 2 cut to 127, and 350 lies past the end and takes the
    // last colour.
    EXPECT_EQ(At(50, 10), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(At(200, 10), (std::array<int, 4>{255, 127, 127, 255}));
    EXPECT_EQ(At(350, 10), (std::array<int, 4>{255, 255, 255, 255}));

    int on = 1;
    e.Command(0x31008, "commandGradientSetInvert", &on);
    EXPECT_EQ(At(50, 10)[1], 0);  // no redraw until asked
    int w = 297, h = 4;
    Bitmap32 strip;
    e.Command(0x31003, "commandGradientPreview", &strip, &w, &h);
    ASSERT_EQ(strip.width, 297);
    EXPECT_EQ(strip.Pixel(0, 3)[1], 255);  // white first
    Draw();
    EXPECT_EQ(At(50, 10)[1], 255);

    uint8_t circle = 3;
    e.Command(0x31005, "commandGradientSetType", &circle);
    Draw();
    EXPECT_EQ(At(100, 150)[1], 255);  // inverted: white at the centre
    uint8_t square = 4;
    e.Command(0x31005, "commandGradientSetType", &square);
    Draw();
    EXPECT_EQ(At(100, 150), (std::array<int, 4>{255, 255, 255, 0}));

    // A vertical line dragged upwards runs from its start at the bottom.
    uint8_t linear = 1;
    int off = 0;
    e.Command(0x31005, "commandGradientSetType", &linear);
    e.Command(0x31008, "commandGradientSetInvert", &off);
    s_Line2D<int> up{200, 250, 200, 50};
    e.Command(0x31004, "commandGradientSetLine", &up);
    Draw();
    // With the line from y 250 up to y 50, 280 lies before the start, 150 is halfway and 20 is
    // past the end.
    EXPECT_EQ(At(10, 280)[1], 0);
    EXPECT_EQ(At(10, 150)[1], 127);
    EXPECT_EQ(At(390, 20)[1], 255);
}

}  // namespace
