/*
 * Drives shape layers through the engine's numbered commands and checks the record, the layer list
 * and the pixels after them. A command that finds no plain shape layer as the current one adds a
 * layer, while a shape layer without a record gets one in place. Rectangle, style and outline only
 * change the record; the pixels change when the draw command runs. Rectangles go in and come out
 * in document pixels but are stored relative to the layer's position. The last test saves a shape,
 * loads it in a second engine and draws it again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/MireloZUV.h"
#include "imaging/core/SurfaceData.h"
#include "surface/Surface.h"
#include "tests/support/TempProgramFolder.h"

namespace {

// The default shape is a 200 x 200 square around the centre (500, 400) of this page, which
// explains the rectangle 400, 300, 600, 500 in the tests.
constexpr int kW = 1000, kH = 800;

// An engine with a new 1000 x 800 project holding its white background layer.
class ShapeLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        int w = kW, h = kH, dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 3;
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // current layer.
        ASSERT_EQ(*static_cast<int*>(e.Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit)), 1);
    }
    s_MireloLayer* Current() { return e.GetCurrentLayer(); }
    void Enabled() { e.Command(0x32000, "commandShape_Enabled"); }
    void Draw() { e.Command(0x3200b, "commandShape_Draw"); }
    void SetPoints(int type) { e.Command(0x32003, "commandShape_SetPoints", &type); }
    void SetRect(s_Rect6 r) { e.Command(0x32001, "commandShape_SetRect", &r); }
    // Returns a copy, so the result doesn't depend on what later commands do with the memory
    // behind the answer.
    s_Rect6 GetRect() { return *static_cast<s_Rect6*>(e.Command(0x32002, "commandShape_GetRect")); }
    // Colours are written as 0xAARRGGBB, while the record and the pixels hold the bytes in the
    // order blue, green, red, alpha.
    void SetStyle(int width, uint32_t border, uint32_t fill, int opacity) {
        e.Command(0x32007, "commandShape_SetStyle", &width, &border, &fill, &opacity);
    }
    // Joins the rows without any gap between them, so two layers of the same size can be compared
    // as strings.
    std::string Pixels(s_MireloLayer* l) {
        const CSurfaceData* d = l->surface->GetData();
        std::string bytes;
        for (int y = 0; y < d->GetHeight(); ++y)
            bytes.append(reinterpret_cast<const char*>(d->RowPtr(y)), static_cast<size_t>(d->GetWidth()) * 4);
        return bytes;
    }
    // Looks at the alpha bytes alone, because a cleared pixel may keep a colour under alpha 0.
    static bool AllTransparent(const std::string& bytes) {
        for (size_t i = 3; i < bytes.size(); i += 4)
            if (bytes[i] != 0) return false;
        return true;
    }

    testsupport::TempProgramFolder home;
    CMireloZUV e{nullptr};
};

TEST_F(ShapeLayerTest, EnabledMakesOneTransparentShapeLayer) {
    s_MireloLayer* background = Current();
    // Without a shape record the point list is no result, and no layer is made.
    EXPECT_EQ(e.Command(0x32004, nullptr), nullptr);
    // Asking for the points must not add a layer, unlike the commands that change a shape.
    EXPECT_EQ(e.GetLayerCount(), 1);

    Enabled();
    ASSERT_EQ(e.GetLayerCount(), 2);
    s_MireloLayer* l = Current();
    ASSERT_NE(l, background);
    EXPECT_EQ(l->kind, kLayerForme);
    EXPECT_EQ(l->name, "Layer 1");
    ASSERT_NE(l->shape, nullptr);
    const s_MireloForme& s = *l->shape;
    // The fields are left, top, right, bottom, width and height: 600 - 400 and 500 - 300 both give
    // 200.
    EXPECT_EQ(s.rect, (s_Rect6{400, 300, 600, 500, 200, 200}));
    EXPECT_EQ(s.position, (s_Point<int>{500, 400}));
    EXPECT_EQ(s.scaleX, 1.0);
    EXPECT_EQ(s.scaleY, 1.0);
    EXPECT_EQ(s.borderWidth, 1);
    EXPECT_EQ((std::array{s.borderColour[0], s.borderColour[1], s.borderColour[2], s.borderColour[3]}),
              (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(s.fillOpacity, 100);
    EXPECT_EQ(s.points->Count(), 4);  // the rectangle
    EXPECT_EQ(s.originalPoints->Count(), 4);
    // The answer is the record's own list, not a copy, so a caller holds a pointer that belongs to
    // the layer.
    EXPECT_EQ(static_cast<cList<s_Point<int>*>*>(e.Command(0x32004, nullptr)), s.points.get());
    EXPECT_TRUE(AllTransparent(Pixels(l)));  // nothing drawn yet

    // A second Enabled on the shape layer changes nothing.
    const s_MireloForme* record = l->shape.get();
    Enabled();
    EXPECT_EQ(e.GetLayerCount(), 2);
    // The same address shows that the record was kept and not replaced by an equal one.
    EXPECT_EQ(Current()->shape.get(), record);
    // On a raster layer it adds another shape layer.
    e.SelectLayer(background);
    Enabled();
    EXPECT_EQ(e.GetLayerCount(), 3);
    EXPECT_EQ(Current()->kind, kLayerForme);
    EXPECT_NE(Current(), l);
}

TEST_F(ShapeLayerTest, RectangleIsGivenInDocumentPixels) {
    Enabled();
    // The corners are given in the wrong order and the size as 7 x 7. The record sorts the corners
    // and works out the size from them.
    SetRect({600, 500, 400, 300, 7, 7});
    EXPECT_EQ(Current()->shape->rect, (s_Rect6{400, 300, 600, 500, 200, 200}));
    // With the layer at (50, 20) the left edge is stored as 400 - 50 = 350 and the top as 300 - 20
    // = 280. The centre follows as (350 + 550) / 2 = 450 and (280 + 480) / 2 = 380.
    Current()->position = {50, 20};
    SetRect({600, 500, 400, 300, 0, 0});
    EXPECT_EQ(Current()->shape->rect, (s_Rect6{350, 280, 550, 480, 200, 200}));
    EXPECT_EQ(Current()->shape->position, (s_Point<int>{450, 380}));
    // Reading adds the layer's position again, so the caller gets back document pixels.
    EXPECT_EQ(GetRect(), (s_Rect6{400, 300, 600, 500, 200, 200}));
    // The outline and the pixels are not touched by the rectangle.
    EXPECT_EQ(Current()->shape->points->Count(), 4);
    EXPECT_TRUE(AllTransparent(Pixels(Current())));
    SetRect({0, 0, 300, 100, 1, 1});
    // The scale is measured against the default size of 200: 300 / 200 = 1.5 across and 100 / 200
    // = 0.5 down.
    EXPECT_DOUBLE_EQ(Current()->shape->scaleX, 1.5);
    EXPECT_DOUBLE_EQ(Current()->shape->scaleY, 0.5);
}

TEST_F(ShapeLayerTest, StyleAndDrawThroughTheCommands) {
    Enabled();
    SetStyle(2, 0xFF0000FFu, 0xFF00FF00u, 50);
    const s_MireloForme& s = *Current()->shape;
    EXPECT_EQ(s.borderWidth, 2);
    EXPECT_EQ(s.fillColour[1], 255);
    // The alpha comes from the opacity and not from the colour given: 255 * 50 / 100 = 127.5, cut
    // to 127.
    EXPECT_EQ(s.fillColour[3], 127);
    EXPECT_EQ(s.borderColour[0], 255);  // 0xFF0000FF: blue
    EXPECT_EQ(s.fillOpacity, 50);
    // Dropped first, so that a preview found after drawing must have been made by the draw
    // command.
    Current()->preview.reset();
    Draw();
    const std::string drawn = Pixels(Current());
    const CSurfaceData* d = Current()->surface->GetData();
    auto at = [&](int x, int y) {
        const uint8_t* p = d->PixelPtr(x, y);
        return std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]};
    };
    // The centre shows the half transparent fill, and x = 400 lies on the left edge, where the
    // border is opaque.
    EXPECT_EQ(at(500, 400), (std::array<uint8_t, 4>{0, 255, 0, 127}));
    EXPECT_EQ(at(400, 400), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    // Outside the shape the layer is cleared to the inverse of the green fill, with alpha 0.
    EXPECT_EQ(at(10, 10), (std::array<uint8_t, 4>{255, 0, 255, 0}));
    EXPECT_NE(Current()->preview, nullptr);  // the draw command rebuilds the preview
    Draw();
    // A second draw starts from a cleared layer; otherwise the half transparent fill would build
    // up on itself.
    EXPECT_TRUE(Pixels(Current()) == drawn);

    // Building an outline draws nothing; an unknown type draws a cleared layer.
    SetPoints(11);
    EXPECT_EQ(Current()->shape->points->Count(), 2);
    EXPECT_TRUE(Pixels(Current()) == drawn);
    int type = 3;
    // This code also builds an outline from a type. Type 3 has none, so the old points are gone
    // and the list stays empty.
    e.Command(0x32005, nullptr, &type);
    EXPECT_TRUE(Current()->shape->points->IsEmpty());
    Draw();
    EXPECT_TRUE(AllTransparent(Pixels(Current())));
}

// The codes without behaviour are accepted and change nothing on a shape layer.
TEST_F(ShapeLayerTest, CodesWithoutBehaviourChangeNothing) {
    Enabled();
    Draw();
    const std::string drawn = Pixels(Current());
    int a = 1, b = 2;
    int pair[2] = {3, 4};
    uint32_t c = 0xFFFFFFFFu;
    EXPECT_NE(e.Command(0x32006, nullptr), nullptr);
    e.Command(0x32008, nullptr, &a, &c, &c, &b);
    e.Command(0x32009, nullptr, &a, &b, pair);
    e.Command(0x3200a, nullptr, &a, &b, &c);
    EXPECT_EQ(e.GetLayerCount(), 2);
    EXPECT_TRUE(Pixels(Current()) == drawn);
    EXPECT_EQ(Current()->shape->rect, (s_Rect6{400, 300, 600, 500, 200, 200}));
    EXPECT_EQ(Current()->shape->borderWidth, 1);
}

// The kind test compares the whole kind: a free-transformed shape layer takes no command.
TEST_F(ShapeLayerTest, FreeTransformedShapeLayerGetsANewLayer) {
    Enabled();
    s_MireloLayer* first = Current();
    // The flag is set by hand to give a kind that contains the shape value but isn't equal to it.
    first->kind = static_cast<int16_t>(kLayerForme | kLayerTransformOn);
    SetStyle(9, 0, 0, 0);
    EXPECT_NE(Current(), first);
    EXPECT_EQ(Current()->kind, kLayerForme);
    EXPECT_EQ(e.GetLayerCount(), 3);
    // The style went to the third layer, so the first one keeps its default border of 1 and not
    // the 9 asked for.
    EXPECT_EQ(first->shape->borderWidth, 1);
}

// A shape layer that came without its record (a file without the section)
// gets a fresh one from the first command; nothing reads the missing record.
TEST_F(ShapeLayerTest, ShapeLayerWithoutRecordGetsAFreshOne) {
    s_MireloLayer* l = Current();
    // Turns the background into a shape layer by its kind alone, which leaves the record pointer
    // null.
    l->kind = kLayerForme;
    ASSERT_EQ(l->shape, nullptr);
    EXPECT_EQ(e.Command(0x32004, nullptr), nullptr);
    Draw();
    // The kind already matches, so the record is added to this layer and no second layer appears.
    EXPECT_EQ(e.GetLayerCount(), 1);
    ASSERT_NE(l->shape, nullptr);
    EXPECT_EQ(l->shape->rect, (s_Rect6{400, 300, 600, 500, 200, 200}));
    EXPECT_EQ(l->shape->points->Count(), 4);
    const uint8_t* inside = l->surface->GetData()->PixelPtr(500, 400);
    EXPECT_EQ(inside[3], 255);
}

// Save and load keep the record; drawing after loading gives the same pixels.
TEST_F(ShapeLayerTest, LoadedShapeLayerDrawsTheSavedPixels) {
    Enabled();
    SetPoints(50);
    SetRect({100, 150, 700, 600, 0, 0});
    SetStyle(3, 0xFF102030u, 0xFF405060u, 70);
    Draw();
    const std::string saved = Pixels(Current());
    // Stays valid through the comparison, because the first engine keeps its document while the
    // second one loads.
    const s_MireloForme& a = *Current()->shape;
    const std::string path = (home / "shape.amrl").string();
    ASSERT_EQ(*static_cast<int*>(e.Command(0x5, "commandSavePrj", const_cast<char*>(path.c_str()))), 1);

    CMireloZUV other(nullptr);
    ASSERT_EQ(*static_cast<int*>(other.Command(0x4, "commandLoadPrj", const_cast<char*>(path.c_str()))), 1);
    ASSERT_EQ(other.GetLayerCount(), 2);
    s_MireloLayer* l = other.GetLayers()->Last();
    ASSERT_EQ(l->kind, kLayerForme);
    ASSERT_NE(l->shape, nullptr);
    const s_MireloForme& b = *l->shape;
    EXPECT_EQ(b.rect, a.rect);
    EXPECT_EQ(b.position, a.position);
    EXPECT_EQ(b.scaleX, a.scaleX);
    EXPECT_EQ(b.scaleY, a.scaleY);
    // Type 50 gives 18 outline points and a first shape with 9 lines; both lists have to come back
    // from the file.
    EXPECT_EQ(b.points->Count(), 18);
    EXPECT_EQ(b.shapes->First()->lines->Count(), 9);
    EXPECT_TRUE(Pixels(l) == saved);  // loading does not redraw
    // The draw command works on the current layer, so the loaded shape has to be selected first.
    other.SelectLayer(l);
    // Fills the layer with other values, so equal pixels afterwards can only come from the redraw.
    l->surface->GetData()->Fill(1, 2, 3, 4);
    other.Command(0x3200b, "commandShape_Draw");
    EXPECT_TRUE(Pixels(l) == saved);
}

}  // namespace
